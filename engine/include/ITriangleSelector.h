// A source of world-space triangles for collision queries.
#pragma once

#include "IReferenceCounted.h"
#include "aabbox3d.h"
#include "line3d.h"
#include "matrix4.h"
#include "triangle3d.h"

namespace irr::scene
{

// Nodes hold selectors by reference; a query writes at most arraySize
// triangles, each transformed by the given matrix (none: the identity), and
// reports how many it wrote.
class ITriangleSelector : public virtual IReferenceCounted
{
public:
    virtual ~ITriangleSelector() = default;

    virtual s32 getTriangleCount() const = 0;
    virtual void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                              const core::matrix4* transform = nullptr) const = 0;
    // The triangles that may lie in the box; a selector may deliver more.
    virtual void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                              const core::aabbox3df& box,
                              const core::matrix4* transform = nullptr) const = 0;
    // The triangles that may meet the line; a selector may deliver more.
    virtual void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                              const core::line3df& line,
                              const core::matrix4* transform = nullptr) const = 0;
};

} // namespace irr::scene
