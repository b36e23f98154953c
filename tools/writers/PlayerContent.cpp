/*
 * Builds the archive entries for the players and their shadows from players.txt and clips.txt.
 * Both generate functions read those sources afresh and turn the clips into one list of poses,
 * solved on the skeleton of the first look. That list is indexed by timeline frame, and it feeds
 * the animation tracks on one side and the shadow casting on the other. Failures come back as
 * false with a message, and entries added before the failure stay in the caller's list.
 */
#include "PlayerContent.h"

#include "BtexWriter.h"
#include "OutputFile.h"
#include "ShadowFrames.h"

#include <set>

namespace writers::player
{

namespace
{

// The limit is 1 MiB; a larger file fails with the message from readInputFile.
bool readText(const std::filesystem::path& path, std::string& text, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    if (!readInputFile(path.string(), 1u << 20, bytes, error))
        return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// Tracks write the engine's quaternion, whose matrix is the transpose of
// the textbook one: the conjugate of the rotation meant.
void appendRotation(std::vector<float>& values, Quat q)
{
    values.insert(values.end(), {-q.x, -q.y, -q.z, q.w});
}

} // namespace

bool readPlayerSources(const std::filesystem::path& matchDir, PlayerSources& sources,
                       std::string& error)
{
    std::string players, clips;
    if (!readText(matchDir / "players.txt", players, error) ||
        !readText(matchDir / "clips.txt", clips, error))
        return false;
    if (!parsePlayerLooks(players, sources.looks, error))
    {
        error = "players.txt: " + error;
        return false;
    }
    if (!parseClipTable(clips, sources.clips, error))
    {
        error = "clips.txt: " + error;
        return false;
    }
    return true;
}

// Needs at least one look, since at(0) throws on an empty list.
bool timelinePoses(const PlayerSources& sources, std::vector<Pose>& poses, std::string& error)
{
    const Skeleton skeleton = skeletonOf(sources.looks.at(0));
    std::vector<BodySpec> bodies;
    if (!timelineBodies(sources.clips, skeleton, bodies, error))
        return false;
    poses.clear();
    poses.reserve(bodies.size());
    for (const BodySpec& body : bodies)
        poses.push_back(solvePose(skeleton, body));
    return true;
}

BdaeAnimations timelineAnimations(const std::vector<ClipLine>& clips,
                                  const std::vector<Pose>& poses)
{
    // Samples each clip at every third frame, 100 ms apart, and adds the key and end frames so
    // both are hit exactly. A clip from 0 to 10 with key 4 gives 0, 3, 4, 6, 9, 10. The set sorts
    // the frames and drops repeats, such as a key that is also a third frame.
    std::set<int> frames;
    for (const ClipLine& clip : clips)
    {
        for (int f = clip.start; f < clip.end; f += 3)
            frames.insert(f);
        frames.insert(clip.key);
        frames.insert(clip.end);
    }
    BdaeAnimations all;
    std::vector<std::int32_t> times;
    for (int f : frames)
        times.push_back(frameTime(f));
    // Every joint gets a rotation track over the same times. Values are appended in the set's
    // order, four floats per time, so they line up with `times`.
    for (int j = 0; j < JointCount; ++j)
    {
        BdaeAnimation rotation;
        rotation.targetId = JointNames[j];
        rotation.type = 5;
        rotation.times = times;
        for (int f : frames)
            appendRotation(rotation.values, poses.at(f).rotation[j]);
        all.animations.push_back(rotation);
    }
    // Only the root joint gets a position track, three floats per time; the other joints move by
    // rotation alone.
    BdaeAnimation position;
    position.targetId = JointNames[Root];
    position.type = 1;
    position.times = times;
    for (int f : frames)
    {
        const Vec3 p = poses.at(f).root;
        position.values.insert(position.values.end(), {p.x, p.y, p.z});
    }
    all.animations.push_back(position);
    return all;
}

bool playerFile(const PlayerSources& sources, int model, std::vector<std::uint8_t>& bytes,
                std::string& error)
{
    if (model < 0 || model >= PlayerModelCount)
    {
        error = "no player model " + std::to_string(model);
        return false;
    }
    BdaeScene scene = playerScene(sources.looks.at(model));
    // Only model 0 carries the timeline's animation; the other models are encoded without solving
    // any poses.
    if (model == 0)
    {
        std::vector<Pose> poses;
        if (!timelinePoses(sources, poses, error))
            return false;
        scene.animation = timelineAnimations(sources.clips, poses);
    }
    bytes = encodeBdae(scene);
    return true;
}

bool generatePlayerEntries(const std::filesystem::path& dataDir, std::vector<ZipEntry>& entries,
                           std::string& error)
{
    PlayerSources sources;
    if (!readPlayerSources(dataDir / "match", sources, error))
        return false;
    for (int m = 0; m < PlayerModelCount; ++m)
    {
        ZipEntry entry;
        entry.name = PlayerFileNames[m];
        if (!playerFile(sources, m, entry.data, error))
            return false;
        entries.push_back(std::move(entry));
    }
    entries.push_back({"animclip.bin", encodeAnimClips(sources.clips)});
    std::vector<std::uint16_t> table;
    // One entry per frame from 0 up to and including the last clip's end. The parser demands every
    // clip, in ascending spans, so the last clip has the highest end frame and back() has an
    // element.
    for (int f = 0; f <= sources.clips.back().end; ++f)
        table.push_back(shadowEntry(f));
    entries.push_back({"ShadowIFL.bin", encodeShadowTable(table)});
    return true;
}

bool generateShadowEntries(const std::filesystem::path& dataDir, std::vector<ZipEntry>& entries,
                           std::string& error)
{
    PlayerSources sources;
    std::vector<Pose> poses;
    if (!readPlayerSources(dataDir / "match", sources, error) ||
        !timelinePoses(sources, poses, error))
        return false;
    ShadowAtlases atlases;
    // Shadows are cast from the first look's mesh, with the same skeleton the poses were solved
    // on.
    if (!castShadows(playerMesh(sources.looks.at(0)), skeletonOf(sources.looks.at(0)), poses,
                     atlases, error))
        return false;
    // Native luminance-alpha textures, stored: a match loads them at the
    // speed of reading them, where inflating and unfiltering six PNGs was a
    // third of its load. The shadow is black, so luminance and alpha carry
    // the whole picture, at half the bytes of RGBA.
    for (int a = 0; a < ShadowAtlasCount; ++a)
    {
        BtexTexture texture;
        if (!makeBtexTexture(atlases.rgba[a], ShadowAtlasSize, ShadowAtlasSize,
                             BtexPixelType::LuminanceAlpha88, false, texture, error))
            return false;
        ZipEntry entry;
        // The entry name ends in .png although the data comes from encodeBtex, so the name does
        // not tell the format.
        entry.name = "Shadow" + std::to_string(a) + ".png";
        entry.data = encodeBtex(texture);
        entry.method = ZipMethod::Stored;
        entries.push_back(std::move(entry));
    }
    return true;
}

} // namespace writers::player
