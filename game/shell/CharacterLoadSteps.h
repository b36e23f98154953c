// Load steps for the players' animation: the clip table "animclip.bin"
// handed to the match world, and the two-layer character animator every
// player model gets on model 0's animation timeline.
#pragma once

class CCharacterAnimator;

namespace irr::io
{
class IFileSystem;
class IReadFile;
} // namespace irr::io

// Scene-file asset of each player model (0 to 4 male, 5 to 9 female).
inline constexpr int PLAYER_MODEL_ASSET[10] = {90, 91, 89, 93, 92, 97, 96, 94, 98, 95};

// "LoadAnimClips": false, with the match's load failure raised, when
// "animclip.bin" cannot be opened, a record is refused or the table holds
// fewer than ANIM_CLIP_COUNT clips (no clip library is set then), else true.
bool LoadAnimationClips(void*);
// The same through a given file system (the device's when null), without
// raising the load failure.
bool loadAnimationClipsFrom(irr::io::IFileSystem* fileSystem);

// One animation set on model 0's scene file for every model, two animator
// sets on it as layers 0 and 1, compiled, jumped to 0 and weighted 1 and 0.
// One reference for the caller; null when the file cannot be read.
CCharacterAnimator* LoadCharacterAnimation();
CCharacterAnimator* loadCharacterAnimationFrom(const char* sceneFile);

// The player-name text of model 0; model m has text 95 + m.
inline constexpr int kFirstPlayerNameText = 95;

// "LoadPlayer 1P" to "LoadPlayer 4P": the model in bits 0 to 7 of the
// argument, the slot in bits 8 to 15. False, with a log line and the match's
// load failure raised, when the player's scene cannot be built.
bool LoadCharacter(void* argument);
// The slot this device plays: 0, or 1 on the joining device of a network match.
int localPlayerSlot();
// The kind of player a slot gets: 0 local, 1 computer, 2 network.
int playerKindForSlot(int slot);
// A run without a player: the computer plays the local slot too (not in a
// network match).
void setComputerPlaysLocalSlot(bool computer);
