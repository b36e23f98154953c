/*
 * Builds a tapering, fading ribbon from the recorded ball positions and draws it as one triangle
 * strip. update spreads a fixed number of slices along the newest part of the path, with the
 * covered length depending on height and speed, and setSlice writes two vertices for each. render
 * then sends those vertices with the active camera's matrices, so update has to run first in a
 * frame.
 */
#include "BallTail.h"

#include "Ball.h"
#include "Environment.h"
#include "base/Device.h"

#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "IrrlichtDevice.h"

#include <algorithm>
#include <cassert>

using namespace irr;

BallTail::BallTail()
{
    for (int i = 0; i < kSlices; ++i)
    {
        // The opacity falls from the ball to the tip: slice 0 has share 1 and alpha 255, slice 4
        // has share -0.6 and alpha 10. The 0.4 offset keeps the value positive for the unsigned
        // cast.
        const f32 share = 1.0f - 2.0f * static_cast<f32>(i) / static_cast<f32>(kSlices);
        const u32 alpha = static_cast<u32>((share * 0.6f + 0.4f) * 255.0f);
        const video::SColor color(alpha, 255, 255, 0);
        for (int k = 0; k < 2; ++k)
            vertices[2 * i + k] = video::S3DVertex(0, 0, 0, 0, 0, 1, color, 0, 0);
    }
    material.Type = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    material.Ambient = 0xFFFFFFFF;
    material.Diffuse = 0xFFFFFFFF;
    material.Specular = 0xFFFFFFFF;
    material.GouraudShading = false;
    material.Lighting = false;
    material.ZWriteEnable = false;
    material.BackfaceCulling = false;
}

f32 BallTail::computeNormalizedScale(f32 height) const
{
    const Ball* ball = Environment::getBall();
    assert(ball && "ball");
    // Height gives at most half of the length, reached at 0.9. A speed above about 17.3, whose
    // square is 300, adds the other half: at height 0.45 a slow ball gets 0.25 and a fast one
    // 0.75.
    f32 scale = std::min(height / lengthReference, 0.5f);
    if (ball != nullptr && ball->getVelocity().getLengthSQ() > 300.0f)
        scale += 0.5f;
    return std::clamp(scale, 0.0f, 1.0f);
}

f32 BallTail::computeSliceDelta(f32 height, int positions) const
{
    // The step between slices, counted in recorded positions. With 11 positions and full scale it
    // is 10 / 4 - 0.01 = 2.49, so the last slice sits at 9.96, just short of the final index 10.
    return computeNormalizedScale(height) * static_cast<f32>(positions - 1) /
               static_cast<f32>(sliceCount - 1) -
           0.01f;
}

void BallTail::interp(const core::vector3df& a, const core::vector3df& b, f32 t,
                      core::vector3df& out)
{
    out = a * (1.0f - t) + b * t;
}

void BallTail::setSlice(int i, const core::vector3df& p)
{
    // The width shrinks from full at the ball to zero at the tip, and spreads along X only.
    const f32 w = 1.0f - static_cast<f32>(i) / static_cast<f32>(sliceCount - 1);
    vertices[2 * i].Position.set(p.X - w * halfWidth, p.Y, p.Z);
    vertices[2 * i + 1].Position.set(p.X + w * halfWidth, p.Y, p.Z);
}

void BallTail::update(const std::deque<core::vector3df>& positions, const core::vector3df&)
{
    const int n = static_cast<int>(positions.size());
    if (n < 2)
        return;
    // A negative step (a ball resting at the ground) keeps every slice at the ball.
    const f32 delta = std::max(computeSliceDelta(positions.front().Z, n), 0.0f);
    for (int i = 0; i < sliceCount; ++i)
    {
        const f32 t = static_cast<f32>(i) * delta;
        // Capped so that j + 1 is still a recorded position; for t = 2.49 the point lies 0.49 of
        // the way from position 2 to 3.
        const int j = std::min(static_cast<int>(t), n - 2);
        core::vector3df point;
        interp(positions[static_cast<std::size_t>(j)], positions[static_cast<std::size_t>(j + 1)],
               t - static_cast<f32>(j), point);
        setSlice(i, point);
    }
}

void BallTail::render(video::IVideoDriver& driver)
{
    if (global_device == nullptr || global_device->getSceneManager() == nullptr)
        return;
    scene::ICameraSceneNode* camera = global_device->getSceneManager()->getActiveCamera();
    if (camera == nullptr)
        return;
    // The vertices are already in world coordinates, hence the identity matrix.
    driver.setTransform(video::ETS_WORLD, core::matrix4());
    driver.setTransform(video::ETS_VIEW, camera->getViewMatrix());
    driver.setTransform(video::ETS_PROJECTION, camera->getProjectionMatrix());
    driver.setMaterial(material);
    // Ten indices form eight strip triangles. The index list ends by repeating 8, which is
    // harmless because both tip vertices share one position.
    driver.drawVertexPrimitiveList(vertices, static_cast<u32>(vertexCount), indices,
                                   static_cast<u32>(vertexCount - 2), video::EVT_STANDARD,
                                   scene::EPT_TRIANGLE_STRIP, video::EIT_16BIT);
}
