// Sprite files (".bsprite") from an in-memory description, and the sprite's
// texture beside them: a 32-bit BMP with alpha whose sides are powers of two.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace writers
{

// A rectangle of the texture in pixels.
struct SpriteModule
{
    std::uint16_t x = 0, y = 0, width = 0, height = 0;
    std::uint8_t stored = 0; // kept in the file, read by nothing
};

// One piece of a frame. `index` (0 to 1023) names a module, or a frame with
// flag 0x10; its bits 8 and 9 are stored in flag bits 6 and 7.
struct SpriteFrameModule
{
    std::uint16_t index = 0;
    std::int16_t x = 0, y = 0;
    std::uint8_t flags = 0;
};

// A frame lists its pieces; `storedCount`, when set, is written as the
// frame-module count instead of the pieces' number (to make files whose
// counts the reader must cut to 8 bits).
struct SpriteFrame
{
    std::vector<SpriteFrameModule> pieces;
    int storedCount = -1;
    std::uint16_t block[4] = {0, 0, 0, 0};
};

// One step of an animation: a frame (0 to 1023) shown for `ticks` + 1 ticks.
struct SpriteAnimFrame
{
    std::uint16_t frame = 0;
    std::uint8_t ticks = 0;
    std::int16_t x = 0, y = 0;
    std::uint8_t flags = 0;
};

struct SpriteAnimation
{
    std::vector<SpriteAnimFrame> steps;
    int storedCount = -1;
};

struct SpriteDescription
{
    std::uint8_t header = 0;
    std::vector<SpriteModule> modules;
    std::vector<SpriteFrame> frames;
    std::vector<SpriteAnimation> animations;
};

// Pixels as 0xAARRGGBB, rows top first.
struct SpriteTexture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The file image: header, modules, frame-modules (every frame's pieces in
// frame order), frames with their blocks, animation frames, animations.
// False with a message when a table or an index does not fit its field.
bool encodeSprite(const SpriteDescription& sprite, std::vector<std::uint8_t>& bytes,
                  std::string& error);

// The texture as a 32-bit BMP, enlarged with transparent pixels to powers
// of two.
bool encodeSpriteTexture(const SpriteTexture& texture, std::vector<std::uint8_t>& bmp,
                         std::string& error);

// The texture's file name for a sprite file name: the name up to and
// including its first point from the second character on, then "bmp".
std::string spriteTextureName(const std::string& spriteFileName);

// Writes the sprite file and its texture beside it.
bool writeSpriteFiles(const SpriteDescription& sprite, const SpriteTexture& texture,
                      const std::string& path, std::string& error);

} // namespace writers
