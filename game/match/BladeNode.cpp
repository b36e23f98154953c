/*
 * Builds a fading triangle strip from the recent positions of two racket markers. Each animation
 * pass shifts the sample history, stores the newest pair in front, then rebuilds the bounding box,
 * vertices and indices from it; render only draws what that pass left. The samples are world
 * positions, so the node's own transformation has to stay the identity or the trail would be moved
 * twice.
 */
#include "BladeNode.h"

#include "ISceneManager.h"
#include "IVideoDriver.h"

#include <algorithm>

using namespace irr;

BladeNode::BladeNode(scene::ISceneNode* racketCenter)
    : scene::ISceneNode(-1, core::vector3df(0, 0, 0), core::quaternion(), core::vector3df(1, 1, 1)),
      box(-1, -1, -1, 1, 1, 1)
{
    material.Type = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    material.Ambient = material.Diffuse = material.Specular = video::SColor(0xFFFFFFFF);
    material.Emissive = video::SColor(0xFF000000);
    material.Shininess = 0.0f;
    // With lighting off the vertex colours, which carry the fade, are used directly. Culling is
    // off because the ribbon can be seen from either side.
    material.Lighting = false;
    material.ZWriteEnable = false;
    material.BackfaceCulling = false;
    material.GouraudShading = true;
    vertices.reallocate(2 * MaxPairs);
    indices.reallocate(2 * MaxPairs);
    if (racketCenter != nullptr && racketCenter->getParent() != nullptr)
    {
        // The markers are held as plain pointers without a grab, so they must outlive this node.
        racketTop = racketCenter->getParent()->getSceneNodeFromName("racket_top");
        racketBottom = racketCenter->getParent()->getSceneNodeFromName("racket_bottom");
    }
}

void BladeNode::OnRegisterSceneNode()
{
    if (!isVisible())
        return;
    if (SceneManager != nullptr)
        SceneManager->registerNodeForRendering(this, scene::ESNRP_TRANSPARENT);
    ISceneNode::OnRegisterSceneNode();
}

void BladeNode::OnAnimate(u32)
{
    // A racket without its markers has no trail to sample.
    if (racketTop == nullptr || racketBottom == nullptr)
        return;
    // At most four old pairs are kept, leaving room for the new one: with 10 samples stored, 8
    // move up by two places and the oldest pair drops out. The ranges overlap, so the copy has to
    // run from the back.
    const u32 kept = std::min(sampleCount, 2 * MaxPairs - 2);
    std::copy_backward(samples, samples + kept, samples + kept + 2);
    samples[1] = racketTop->getAbsolutePosition();
    samples[0] = racketBottom->getAbsolutePosition();
    sampleCount = kept + 2;

    // The strip lies in world space under an identity transformation: a box
    // fixed around the world origin would cull the trail whenever the origin
    // is out of view, so the box follows the samples.
    box.reset(samples[0]);
    for (u32 i = 1; i < sampleCount; ++i)
        box.addInternalPoint(samples[i]);

    vertices.set_used(0);
    indices.set_used(0);
    const u32 pairs = sampleCount / 2;
    // Five pairs give a step of 25 and a values of 128, 103, 78, 53 and 28. The newest pair gets
    // alpha 102 on the bottom edge and 64 on the top.
    const s32 step = static_cast<s32>(128.0f / static_cast<f32>(pairs));
    s32 a = 128;
    const core::vector3df normal(0, 0, 1);
    for (u32 k = 0; k < pairs; ++k)
    {
        const video::SColor bottom(static_cast<u32>(static_cast<f32>(a) * 0.8f),
                                   static_cast<u32>(colourA.X), static_cast<u32>(colourA.Y),
                                   static_cast<u32>(colourA.Z));
        const video::SColor top(static_cast<u32>(static_cast<f32>(a) * 0.5f),
                                static_cast<u32>(colourB.X), static_cast<u32>(colourB.Y),
                                static_cast<u32>(colourB.Z));
        vertices.push_back(video::S3DVertex(samples[2 * k], normal, bottom, core::vector2df(0, 0)));
        vertices.push_back(
            video::S3DVertex(samples[2 * k + 1], normal, top, core::vector2df(0, 0)));
        indices.push_back(static_cast<u16>(2 * k));
        indices.push_back(static_cast<u16>(2 * k + 1));
        a = std::clamp(a - step, 0, 128);
    }
}

void BladeNode::render()
{
    // One pair makes no triangle. The check also keeps the unsigned indices.size() - 2 below, the
    // triangle count of the strip, from wrapping round.
    if (vertices.size() < 3 || SceneManager == nullptr)
        return;
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    driver->setMaterial(material);
    driver->drawVertexPrimitiveList(
        vertices.const_pointer(), vertices.size(), indices.const_pointer(), indices.size() - 2,
        video::EVT_STANDARD, scene::EPT_TRIANGLE_STRIP, video::EIT_16BIT);
}
