// The short fading ribbon behind the flying ball, rebuilt every frame from
// the ball's newest recorded positions and drawn after the 3D scene.
#pragma once

#include "S3DVertex.h"
#include "SMaterial.h"
#include "vector3d.h"

#include <deque>

namespace irr::video
{
class IVideoDriver;
} // namespace irr::video

class BallTail
{
public:
    static constexpr int kSlices = 5;
    static constexpr int kVertices = 2 * kSlices;

    BallTail();

    static int computeVertCount(int slices) { return 2 * slices; }
    // The share of the recorded path the ribbon covers, 0 to 1, from the
    // ball's height and speed.
    irr::f32 computeNormalizedScale(irr::f32 height) const;
    irr::f32 computeSliceDelta(irr::f32 height, int positions) const;
    static void interp(const irr::core::vector3df& a, const irr::core::vector3df& b, irr::f32 t,
                       irr::core::vector3df& out);
    void setSlice(int i, const irr::core::vector3df& p);
    // Positions newest first, at least two.
    void update(const std::deque<irr::core::vector3df>& positions, const irr::core::vector3df&);
    // With the scene's active camera; nothing without one.
    void render(irr::video::IVideoDriver& driver);

    const irr::video::S3DVertex* getVertices() const { return vertices; }
    const irr::video::SMaterial& getMaterial() const { return material; }

private:
    irr::video::S3DVertex vertices[kVertices];
    irr::u16 indices[kVertices] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 8};
    int sliceCount = kSlices;
    int vertexCount = kVertices;
    irr::f32 halfWidth = 0.065f;
    irr::f32 lengthReference = 1.8f;
    irr::video::SMaterial material;
};
