// A record of what the frame drawn last drew, for a test to read beside the
// screenshot: nothing is kept unless a run asks for it, and each frame
// forgets the last's.
#pragma once

#include <utility>
#include <vector>

namespace platform
{

template <typename Entry> class FrameRecord
{
public:
    void keep() { kept_ = true; }
    // Keeps nothing any more (a test that asked for the record is done).
    void stop()
    {
        kept_ = false;
        entries_.clear();
    }
    bool keeping() const { return kept_; }
    // A frame starts drawing.
    void beginFrame() { entries_.clear(); }
    void add(Entry entry)
    {
        if (kept_)
            entries_.push_back(std::move(entry));
    }
    const std::vector<Entry>& lastFrame() const { return entries_; }

private:
    bool kept_ = false;
    std::vector<Entry> entries_;
};

} // namespace platform
