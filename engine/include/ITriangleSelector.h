// A source of triangles for collision queries.
#pragma once

#include "IReferenceCounted.h"

namespace irr::scene
{

// Nodes hold selectors by reference; the queries come with the collision
// manager.
class ITriangleSelector : public virtual IReferenceCounted
{
public:
    virtual ~ITriangleSelector() = default;
};

} // namespace irr::scene
