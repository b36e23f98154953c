// Anything drawn in the frame's 2D pass.
#pragma once

namespace irr::video
{
class IVideoDriver;
} // namespace irr::video

class Renderable
{
public:
    virtual ~Renderable() = default;

    virtual void render(irr::video::IVideoDriver* driver) = 0;
};
