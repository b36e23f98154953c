// Post-processing effects: the frame's 3D picture is rendered into a texture
// and drawn back as a screen-filling quad, once or several times with scales
// and transparency. Every effect draws through one shared render target.
#pragma once

#include "S3DVertex.h"
#include "SMaterial.h"
#include "irrTypes.h"
#include "matrix4.h"

namespace irr
{
namespace video
{
class IVideoDriver;
class ITexture;
} // namespace video
namespace scene
{
class ICameraSceneNode;
class ISceneManager;
} // namespace scene
} // namespace irr

class PostProc
{
public:
    // The first effect made creates the shared target with its own name and
    // size; later effects use that one whatever they ask for.
    // Sizes in pixels; the name is not copied.
    PostProc(const char* name, int width, int height);
    virtual ~PostProc() = default;
    PostProc(const PostProc&) = delete;
    PostProc& operator=(const PostProc&) = delete;

    // Draws go into the shared target until endCapture gives the screen back.
    virtual void beginCapture(irr::video::IVideoDriver* driver);
    virtual void endCapture(irr::video::IVideoDriver* driver);
    // Nothing, unless there is no target: then the scene is drawn directly.
    virtual void preRender(irr::video::IVideoDriver* driver,
                           irr::scene::ISceneManager* sceneManager);
    virtual void postRender(irr::video::IVideoDriver*, irr::scene::ISceneManager*) {}
    virtual void render(irr::video::IVideoDriver* driver) = 0;

    // The quad's matrices and material; nothing is drawn.
    void beginPost(irr::video::IVideoDriver* driver);
    void endPost(irr::video::IVideoDriver*) {}

    // The quad with the current matrices and material; renderFrame sets the
    // view first.
    void renderPrim(irr::video::IVideoDriver* driver);
    void renderFrame(irr::video::IVideoDriver* driver, const irr::core::matrix4& view);
    void useMaterialType(irr::video::IVideoDriver* driver, irr::video::E_MATERIAL_TYPE type);
    // Alpha 0 to 1 over the texture's colour.
    void useAlphaBlend(irr::video::IVideoDriver* driver, irr::f32 alpha);
    // Corner alphas 0 to 255 (the low byte is kept).
    void setVertexAlpha(irr::s32 topLeft, irr::s32 topRight, irr::s32 bottomLeft,
                        irr::s32 bottomRight);
    void setVertexAlpha(irr::s32 alpha) { setVertexAlpha(alpha, alpha, alpha, alpha); }
    void setIntensity(irr::f32 value) { intensity = value; }

    // Without the shared target every draw of the quad is skipped and a
    // capture leaves the screen as the target.
    static bool hasTarget() { return rt != nullptr; }
    static irr::video::ITexture* getTarget() { return rt; }
    // Forgets the shared target of a driver that is gone (the driver owned it).
    static void forgetTarget() { rt = nullptr; }

    const irr::video::S3DVertex* getQuad() const { return quad; }
    const irr::video::SMaterial& getMaterial() const { return material; }
    irr::scene::ICameraSceneNode* getCamera() const { return camera; }

protected:
    // An effect of no target and no camera of its own, for effects that
    // draw nothing through the quad.
    PostProc() : name("") {}

    const char* name;
    irr::video::S3DVertex quad[4];
    irr::u16 indices[4] = {0, 1, 2, 3};
    irr::video::SMaterial material;
    irr::core::matrix4 identity;
    irr::scene::ICameraSceneNode* camera = nullptr;
    irr::f32 intensity = 0.0f;

    static inline irr::video::ITexture* rt = nullptr;
};

// The captured picture drawn once sharp, then shrinking toward the min
// scale about the screen's middle, each pass fainter.
class RadialBlur : public PostProc
{
public:
    explicit RadialBlur(const char* name);

    void postRender(irr::video::IVideoDriver* driver, irr::scene::ISceneManager*) override;
    void render(irr::video::IVideoDriver* driver) override;

    void setBlurScale(irr::f32 scale) { blurScale = scale; }
    void setMinScale(irr::f32 scale) { minScale = scale; }
    void setPasses(irr::s32 count) { passes = count; }
    void setCenter(irr::f32 x, irr::f32 y)
    {
        centerX = x;
        centerY = y;
    }

    // Entries 0 and 5 become sx and sy.
    static void centerScale(irr::core::matrix4& matrix, irr::f32 sx, irr::f32 sy);

protected:
    irr::f32 minScale = 0.2f;
    irr::f32 blurScale = 1.0f;
    irr::s32 passes = 12;
    irr::f32 centerX = 0.5f;
    irr::f32 centerY = 0.5f;
};

// The blur of the static scenery with the players and the ball drawn sharp
// over it: the capture hides the dynamic nodes, the frame draws only them
// after the blur.
class StaticRadialBlur : public RadialBlur
{
public:
    using RadialBlur::RadialBlur;

    void beginCapture(irr::video::IVideoDriver* driver) override;
    void endCapture(irr::video::IVideoDriver* driver) override;
    void preRender(irr::video::IVideoDriver* driver,
                   irr::scene::ISceneManager* sceneManager) override;
    void postRender(irr::video::IVideoDriver* driver,
                    irr::scene::ISceneManager* sceneManager) override;
};
