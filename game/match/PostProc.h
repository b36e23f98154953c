// A post-processing effect that draws the frame's 3D picture through a
// texture. Placeholder until the match effects exist: the interface only.
#pragma once

namespace irr
{
namespace video
{
class IVideoDriver;
} // namespace video
namespace scene
{
class ISceneManager;
} // namespace scene
} // namespace irr

class PostProc
{
public:
    virtual ~PostProc() = default;

    virtual void beginCapture(irr::video::IVideoDriver*) {}
    virtual void endCapture(irr::video::IVideoDriver*) {}
    virtual void preRender(irr::video::IVideoDriver*, irr::scene::ISceneManager*) {}
    virtual void postRender(irr::video::IVideoDriver*, irr::scene::ISceneManager*) {}
    virtual void render(irr::video::IVideoDriver* driver) = 0;

    // Save the view and set up the screen quad's matrices, and restore them.
    void beginPost(irr::video::IVideoDriver*) {}
    void endPost(irr::video::IVideoDriver*) {}
};
