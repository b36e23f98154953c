// The match's courts made from one court description: for each court its
// inner scene (the playing surface and its lines, net, posts, umpire chair,
// benches, featured cameras and the player seat), its outer scene (walls,
// stands, crowd, sky or hall) and its collision world; the tutorial's stroke
// areas; the court record "Field.json"; and the textures they name.
//
// Court axes: x across, y along with the net at y = 0, z up, metres.
#pragma once

#include "BdaeWriter.h"
#include "MeshBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace writers
{

// The court of the Rules of Tennis and the ground around it. The lines lie
// inside these measures (each is measured to the lines' outer edges).
struct CourtDimensions
{
    float groundWidth = 18.29f;
    float serviceLineDistance = 6.40f;
    float singlesWidth = 8.23f;
    float courtLength = 23.77f;
    float doublesWidth = 10.97f;
    float groundLength = 36.57f;
    float lineWidth = 0.05f;
    float centreMarkLength = 0.10f;
    // The net stands as high as the ball physics meets it.
    float netHeight = 0.70f;
    // From the doubles sideline to the centre of a net post.
    float postDistance = 0.914f;
};

enum class CourtSurface
{
    Grass,
    Clay,
    Hard
};

enum class CourtLight
{
    Day,
    Evening,
    Night,
    Indoor
};

struct CourtLook
{
    int index = 0;
    std::string inner, outer, collision; // file names; outer empty: all in inner
    std::string tag;                     // names the court's own textures
    CourtSurface surface = CourtSurface::Hard;
    CourtLight light = CourtLight::Day;
    Rgb court, runoff, lines{0.96f, 0.96f, 0.94f};
    Rgb wall, boards, stand, seats, roof;
    Rgb skyTop{0.35f, 0.55f, 0.85f}, skyHorizon{0.75f, 0.85f, 0.95f};
    Vec3 sun{0.4f, -0.3f, 0.8f}; // toward the sun
    int capacity = 10000;
};

struct CourtDescription
{
    CourtDimensions dimensions;
    std::vector<CourtLook> courts;
};

struct NamedFile
{
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// A court's scenes: inner, outer (absent when the court keeps everything in
// its inner file) and collision.
struct CourtScenes
{
    BdaeScene inner;
    BdaeScene outer;
    bool hasOuter = false;
    BdaeScene collision;
};

bool buildCourtScenes(const CourtDimensions& dimensions, const CourtLook& look, CourtScenes& scenes,
                      std::string& error);

// "area.bdae": the tutorial's target areas on the far half, each a flat
// mesh at z 0 under a group that places it.
bool buildStrokeAreas(const CourtDimensions& dimensions, BdaeScene& scene, std::string& error);

// The 32 bytes of "Field.json".
bool encodeFieldRecord(const CourtDimensions& dimensions, std::vector<std::uint8_t>& bytes,
                       std::string& error);

// Every file of the courts: the scenes, "area.bdae", "Field.json" and the
// textures the scenes name.
bool buildPlayfieldFiles(const CourtDescription& description, std::vector<NamedFile>& files,
                         std::string& error);

// The textures the match loads by name: ball shadow, marks, drop cross,
// markers, tutorial arrow, crowd flash and the plain shadow.
bool buildMatchTextures(std::vector<NamedFile>& files, std::string& error);

} // namespace writers
