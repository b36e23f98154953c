// The court's load step: its visible scenes, its invisible collision world,
// the crowd's camera flashes, the featured cameras and the player seat.
#pragma once

namespace irr::scene
{
class ISceneNode;
} // namespace irr::scene

constexpr int MAX_COURT = 8;
// The courts the screens offer.
constexpr int kPlayableCourts = 7;

// Scene-file assets of each court: inner, outer and collision world; -1 none.
struct CourtScenes
{
    int inner, outer, collision;
};
inline constexpr CourtScenes COURT_SCENE_ASSET[MAX_COURT] = {
    {79, 80, 81}, {65, 66, 67}, {71, -1, 72}, {77, 76, 78},
    {74, 73, 75}, {69, 68, 70}, {82, 83, 84}, {-1, -1, -1},
};

// A court's file names: [court][0 inner, 1 outer, 2 collision], null for none.
extern const char* courtName[MAX_COURT][3];

// "LoadCourt" (argument: the court index). False, with a log line and the
// match's load failure raised, for a court outside 0 to 6 or a court scene
// that cannot be built.
bool LoadCourt(void* court);
// The collision world of the file: one triangle selector per mesh node, in
// the physics' meta selector; the walkable ground from "Field.json".
bool LoadPhysicsWorld(const char* fileName);
// Alpha reference 0.1 on every "trans_alphach" material of the tree.
void fnChangeTransparentMaterial(irr::scene::ISceneNode* node);
// One flash billboard per child of the scene's "flash" node; that node, or null.
irr::scene::ISceneNode* collectFlashNode(irr::scene::ISceneNode* scene);
