// tennis-data a2d make SRC OUT [--json] | a2d dump FILE: A2D clips from their
// JSON text, in the binary form (or normalised JSON), and a clip of either
// form as the game reads it.
#include "A2DWriter.h"
#include "Command.h"
#include "InputFile.h"

#include "ui/Anim2DData.h"

#include <cstdio>
#include <string>
#include <vector>

namespace tennisdata
{

// Declared ahead because the two refer to each other: the command entry names the handler, and the
// handler passes the entry to usageError.
static int runA2D(const Args& args);

TENNIS_DATA_COMMAND(
    a2dCommand, "a2d", "a2d make SRC OUT [--json]\n       tennis-data a2d dump FILE",
    "make an A2D clip (binary, or JSON with --json) from its JSON text, or print one", runA2D);

// Copies one channel from the game's type to the writer's, keeping the keys in their order.
static writers::A2DChannel toWriter(const Anim2DChanle& chanle)
{
    writers::A2DChannel channel;
    channel.AAnimIndex = chanle.AAnimIndex;
    for (const std::unique_ptr<Anim2DKey>& k : chanle.Keys)
        channel.keys.push_back({k->KeyTime, k->AFrameIndex, k->X, k->Y, k->RotZ, k->ScaleX,
                                k->ScaleY, k->ColorA, k->ColorR, k->ColorG, k->ColorB, k->TextIndex,
                                k->ISelfPainterIndex});
    return channel;
}

// The clip of either form; null with a message on any problem, since a
// source the game would read with defaults is still a mistake here.
static std::unique_ptr<Anim2DData> readClip(const std::string& path, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    if (!readInputFile(path, bytes, error))
        return nullptr;
    std::string problem;
    // The bytes decide the form, not the file's extension, so `make` also takes a binary clip as
    // its source and can turn it into JSON.
    std::unique_ptr<Anim2DData> clip = isAnim2DBinary(bytes.data(), bytes.size())
                                           ? parseAnim2DBinary(bytes.data(), bytes.size(), problem)
                                           : parseAnim2DJson(bytes.data(), bytes.size(), problem);
    // The message decides, not the pointer: a clip that was parsed with any complaint is dropped
    // here.
    if (!problem.empty())
    {
        error = "'" + path + "': " + problem;
        return nullptr;
    }
    return clip;
}

// Prints in the units the clip holds, without conversion; colours are listed alpha first.
static void printChanle(const char* title, const Anim2DChanle& chanle)
{
    std::printf("%s: AAnimIndex %d, %zu keys\n", title, chanle.AAnimIndex, chanle.Keys.size());
    for (const std::unique_ptr<Anim2DKey>& k : chanle.Keys)
        std::printf("  t %g frame %d at (%g, %g) rot %g scale (%g, %g) argb (%g, %g, %g, %g) "
                    "text %d painter %d\n",
                    k->KeyTime, k->AFrameIndex, k->X, k->Y, k->RotZ, k->ScaleX, k->ScaleY,
                    k->ColorA, k->ColorR, k->ColorG, k->ColorB, k->TextIndex, k->ISelfPainterIndex);
}

// Checks the argument count before looking at any argument, so no missing one is read. Both forms
// go through readClip and therefore refuse the same inputs.
static int runA2D(const Args& args)
{
    std::string error;
    // The flag is accepted only as the last argument; anything else in that place falls through to
    // the usage message.
    const bool make =
        (args.size() == 3 || (args.size() == 4 && args[3] == "--json")) && args[0] == "make";
    if (make)
    {
        std::unique_ptr<Anim2DData> clip = readClip(args[1], error);
        if (!clip)
            return fail(error);
        writers::A2DClip out;
        out.IsLoop = clip->IsLoop;
        out.TimeRange = clip->TimeRange;
        out.root = toWriter(*clip->RootChanle);
        for (const std::unique_ptr<Anim2DChanle>& child : clip->ChildChanles)
            out.children.push_back(toWriter(*child));
        // Four arguments can only mean that --json was given, since the test above admits no other
        // fourth one.
        if (!writers::writeA2DFile(out, args.size() == 4, args[2], error))
            return fail(error);
        return 0;
    }
    if (args.size() == 2 && args[0] == "dump")
    {
        // The clip is printed after parsing, so the output shows what the game's own reader made
        // of the file rather than its raw text.
        std::unique_ptr<Anim2DData> clip = readClip(args[1], error);
        if (!clip)
            return fail(error);
        std::printf("IsLoop %s, TimeRange %g ticks, %zu child channels\n",
                    clip->IsLoop ? "true" : "false", clip->TimeRange, clip->ChildChanles.size());
        printChanle("root", *clip->RootChanle);
        for (std::size_t i = 0; i < clip->ChildChanles.size(); ++i)
            printChanle(("child " + std::to_string(i)).c_str(), *clip->ChildChanles[i]);
        return 0;
    }
    return usageError(a2dCommand);
}

} // namespace tennisdata
