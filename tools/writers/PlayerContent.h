// The players' share of the bundle, from data/match: the ten player scene
// files (model 0's carries the whole animation timeline), the clip table
// "animclip.bin", the shadow frame table "ShadowIFL.bin" and the shadow
// atlases "Shadow0.png" to "Shadow5.png" (native "BTEX" textures under the
// names the game loads them by: the engine knows a texture by its bytes).
#pragma once

#include "BdaeWriter.h"
#include "PlayerModel.h"
#include "PlayerMotion.h"
#include "ZipWriter.h"

#include <filesystem>
#include <string>
#include <vector>

namespace writers::player
{

struct PlayerSources
{
    std::vector<PlayerLook> looks;
    std::vector<ClipLine> clips;
};

// Reads MATCH_DIR/players.txt and MATCH_DIR/clips.txt.
bool readPlayerSources(const std::filesystem::path& matchDir, PlayerSources& sources,
                       std::string& error);

// Model 0's joint rotations at every frame of the timeline.
bool timelinePoses(const PlayerSources& sources, std::vector<Pose>& poses, std::string& error);

// The animation of model 0's file: a rotation track per joint and a
// position track for "Bip01", keyed at every clip's start, key frame and
// end and every third frame between, so every track spans the timeline.
BdaeAnimations timelineAnimations(const std::vector<ClipLine>& clips,
                                  const std::vector<Pose>& poses);

// A model's scene file; model 0's carries the timeline (no clip records:
// the clip table is the game's own file).
bool playerFile(const PlayerSources& sources, int model, std::vector<std::uint8_t>& bytes,
                std::string& error);

// Both add nothing when the data folder has no "match" folder.
// "Actor.pak": the ten players, "animclip.bin" and "ShadowIFL.bin".
bool generatePlayerEntries(const std::filesystem::path& dataDir, std::vector<ZipEntry>& entries,
                           std::string& error);
// "texture.pak": the six shadow atlases.
bool generateShadowEntries(const std::filesystem::path& dataDir, std::vector<ZipEntry>& entries,
                           std::string& error);

} // namespace writers::player
