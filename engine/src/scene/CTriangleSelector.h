// The triangles of a mesh, copied once in the node's local space and handed
// out transformed by the node's absolute transformation.
#pragma once

#include "ITriangleSelector.h"
#include "irrArray.h"

namespace irr::scene
{

class IMesh;
class IMeshBuffer;
class ISceneNode;

class CTriangleSelector : public ITriangleSelector
{
public:
    // No triangles. The node is not counted and must outlive the queries.
    explicit CTriangleSelector(const ISceneNode* node);
    // Each triangle is stored with its corners in the reverse of index order.
    CTriangleSelector(const IMesh* mesh, const ISceneNode* node);

    s32 getTriangleCount() const override { return static_cast<s32>(Triangles.size()); }
    void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::matrix4* transform = nullptr) const override;
    // Every stored triangle: the box is not used for culling.
    void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::aabbox3df& box,
                      const core::matrix4* transform = nullptr) const override;
    // Every stored triangle: the line is not used for culling.
    void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::line3df& line,
                      const core::matrix4* transform = nullptr) const override;

protected:
    const ISceneNode* SceneNode;
    core::array<core::triangle3df> Triangles;

private:
    void addBuffer(const IMeshBuffer* buffer);
};

} // namespace irr::scene
