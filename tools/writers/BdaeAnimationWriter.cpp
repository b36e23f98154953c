/*
 * Appends keyframe data to a BdaeBuilder image: animations, clips and events under the root
 * record, and frame sequences under an image record. Animations and sequences share one 32-byte
 * layout, in which sources hold key times and values, a sampler pairs them and a channel names the
 * target. Space is reserved first and then filled by offset, and pointers go through the builder
 * so that it can relocate them.
 */
#include "BdaeAnimationWriter.h"

#include "BdaeWriter.h"

namespace writers
{

namespace
{

using Ref = BdaeBuilder::Ref;
// Byte offsets in the root record. The two arrays take a count and a pointer each, so 0x10 reaches
// to 0x17 and 0x1c to 0x23, with the events pointer between them.
constexpr Ref AnimationArray = 0x10;
constexpr Ref EventsSlot = 0x18;
constexpr Ref ClipLibrary = 0x1c;

// Fills a 12-byte source record: the first word stays zero, then come count and pointer. The
// elements are copied as they lie in memory, and count is in elements, not bytes.
void writeSource(BdaeBuilder& b, Ref source, std::uint32_t count, std::uint32_t elementSize,
                 const void* data)
{
    b.setU32(source + 4, count);
    const Ref elements = b.reserve(std::size_t(count) * elementSize);
    b.setPointer(source + 8, elements);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::uint32_t i = 0; i < count * elementSize; ++i)
        b.setU8(elements + i, bytes[i]);
}

// Sampler 0 keys source 0 by source 1; a channel drives the target.
void writeSamplerAndChannel(BdaeBuilder& b, Ref at, std::int32_t interpolation,
                            const std::string& targetId, std::int32_t type,
                            std::uint8_t targetIndex)
{
    const Ref sampler = b.addArray(at + 12, 1, 20);
    b.setI32(sampler, interpolation);
    b.setI32(sampler + 4, 0);
    b.setI32(sampler + 8, 1);
    b.setI32(sampler + 12, -1);
    b.setI32(sampler + 16, -1);
    const Ref channel = b.addArray(at + 20, 1, 16);
    b.setText(channel + 4, targetId);
    b.setI32(channel + 8, type);
    b.setU8(channel + 12, targetIndex);
}

void writeAnimation(BdaeBuilder& b, Ref at, const BdaeAnimation& animation)
{
    const Ref sources = b.addArray(at + 4, 2, 12);
    writeSource(b, sources, static_cast<std::uint32_t>(animation.times.size()), 4,
                animation.times.data());
    // Byte keys win when both lists are filled. The second count is of single values, so two keys
    // of three floats store 2 times and 6 values.
    if (animation.bytes.empty())
        writeSource(b, sources + 12, static_cast<std::uint32_t>(animation.values.size()), 4,
                    animation.values.data());
    else
        writeSource(b, sources + 12, static_cast<std::uint32_t>(animation.bytes.size()), 1,
                    animation.bytes.data());
    writeSamplerAndChannel(b, at, animation.interpolation, animation.targetId, animation.type,
                           animation.targetIndex);
}

} // namespace

void layOutBdaeImageSequence(const std::string& id, const std::vector<BdaeImageFrame>& frames,
                             std::uint32_t image, BdaeBuilder& b)
{
    constexpr std::int32_t ImageList = 18;
    const auto count = static_cast<std::uint32_t>(frames.size());
    b.setI32(image + 12, 1);
    const Ref sequence = b.reserve(4 + 32);
    b.setPointer(image + 16, sequence);
    // The sequence's first word stays zero; the 32-byte animation record follows it.
    const Ref at = sequence + 4;
    // Three sources here instead of two: times, texture words and file names. The sampler still
    // pairs the first two.
    const Ref sources = b.addArray(at + 4, 3, 12);
    std::vector<std::int32_t> times;
    for (const BdaeImageFrame& frame : frames)
        times.push_back(frame.time);
    writeSource(b, sources, count, 4, times.data());
    // Texture words the engine fills at load, one per frame.
    b.setU32(sources + 12 + 4, count);
    b.setPointer(sources + 12 + 8, b.reserve(4 * std::size_t(count)));
    b.setU32(sources + 24 + 4, count);
    const Ref names = b.reserve(4 * std::size_t(count));
    b.setPointer(sources + 24 + 8, names);
    for (std::uint32_t i = 0; i < count; ++i)
        b.setText(names + 4 * i, frames[i].fileName);
    writeSamplerAndChannel(b, at, 0, id, ImageList, 0);
}

void layOutBdaeAnimations(const BdaeAnimations& all, BdaeBuilder& b)
{
    const Ref root = b.root();
    const Ref animations =
        b.addArray(root + AnimationArray, static_cast<std::uint32_t>(all.animations.size()), 32);
    for (std::size_t i = 0; i < all.animations.size(); ++i)
        writeAnimation(b, animations + static_cast<Ref>(32 * i), all.animations[i]);

    const Ref clips =
        b.addArray(root + ClipLibrary, static_cast<std::uint32_t>(all.clips.size()), 12);
    for (std::size_t i = 0; i < all.clips.size(); ++i)
    {
        const Ref at = clips + static_cast<Ref>(12 * i);
        b.setText(at, all.clips[i].name);
        b.setI32(at + 4, all.clips[i].start);
        b.setI32(at + 8, all.clips[i].end);
    }

    // Without events the root's slot stays null and no table is reserved.
    if (all.events.empty())
        return;
    const Ref table = b.reserve(24);
    b.setPointer(root + EventsSlot, table);
    const auto count = static_cast<std::uint32_t>(all.events.size());
    b.setU32(table + 4, count);
    const Ref times = b.reserve(4 * count);
    const Ref names = b.reserve(4 * count);
    b.setPointer(table + 8, times);
    b.setPointer(table + 20, names);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        b.setI32(times + 4 * i, all.events[i].time);
        b.setText(names + 4 * i, all.events[i].name);
    }
}

} // namespace writers
