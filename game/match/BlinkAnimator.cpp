/*
 * Writes one alpha value into every vertex of a mesh node's first buffer, then moves that value
 * along a saw of falling and rising ramps. onBind prepares the node's first material so the vertex
 * alpha shows as transparency, and animateNode does the writing and stepping through
 * setMeshBufferAlpha. Alpha, direction and the last time belong to the animator and not to the
 * node.
 */
#include "BlinkAnimator.h"

#include "IMesh.h"
#include "IMeshBuffer.h"
#include "IMeshSceneNode.h"
#include "ISceneNode.h"
#include "S3DVertex.h"
#include "S3DVertexComponentArrays.h"
#include "SMaterial.h"

#include <algorithm>
#include <cstring>

using namespace irr;

bool setMeshBufferAlpha(scene::IMeshBuffer* buffer, u32 alpha)
{
    if (buffer == nullptr || buffer->getVertices() == nullptr)
        return false;
    const video::E_VERTEX_TYPE type = buffer->getVertexType();
    const u32 count = buffer->getVertexCount();
    if (type == video::EVT_COMPONENT_ARRAYS)
    {
        auto* arrays = static_cast<video::S3DVertexComponentArrays*>(buffer->getVertices());
        video::S3DVertexComponentArrays::SAccessor<video::SColor> colors;
        if (arrays->getColor0Accessor(colors) != 0)
            return false;
        for (u32 i = 0; i < count; ++i)
        {
            video::SColor color = colors.get(i);
            color.setAlpha(alpha);
            // The colours lie Stride bytes apart among other vertex data, so the changed copy goes
            // back at its own byte offset.
            std::memcpy(reinterpret_cast<u8*>(colors.Data) + std::size_t(i) * colors.Stride, &color,
                        sizeof(color));
        }
    }
    else
    {
        const u32 pitch = video::getVertexPitchFromType(type);
        if (pitch == 0)
            return false;
        u8* base = static_cast<u8*>(buffer->getVertices());
        // Stepping by the type's pitch lets larger vertex types be walked too, as they begin with
        // the S3DVertex fields.
        for (u32 i = 0; i < count; ++i)
            reinterpret_cast<video::S3DVertex*>(base + std::size_t(i) * pitch)
                ->Color.setAlpha(alpha);
    }
    // Without the dirty mark a copy of the vertices held by the driver would keep the old alpha.
    buffer->setDirty(scene::EBT_VERTEX);
    return true;
}

BlinkAnimator::BlinkAnimator(u32 periodMs) : period(periodMs) {}

void BlinkAnimator::onBind(scene::ISceneNode* node)
{
    if (node == nullptr || node->getMaterialCount() == 0)
        return;
    video::SMaterial& material = node->getMaterial(0);
    material.Type = video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA;
    material.Lighting = false;
    // A faded surface that wrote depth would still hide what is drawn behind it later.
    material.ZWriteEnable = false;
    material.Layers[0].BilinearFilter = true;
    material.Layers[0].TrilinearFilter = false;
    material.Layers[0].AnisotropicFilter = false;
}

void BlinkAnimator::animateNode(scene::ISceneNode* node, u32 timeMs)
{
    if (auto* meshNode = dynamic_cast<scene::IMeshSceneNode*>(node))
        if (scene::IMesh* mesh = meshNode->getMesh(); mesh && mesh->getMeshBufferCount() > 0)
            setMeshBufferAlpha(mesh->getMeshBuffer(0), static_cast<u32>(alpha));
    // Unsigned subtraction stays right when the millisecond clock wraps round.
    const u32 dt = timeMs - lastTime;
    lastTime = timeMs;
    elapsed += static_cast<u32>(static_cast<f32>(dt) * speed);
    if (elapsed > period)
    {
        elapsed = 0;
        direction = -direction;
    }
    // A zero period would divide by zero: such a blink holds its alpha.
    const f32 perMs = period != 0 ? 255.0f / static_cast<f32>(period) : 0.0f;
    // With period 500 and dt 20 the step is 10.2, so a falling alpha goes 255, 244, 233: the
    // fraction is cut at each call. The clamp holds the value at an end until the direction turns.
    const f32 next = static_cast<f32>(alpha) + static_cast<f32>(dt) * perMs * direction;
    alpha = static_cast<s32>(std::clamp(next, 0.0f, 255.0f));
}

scene::ISceneNodeAnimator* BlinkAnimator::createClone()
{
    return new BlinkAnimator(period);
}
