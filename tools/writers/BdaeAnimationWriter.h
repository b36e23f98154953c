// The animation records of a binary scene file: animations (key times, key
// values and the channel they drive), the clip library and the events table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace writers
{

class BdaeBuilder;

struct BdaeAnimation
{
    std::string targetId;
    std::int32_t type = 1;
    std::uint8_t targetIndex = 0;
    std::int32_t interpolation = 1; // 0: step
    std::vector<std::int32_t> times;
    // Float keys (positions, rotations, angles, weights, offsets, visibility,
    // transparency); colour channels key bytes instead.
    std::vector<float> values;
    std::vector<std::uint8_t> bytes;
};

struct BdaeClip
{
    std::string name;
    std::int32_t start = 0;
    std::int32_t end = 0;
};

struct BdaeEvent
{
    std::int32_t time = 0;
    std::string name;
};

struct BdaeImageFrame
{
    std::int32_t time = 0;
    std::string fileName;
};

struct BdaeAnimations
{
    std::vector<BdaeAnimation> animations;
    std::vector<BdaeClip> clips;
    std::vector<BdaeEvent> events; // ascending times; none: no table
};

// Writes the animation array, the clip library and the events table of the
// root record.
void layOutBdaeAnimations(const BdaeAnimations& animations, BdaeBuilder& builder);

// Makes the image record at `image` a sequence: kind 1 and, at its byte 16,
// a sequence record whose animation keys the frames' times (step keys of
// channel type 18 on the image's id), with room for the textures the
// engine loads and the frames' file names.
void layOutBdaeImageSequence(const std::string& id, const std::vector<BdaeImageFrame>& frames,
                             std::uint32_t image, BdaeBuilder& builder);

} // namespace writers
