// The data of one A2D clip (a key-framed 2D scene: a root channel and child
// channels) and its two file forms: binary, marked by four bytes 0xFF, with
// values stored as integers times 1000; or JSON text with the same keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Anim2DKey
{
    float KeyTime = 0.0f; // ticks of 1/30 s
    int AFrameIndex = -1; // into the player's sprite-frame table
    float X = 0.0f;
    float Y = 0.0f;
    float RotZ = 0.0f; // degrees
    float ScaleX = 1.0f;
    float ScaleY = 1.0f;
    float ColorA = 1.0f;
    float ColorR = 1.0f;
    float ColorG = 1.0f;
    float ColorB = 1.0f;
    int TextIndex = -1;         // into the player's text table
    int ISelfPainterIndex = -1; // into the player's painter table
};

class Anim2DChanle
{
public:
    // A copy of the channel and of every key.
    Anim2DChanle* Clone() const;

    int AAnimIndex = -1;
    // In file order, expected in increasing KeyTime.
    std::vector<std::unique_ptr<Anim2DKey>> Keys;
    // Text alignment flags of the sprite fonts; 3 centres both ways.
    int AnchorFlags = 3;
    // Text wrap width; -1 for none.
    int WrapWidth = -1;
};

struct Anim2DData
{
    Anim2DData();
    // A deep copy.
    std::unique_ptr<Anim2DData> Clone() const;

    bool IsLoop = false;
    float TimeRange = 0.0f; // ticks
    std::unique_ptr<Anim2DChanle> RootChanle;
    std::vector<std::unique_ptr<Anim2DChanle>> ChildChanles;
};

// The binary form over a file image: a position that never passes the end.
class JsonBinReader
{
public:
    JsonBinReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    // One channel record, or null when the image ends inside it.
    std::unique_ptr<Anim2DChanle> ReadAnim2DChanle();
    bool ReadByte(std::uint8_t& value);
    bool ReadInt(std::int32_t& value);
    // An int32 stored times 1000.
    bool ReadScaled(float& value);
    std::size_t Left() const { return m_size - m_position; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

// Whether the image starts with the binary form's four bytes 0xFF.
bool isAnim2DBinary(const std::uint8_t* data, std::size_t size);

// The binary form; null with a reason in `problem` when the image is not one
// or ends before its counts say.
std::unique_ptr<Anim2DData> parseAnim2DBinary(const std::uint8_t* data, std::size_t size,
                                              std::string& problem);

// The JSON form; null with a reason when the text does not parse. A value of
// the wrong type keeps the key's default and notes the first such key in
// `problem` (the clip is still given).
std::unique_ptr<Anim2DData> parseAnim2DJson(const std::uint8_t* data, std::size_t size,
                                            std::string& problem);

// Either form, by its first four bytes; never null: a clip that does not
// parse is empty. Problems are logged with the name.
std::unique_ptr<Anim2DData> parseAnim2D(const std::uint8_t* data, std::size_t size,
                                        const char* name);
