// A small textured square lying flat on the court that shows the player a
// spot: it pulses (fades out over 600 ms and starts again) or plays a
// four-step flip-book over the quarters of its texture and hides itself.
#pragma once

#include "ISceneNode.h"
#include "S3DVertex.h"
#include "SMaterial.h"
#include "aabbox3d.h"
#include "irrArray.h"

namespace irr::video
{
class ITexture;
} // namespace irr::video

class MovePoint : public irr::scene::ISceneNode
{
public:
    static constexpr irr::s32 kPulseMs = 600;

    // Option 0 plays the flip-book, any other the pulse. The side is size
    // metres; the texture stays the driver's.
    MovePoint(irr::video::ITexture* texture, irr::f32 size, irr::s32 option);
    // Opaque again, the flip-book back at its first step.

    void reset();
    void setVisible(bool visible) override;
    void OnRegisterSceneNode() override;
    void render() override;
    void OnAnimate(irr::u32 timeMs) override;
    const irr::core::aabbox3df& getBoundingBox() const override { return box; }
    irr::video::SMaterial& getMaterial(irr::u32) override { return material; }
    irr::u32 getMaterialCount() const override { return 1; }

    irr::s32 getAlpha() const { return alpha; }
    irr::s32 getFrameCount() const { return frameCount; }
    const irr::video::S3DVertex& getVertex(irr::u32 i) const { return vertices[i]; }

private:
    void animatePulse(irr::s32 dt);
    void animateFlipBook(irr::s32 dt);

    irr::video::SMaterial material;
    irr::core::aabbox3df box{-1, -1, -1, 1, 1, 1};
    irr::s32 alpha = 255;
    irr::f32 halfSize;
    irr::s32 countdown = 0;
    irr::u32 lastTime = 0;
    irr::s32 frameTime = 100;
    irr::core::array<irr::video::S3DVertex> vertices;
    irr::core::array<irr::u16> indices;
    irr::s32 accumulator = 0;
    irr::s32 toggle = 0;
    irr::s32 frameCount = 0;
    irr::s32 option;
};
