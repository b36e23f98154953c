/*
 * Presents a list of triangle selectors as one selector. Counting sums over the list, and the
 * three queries differ only in the lambda they hand to collect, which walks the list and packs the
 * results one after another into the caller's array. The list holds one reference per entry:
 * adding grabs, and each way of removing drops.
 */
#include "CMetaTriangleSelector.h"

namespace irr::scene
{

// Gives back the references still held; the virtual call resolves to this class's version, even if
// a derived class overrides it.
CMetaTriangleSelector::~CMetaTriangleSelector()
{
    removeAllTriangleSelectors();
}

s32 CMetaTriangleSelector::getTriangleCount() const
{
    s32 count = 0;
    for (const ITriangleSelector* selector : TriangleSelectors)
        count += selector->getTriangleCount();
    return count;
}

// With arraySize 100 and a first entry that reports 30 triangles, the second entry writes from
// index 30 and is offered room for 70. Entries are still queried once the room has reached 0. The
// template is defined here because its callers are all in this file.
template <class Query>
void CMetaTriangleSelector::collect(core::triangle3df* triangles, s32 arraySize,
                                    s32& outTriangleCount, Query&& query) const
{
    s32 written = 0;
    for (const ITriangleSelector* selector : TriangleSelectors)
    {
        s32 count = 0;
        query(selector, triangles + written, arraySize - written, count);
        written += count;
    }
    // Assigned after the loop, so an empty list reports 0.
    outTriangleCount = written;
}

void CMetaTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                         s32& outTriangleCount,
                                         const core::matrix4* transform) const
{
    collect(triangles, arraySize, outTriangleCount,
            [&](const ITriangleSelector* selector, core::triangle3df* out, s32 room, s32& count)
            { selector->getTriangles(out, room, count, transform); });
}

void CMetaTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                         s32& outTriangleCount, const core::aabbox3df& box,
                                         const core::matrix4* transform) const
{
    collect(triangles, arraySize, outTriangleCount,
            [&](const ITriangleSelector* selector, core::triangle3df* out, s32 room, s32& count)
            { selector->getTriangles(out, room, count, box, transform); });
}

void CMetaTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                         s32& outTriangleCount, const core::line3df& line,
                                         const core::matrix4* transform) const
{
    collect(triangles, arraySize, outTriangleCount,
            [&](const ITriangleSelector* selector, core::triangle3df* out, s32 room, s32& count)
            { selector->getTriangles(out, room, count, line, transform); });
}

void CMetaTriangleSelector::addTriangleSelector(ITriangleSelector* selector)
{
    if (!selector)
        return;
    // The reference keeps the selector alive while it is listed. Adding the same one twice makes
    // two entries with two references.
    selector->grab();
    TriangleSelectors.push_back(selector);
}

bool CMetaTriangleSelector::removeTriangleSelector(ITriangleSelector* selector)
{
    // A search without a match gives -1. With duplicates, one call takes out one entry and its one
    // reference.
    const s32 index = TriangleSelectors.linear_search(selector);
    if (index < 0)
        return false;
    // Drop comes before erase, because erasing shifts the later entries down and this index would
    // then name another selector.
    TriangleSelectors[static_cast<u32>(index)]->drop();
    TriangleSelectors.erase(static_cast<u32>(index));
    return true;
}

void CMetaTriangleSelector::removeAllTriangleSelectors()
{
    // The pointers must be dropped while the array still has them; clearing first would leak every
    // reference.
    for (ITriangleSelector* selector : TriangleSelectors)
        selector->drop();
    TriangleSelectors.clear();
}

} // namespace irr::scene
