// The fading ribbon a racket leaves behind during a swing: the world
// positions of the racket's head and throat markers, sampled every animation
// pass, the last five pairs drawn as one transparent strip whose opacity
// falls from the newest pair to the oldest.
#pragma once

#include "ISceneNode.h"
#include "S3DVertex.h"
#include "SMaterial.h"
#include "aabbox3d.h"
#include "irrArray.h"

class BladeNode : public irr::scene::ISceneNode
{
public:
    static constexpr irr::u32 MaxPairs = 5;

    // The markers "racket_top" and "racket_bottom" are looked up under the
    // racket centre's parent.
    explicit BladeNode(irr::scene::ISceneNode* racketCenter);

    void OnRegisterSceneNode() override;
    // Samples the markers; the node's own transformation stays the identity
    // and its children are not animated.
    void OnAnimate(irr::u32 timeMs) override;
    void render() override;
    const irr::core::aabbox3df& getBoundingBox() const override { return box; }

    // Red, green and blue, 0 to 255, of the throat's and the head's edges.
    void setColors(const irr::core::vector3di& bottom, const irr::core::vector3di& top)
    {
        colourA = bottom;
        colourB = top;
    }
    void clearSamples() { sampleCount = 0; }

    const irr::core::array<irr::video::S3DVertex>& getVertices() const { return vertices; }
    const irr::core::array<irr::u16>& getIndices() const { return indices; }
    irr::video::SMaterial& getBladeMaterial() { return material; }

private:
    irr::video::SMaterial material;
    irr::core::array<irr::video::S3DVertex> vertices;
    irr::core::array<irr::u16> indices;
    // Around the samples, in world space.
    irr::core::aabbox3df box;
    // Newest first: bottom, top, bottom, top, ...
    irr::core::vector3df samples[2 * MaxPairs];
    irr::u32 sampleCount = 0;
    irr::core::vector3di colourA{255, 255, 255};
    irr::core::vector3di colourB{176, 253, 199};
    irr::scene::ISceneNode* racketTop = nullptr;
    irr::scene::ISceneNode* racketBottom = nullptr;
};
