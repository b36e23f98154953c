// The counted base of every engine object.
#pragma once

#include "irrTypes.h"

namespace irr
{

// Starts with a count of 1; the drop that brings the count to 0 calls onDelete
// and then destroys the object. Counts are not atomic: main thread only.
class IReferenceCounted
{
public:
    IReferenceCounted() = default;

    // A copy is a new object: it gets its own count and no debug name.
    IReferenceCounted(const IReferenceCounted&) {}
    IReferenceCounted& operator=(const IReferenceCounted&) { return *this; }

    virtual ~IReferenceCounted() = default;

    void grab() const { ++ReferenceCounter; }

    // Returns true when this drop destroyed the object.
    bool drop() const
    {
        --ReferenceCounter;
        if (ReferenceCounter != 0)
            return false;
        const_cast<IReferenceCounted*>(this)->onDelete();
        delete this;
        return true;
    }

    s32 getReferenceCount() const { return ReferenceCounter; }

    const c8* getDebugName() const { return DebugName; }

protected:
    // Runs on the last drop, while the whole object is still intact.
    virtual void onDelete() {}

    // The text is not owned: it must outlive the object.
    void setDebugName(const c8* name) { DebugName = name; }

private:
    mutable s32 ReferenceCounter = 1;
    const c8* DebugName = nullptr;
};

} // namespace irr
