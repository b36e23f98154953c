// Joins any number of triangle selectors into one, in the order they were added.
#pragma once

#include "IMetaTriangleSelector.h"
#include "irrArray.h"

namespace irr::scene
{

class CMetaTriangleSelector : public IMetaTriangleSelector
{
public:
    CMetaTriangleSelector() = default;
    ~CMetaTriangleSelector() override;

    s32 getTriangleCount() const override;
    void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::matrix4* transform = nullptr) const override;
    void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::aabbox3df& box,
                      const core::matrix4* transform = nullptr) const override;
    void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::line3df& line,
                      const core::matrix4* transform = nullptr) const override;

    void addTriangleSelector(ITriangleSelector* selector) override;
    bool removeTriangleSelector(ITriangleSelector* selector) override;
    void removeAllTriangleSelectors() override;

private:
    // Runs query on every entry with the room the earlier ones left.
    template <class Query>
    void collect(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                 Query&& query) const;

    core::array<ITriangleSelector*> TriangleSelectors;
};

} // namespace irr::scene
