// A triangle selector that joins other selectors, one reference held on each.
#pragma once

#include "ITriangleSelector.h"

namespace irr::scene
{

// The union of other selectors: each one added is grabbed, each removed dropped.
class IMetaTriangleSelector : public ITriangleSelector
{
public:
    // Null is ignored.
    virtual void addTriangleSelector(ITriangleSelector* selector) = 0;
    // Removes the first entry equal to the selector.
    virtual bool removeTriangleSelector(ITriangleSelector* selector) = 0;
    virtual void removeAllTriangleSelectors() = 0;
};

} // namespace irr::scene
