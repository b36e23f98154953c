/*
 * Turns the clip text into checked ClipLine records and packs their frame numbers into six bytes
 * each. The parser ties a line to its clip by position, comparing its name with the next entry of
 * ClipNames. The encoder checks nothing itself and relies on the parser's limit of 0 to 0xffff.
 */
#include "PlayerClipTable.h"

#include <sstream>

namespace writers::player
{

bool parseClipTable(const std::string& text, std::vector<ClipLine>& clips, std::string& error)
{
    clips.clear();
    std::istringstream lines(text);
    std::string line;
    // Lets the first clip start at frame 0.
    int previousEnd = -1;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        // Blank and comment lines are skipped but still counted, so messages give the line number
        // in the file.
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        const auto bad = [&](const std::string& what)
        {
            error = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        std::istringstream fields(line);
        ClipLine clip;
        if (!(fields >> clip.name >> clip.start >> clip.end >> clip.key))
            return bad("expected NAME START END KEY");
        // Must come before the name check, which would otherwise index past the end of ClipNames.
        if (clips.size() >= ClipCount)
            return bad("more than " + std::to_string(ClipCount) + " clips");
        if (clip.name != ClipNames[clips.size()])
            return bad("clip " + std::to_string(clips.size()) + " must be " +
                       ClipNames[clips.size()] + ", not " + clip.name);
        if (clip.start < 0 || clip.end > 0xffff || clip.end <= clip.start ||
            clip.key < clip.start || clip.key > clip.end)
            return bad(clip.name + ": needs start < end and the key frame within them");
        // The end frame belongs to its clip: after a span of 0 to 30 the next may start at 31.
        if (clip.start <= previousEnd)
            return bad(clip.name + ": overlaps the clip before it");
        previousEnd = clip.end;
        // Without a family this read fails, leaving the name empty and the loop below with nothing
        // to do.
        fields >> clip.family;
        for (std::string arg; fields >> arg;)
            clip.args.push_back(arg);
        clips.push_back(clip);
    }
    if (clips.size() != ClipCount)
    {
        error = "the table has " + std::to_string(clips.size()) + " clips, not " +
                std::to_string(ClipCount);
        return false;
    }
    return true;
}

std::vector<std::uint8_t> encodeAnimClips(const std::vector<ClipLine>& clips)
{
    std::vector<std::uint8_t> bytes;
    for (const ClipLine& clip : clips)
        for (int value : {clip.start, clip.end, clip.key})
        {
            // Low byte first: 300 is written as 0x2c, 0x01.
            bytes.push_back(static_cast<std::uint8_t>(value));
            bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        }
    return bytes;
}

} // namespace writers::player
