// The load steps every match runs before its own: the step list itself, the
// three scene groups, the shadow textures, the featured camera points of a
// player, the match cameras and the players' behaviour graphs; and the flag
// a step raises when the match cannot be built.
#pragma once

class Loader;

namespace irr::scene
{
class ISceneNode;
} // namespace irr::scene

// Appends the common steps, "LoadCourt" with the court chosen now.
void addCommonLoaderSteps(Loader& loader);

// "InitializeScene": the scene emptied, then the static, dynamic and debug groups.
bool initializeSceneManager(void*);
// "LoadShadow 1" to "LoadShadow 5": "Shadow0.png" to "Shadow4.png" into the texture cache.
bool LoadShadow1(void*);
bool LoadShadow2(void*);
bool LoadShadow3(void*);
bool LoadShadow4(void*);
bool LoadShadow5(void*);

// "FEATURED" under the player's node with the close-up points "F1" to "F3".
irr::scene::ISceneNode* setupFeaturedCameraNodes(irr::scene::ISceneNode* playerNode);
// Camera traces of every player, the seven match cameras, following the local player.
bool LoadCameras();
// "LoadBehaviorSystem": every player's behaviour graph.
bool LoadBehaviorSystem(void*);

// A step that cannot build what the match needs (a court or a player scene)
// logs why and raises this flag; the match screen then leaves instead of
// playing on missing nodes. Cleared when a match load begins.
bool matchLoadFailed();
void clearMatchLoadFailure();
void failMatchLoad(const char* what, const char* name);
