// The clip library every player shares: one entry per clip of the players'
// animation timeline, named by the clip-name table, with its span and key
// moment in milliseconds. "animclip.bin" is its file: one little-endian
// record of start, end and key frame (16 bits each, 30 frames a second)
// per name of the table, in table order.
#pragma once

#include "AnimClipNames.h"
#include "IReferenceCounted.h"
#include "irrTypes.h"

#include <cstddef>
#include <string>
#include <vector>

class MyCLibraryAnimationClips : public virtual irr::IReferenceCounted
{
public:
    struct Clip
    {
        std::string name;
        irr::s32 start = 0, end = 0, key = 0; // milliseconds
    };

    static constexpr int RecordSize = 6;
    static constexpr int FramesPerSecond = 30;

    // Milliseconds of a timeline frame, in integers.
    static irr::s32 frameTime(irr::u32 frame)
    {
        return static_cast<irr::s32>(frame * 1000u / FramesPerSecond);
    }

    // Reads whole records in file order, one per table name; records past
    // the last name and a trailing partial record are ignored. False with a
    // log line naming the clip when a record's end is not above its start
    // or its key frame lies outside the span; nothing is kept then.
    bool read(const void* bytes, std::size_t size);

    irr::s32 getClipCount() const { return static_cast<irr::s32>(clips.size()); }
    // The clip of an index below getClipCount().
    const Clip& getClip(irr::s32 index) const { return clips[static_cast<std::size_t>(index)]; }
    // Clip index of a name, or -1.
    irr::s32 findClip(const char* name) const;
    void addClip(const Clip& clip) { clips.push_back(clip); }

private:
    std::vector<Clip> clips;
};
