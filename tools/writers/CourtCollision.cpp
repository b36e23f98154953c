// The collision world of a court: upright boxes the ball meets.
#include "CourtSceneParts.h"

namespace writers::court
{

namespace
{

// One upright box's sides as a mesh under a group that places it.
void addCollisionBox(SceneAssembler& scene, const std::string& name, const Blocker& box)
{
    const Vec3 centre{(box.low.x + box.high.x) / 2, (box.low.y + box.high.y) / 2, 0};
    MeshBuilder mesh(name + "_mesh");
    mesh.useMaterial(scene.material("collision", "", false));
    mesh.box(box.low - centre, box.high - centre, {1, 1, 1}, false, [](Vec3) { return 1.0f; });
    scene.add(scene.mesh(name, mesh, centre));
}

} // namespace

void buildCollision(SceneAssembler& scene, const CourtPlan& plan)
{
    const float t = plan.wallThickness, hw = plan.halfW, hl = plan.halfL;
    // The ends stop the ball up to the first rows of the stands.
    const float end = plan.endWall + 1.5f;
    addCollisionBox(scene, "fence_east", {{hw, -hl - t, 0}, {hw + t, hl + t, plan.sideWall}});
    addCollisionBox(scene, "fence_west", {{-hw - t, -hl - t, 0}, {-hw, hl + t, plan.sideWall}});
    addCollisionBox(scene, "fence_north", {{-hw, hl, 0}, {hw, hl + t, end}});
    addCollisionBox(scene, "fence_south", {{-hw, -hl - t, 0}, {hw, -hl, end}});
    const float post = plan.d.doublesWidth / 2 + plan.d.postDistance;
    for (float s : {-1.0f, 1.0f})
        addCollisionBox(scene, s < 0 ? "post_west" : "post_east",
                        {{s * post - 0.045f, -0.045f, 0},
                         {s * post + 0.045f, 0.045f, plan.d.netHeight + 0.06f}});
    std::vector<Blocker> chair;
    chairBoxes(-(post + 1.2f), chair);
    for (std::size_t i = 0; i < chair.size(); ++i)
        addCollisionBox(scene, "chair_" + std::to_string(i), chair[i]);
}

} // namespace writers::court
