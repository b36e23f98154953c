// A2D clip files, in the binary form (four bytes 0xFF, then little-endian
// int32 values, the fractional ones stored times 1000) or as JSON text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace writers
{

struct A2DKey
{
    float KeyTime = 0.0f;
    std::int32_t AFrameIndex = -1;
    float X = 0.0f;
    float Y = 0.0f;
    float RotZ = 0.0f;
    float ScaleX = 1.0f;
    float ScaleY = 1.0f;
    float ColorA = 1.0f;
    float ColorR = 1.0f;
    float ColorG = 1.0f;
    float ColorB = 1.0f;
    std::int32_t TextIndex = -1;
    std::int32_t ISelfPainterIndex = -1;
};

struct A2DChannel
{
    std::int32_t AAnimIndex = -1;
    std::vector<A2DKey> keys;
};

struct A2DClip
{
    bool IsLoop = false;
    float TimeRange = 0.0f;
    A2DChannel root;
    std::vector<A2DChannel> children;
};

// False with a message when a value times 1000 does not fit an int32.
bool encodeA2DBinary(const A2DClip& clip, std::vector<std::uint8_t>& bytes, std::string& error);
std::string encodeA2DJson(const A2DClip& clip);

bool writeA2DFile(const A2DClip& clip, bool json, const std::string& path, std::string& error);

} // namespace writers
