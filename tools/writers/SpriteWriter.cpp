/*
 * Turns a sprite description and its pixels into two byte images, the sprite tables and a 32-bit
 * BMP, and hands both to one output batch. In memory the frames and animations own their pieces
 * and steps, while the file keeps these in flat tables; encodeSprite therefore writes each flat
 * table first and then, per owner, a count and the position of its first entry. Both images are
 * complete before the batch receives either, and a failure travels up as false with the message in
 * `error`.
 */
#include "SpriteWriter.h"

#include "BmpWriter.h"
#include "OutputFile.h"

#include <filesystem>

namespace writers
{

// Counts and first positions are stored in 16 bits, so no table may grow beyond this.
static constexpr std::size_t MaxTableCount = 0xFFFF;
// Ten bits: eight in an entry's index byte and two at the top of its flag byte.
static constexpr std::uint16_t MaxIndex = 1023;

static void put8(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
}

static void put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Moves index bits 8 and 9 to flag bits 6 and 7; the caller writes the low byte itself. Index 600
// (0x258) with flags 0x10 gives the low byte 0x58 and the flag byte 0x90.
static std::uint8_t indexFlags(std::uint16_t index, std::uint8_t flags)
{
    return static_cast<std::uint8_t>((flags & 0x3F) | ((index >> 8) << 6) | (flags & 0xC0));
}

bool encodeSprite(const SpriteDescription& sprite, std::vector<std::uint8_t>& bytes,
                  std::string& error)
{
    // Pieces and steps are summed over all their owners because each kind shares one table: 10000
    // frames of 7 pieces fit the frame table but not the piece table.
    std::size_t pieces = 0;
    std::size_t steps = 0;
    for (const SpriteFrame& frame : sprite.frames)
        pieces += frame.pieces.size();
    for (const SpriteAnimation& animation : sprite.animations)
        steps += animation.steps.size();
    if (sprite.modules.size() > MaxTableCount || sprite.frames.size() > MaxTableCount ||
        sprite.animations.size() > MaxTableCount || pieces > MaxTableCount || steps > MaxTableCount)
    {
        error = "a sprite table holds more than 65535 entries";
        return false;
    }

    bytes.clear();
    // Six bytes precede the module count, with the description's header byte at offset 2 and zeros
    // around it.
    put16(bytes, 0);
    put8(bytes, sprite.header);
    put8(bytes, 0);
    put16(bytes, 0);
    put16(bytes, static_cast<std::uint32_t>(sprite.modules.size()));
    for (const SpriteModule& module : sprite.modules)
    {
        put8(bytes, module.stored);
        put16(bytes, module.x);
        put16(bytes, module.y);
        put16(bytes, module.width);
        put16(bytes, module.height);
    }
    put16(bytes, static_cast<std::uint32_t>(pieces));
    for (const SpriteFrame& frame : sprite.frames)
        for (const SpriteFrameModule& piece : frame.pieces)
        {
            // Checked while writing, so after a failure `bytes` holds an unfinished image that
            // must not be used.
            if (piece.index > MaxIndex)
            {
                error =
                    "a frame-module names index " + std::to_string(piece.index) + ", above 1023";
                return false;
            }
            put8(bytes, piece.index & 0xFF);
            // The cast keeps the two's complement bits: -1 is stored as FF FF.
            put16(bytes, static_cast<std::uint16_t>(piece.x));
            put16(bytes, static_cast<std::uint16_t>(piece.y));
            put8(bytes, indexFlags(piece.index, piece.flags));
        }
    put16(bytes, static_cast<std::uint32_t>(sprite.frames.size()));
    std::size_t first = 0;
    for (const SpriteFrame& frame : sprite.frames)
    {
        const std::size_t count = frame.storedCount >= 0
                                      ? static_cast<std::size_t>(frame.storedCount)
                                      : frame.pieces.size();
        put16(bytes, static_cast<std::uint32_t>(count));
        put16(bytes, static_cast<std::uint32_t>(first));
        // Advances by the pieces really written, not by `storedCount`, so an overridden count does
        // not shift the frames after it. Frames of 3 and 2 pieces start at 0 and 3.
        first += frame.pieces.size();
    }
    // The blocks follow the whole list of count and position pairs, four 16-bit values per frame.
    for (const SpriteFrame& frame : sprite.frames)
        for (std::uint16_t value : frame.block)
            put16(bytes, value);
    put16(bytes, static_cast<std::uint32_t>(steps));
    for (const SpriteAnimation& animation : sprite.animations)
        for (const SpriteAnimFrame& step : animation.steps)
        {
            if (step.frame > MaxIndex)
            {
                error =
                    "an animation step names frame " + std::to_string(step.frame) + ", above 1023";
                return false;
            }
            put8(bytes, step.frame & 0xFF);
            put8(bytes, step.ticks);
            put16(bytes, static_cast<std::uint16_t>(step.x));
            put16(bytes, static_cast<std::uint16_t>(step.y));
            put8(bytes, indexFlags(step.frame, step.flags));
        }
    put16(bytes, static_cast<std::uint32_t>(sprite.animations.size()));
    first = 0;
    for (const SpriteAnimation& animation : sprite.animations)
    {
        const std::size_t count = animation.storedCount >= 0
                                      ? static_cast<std::size_t>(animation.storedCount)
                                      : animation.steps.size();
        put16(bytes, static_cast<std::uint32_t>(count));
        put16(bytes, static_cast<std::uint32_t>(first));
        first += animation.steps.size();
    }
    return true;
}

static int powerOfTwoAtLeast(int value)
{
    int power = 1;
    while (power < value)
        power *= 2;
    return power;
}

bool encodeSpriteTexture(const SpriteTexture& texture, std::vector<std::uint8_t>& bmp,
                         std::string& error)
{
    // The signs are tested before the casts, which would turn a negative side into a huge size.
    if (texture.width <= 0 || texture.height <= 0 ||
        texture.pixels.size() !=
            static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height))
    {
        error = "the sprite texture's size does not match its pixels";
        return false;
    }
    BmpImage image;
    image.width = powerOfTwoAtLeast(texture.width);
    image.height = powerOfTwoAtLeast(texture.height);
    image.bitsPerPixel = 32;
    // The zero fill makes the added area transparent; the texture stays in the top left corner, so
    // module coordinates remain valid.
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
    for (int y = 0; y < texture.height; ++y)
        for (int x = 0; x < texture.width; ++x)
        {
            const std::uint32_t argb =
                texture.pixels[static_cast<std::size_t>(y) * texture.width + x];
            // Source and target rows can differ in length: in a texture 200 wide, pixel (0, 1) is
            // entry 200 but starts at byte 1024 of the image.
            std::uint8_t* out = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
            out[0] = static_cast<std::uint8_t>(argb);
            out[1] = static_cast<std::uint8_t>(argb >> 8);
            out[2] = static_cast<std::uint8_t>(argb >> 16);
            out[3] = static_cast<std::uint8_t>(argb >> 24);
        }
    return encodeBmp(image, BmpOptions{}, bmp, error);
}

std::string spriteTextureName(const std::string& spriteFileName)
{
    // Searching from the second character skips a leading point: "a.b.bsprite" gives "a.bmp", but
    // ".bsprite" gives ".bsprite.bmp".
    const std::size_t point = spriteFileName.find('.', 1);
    const std::string stem =
        point == std::string::npos ? spriteFileName + "." : spriteFileName.substr(0, point + 1);
    return stem + "bmp";
}

bool writeSpriteFiles(const SpriteDescription& sprite, const SpriteTexture& texture,
                      const std::string& path, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> bmp;
    if (!encodeSprite(sprite, bytes, error) || !encodeSpriteTexture(texture, bmp, error))
        return false;
    const std::filesystem::path target(path);
    const std::filesystem::path texturePath =
        target.parent_path() / spriteTextureName(target.filename().string());
    // The two files go together: a sprite never meets another's texture.
    OutputBatch outputs;
    return outputs.add(path, bytes, error) && outputs.add(texturePath.string(), bmp, error) &&
           outputs.commit(error);
}

} // namespace writers
