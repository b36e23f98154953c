// tennis-data sprite make DESC.json OUT.bsprite | sprite dump FILE --mount PATH...:
// a sprite file and its texture from a JSON description (rectangles filled
// with colours, or a sheet whose modules say what they draw), and a sprite's
// tables as the game reads them.
#include "Command.h"
#include "EngineLog.h"
#include "InputFile.h"
#include "JsonText.h"
#include "MountPath.h"
#include "SpriteSheet.h"
#include "SpriteWriter.h"

#include "IFileSystem.h"
#include "IrrlichtDevice.h"
#include "SIrrCreationParameters.h"
#include "base/Device.h"
#include "base/DynamicJson.h"
#include "ui/ASprite.h"

#include <cmath>
#include <cstdio>

namespace tennisdata
{

// Turns a JSON description into a sprite file and its texture, and prints the tables of a finished
// sprite through the engine's own ASprite. For making, the text goes to the sheet builder or to
// readDescription, and the sprite and texture they fill go to the writer. The checks in
// readDescription share one Description, whose error text doubles as the failure flag. Dumping
// needs an engine device with the given paths mounted, and the sprite must be gone before that
// device is dropped.
static int runSprite(const Args& args);

TENNIS_DATA_COMMAND(spriteCommand, "sprite",
                    "sprite make DESC.json OUT.bsprite\n"
                    "       tennis-data sprite dump FILE --mount PATH...",
                    "make a sprite file and its texture, or print a sprite's tables", runSprite);

namespace
{

// Reads the description, remembering the first thing that is wrong.
struct Description
{
    // Stays empty while all is well. The methods below fill it only when it is empty, so a caller
    // may go on after a failure without losing the first message.
    std::string error;

    // Accepts only a float that is finite, whole and within low to high; 3.5 fails because its
    // floor is 3. An empty or differently typed value gives a null pointer and the same message.
    // The limits used here end at 65535, well inside the range where a float holds every whole
    // number exactly.
    bool integer(const any& value, long low, long high, long& out, const std::string& what)
    {
        const float* number = any_cast<float>(&value);
        if (number == nullptr || !std::isfinite(*number) || std::floor(*number) != *number ||
            *number < static_cast<float>(low) || *number > static_cast<float>(high))
        {
            if (error.empty())
                error = what + " must be a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high);
            return false;
        }
        out = static_cast<long>(*number);
        return true;
    }

    const std::vector<any>* list(const any& value, const std::string& what)
    {
        const auto* items = any_cast<std::vector<any>>(&value);
        if (items == nullptr && error.empty())
            error = what + " must be a list";
        return items;
    }

    // A list of exactly `count` whole numbers, each within its range.
    bool numbers(const any& value, const long (*ranges)[2], std::size_t count, long* out,
                 const std::string& what)
    {
        const std::vector<any>* items = list(value, what);
        if (items == nullptr)
            return false;
        if (items->size() != count)
        {
            if (error.empty())
                error = what + " must list " + std::to_string(count) + " numbers";
            return false;
        }
        // Elements before the bad one are already stored in out, so callers must not use out after
        // false.
        for (std::size_t i = 0; i < count; ++i)
            if (!integer((*items)[i], ranges[i][0], ranges[i][1], out[i], what))
                return false;
        return true;
    }
};

// Each row is the smallest and largest value of one position in a JSON list. For modules, pieces
// and steps the limits keep the later casts to 8 and 16 bits from changing a value.
constexpr long kModuleRanges[4][2] = {{0, 65535}, {0, 65535}, {0, 65535}, {0, 65535}};
constexpr long kPieceRanges[4][2] = {{0, 1023}, {-32768, 32767}, {-32768, 32767}, {0, 255}};
constexpr long kStepRanges[5][2] = {
    {0, 1023}, {0, 255}, {-32768, 32767}, {-32768, 32767}, {0, 255}};
// A rectangle is x, y, width, height. No position can be negative, which leaves only the right and
// bottom edges to clip when filling.
constexpr long kRectRanges[4][2] = {{0, 4096}, {0, 4096}, {0, 4096}, {0, 4096}};

bool parseColour(const any& value, std::uint32_t& argb)
{
    const std::string* text = any_cast<std::string>(&value);
    if (text == nullptr || text->size() != 8)
        return false;
    char* end = nullptr;
    // Parsing must stop exactly at the end of the eight characters, so "80FF00G0" is refused at
    // the G. Eight hexadecimal digits fill 32 bits, so the cast below loses nothing.
    const unsigned long parsed = std::strtoul(text->c_str(), &end, 16);
    if (end != text->c_str() + 8)
        return false;
    argb = static_cast<std::uint32_t>(parsed);
    return true;
}

// Sizes the pixel buffer before any fill is applied and paints the fills in list order, so where
// two overlap the later one wins.
bool readTexture(JObject& root, Description& in, writers::SpriteTexture& texture)
{
    const any& value = root.getValue("texture");
    const auto* object = any_cast<JObject>(&value);
    if (object == nullptr)
    {
        in.error = "the description needs a \"texture\" object";
        return false;
    }
    JObject copy = *object;
    long width = 0, height = 0;
    if (!in.integer(copy.getValue("width"), 1, 4096, width, "the texture's width") ||
        !in.integer(copy.getValue("height"), 1, 4096, height, "the texture's height"))
        return false;
    texture.width = static_cast<int>(width);
    texture.height = static_cast<int>(height);
    // Every pixel starts as 0, which is what remains where no fill reaches, or everywhere when the
    // fill list is left out.
    texture.pixels.assign(static_cast<std::size_t>(width * height), 0);
    const any& fills = copy.getValue("fill");
    if (fills.empty())
        return true;
    const std::vector<any>* items = in.list(fills, "the texture's fill");
    if (items == nullptr)
        return false;
    for (const any& item : *items)
    {
        const auto* fill = any_cast<JObject>(&item);
        if (fill == nullptr)
        {
            in.error = "every fill must be an object with \"rect\" and \"argb\"";
            return false;
        }
        JObject entry = *fill;
        long rect[4];
        std::uint32_t argb = 0;
        if (!in.numbers(entry.getValue("rect"), kRectRanges, 4, rect, "a fill's rect"))
            return false;
        if (!parseColour(entry.getValue("argb"), argb))
        {
            in.error = "a fill's argb must be 8 hexadecimal digits";
            return false;
        }
        // Rows are stored one after another, and the part of a rectangle beyond the texture is
        // dropped. In a texture 64 wide and at least 2 high, the rect 60, 0, 10, 2 covers x 60 to
        // 63, and its second row begins at index 1 * 64 + 60 = 124.
        for (long y = rect[1]; y < std::min(rect[1] + rect[3], height); ++y)
            for (long x = rect[0]; x < std::min(rect[0] + rect[2], width); ++x)
                texture.pixels[static_cast<std::size_t>(y * width + x)] = argb;
    }
    return true;
}

bool readDescription(const std::string& text, writers::SpriteDescription& sprite,
                     writers::SpriteTexture& texture, std::string& error)
{
    DynamicJson root;
    if (!parseJsonText(text, root, "", error))
        return false;
    Description in;
    long header = 0;
    // The header may be left out and is then 0; one that is present must fit a byte.
    if (!root.getValue("header").empty() &&
        !in.integer(root.getValue("header"), 0, 255, header, "the header byte"))
    {
        error = in.error;
        return false;
    }
    sprite.header = static_cast<std::uint8_t>(header);
    if (!readTexture(root, in, texture))
    {
        error = in.error;
        return false;
    }
    // Tells an absent section from a wrong one: absent gives an empty list, while a value that is
    // not a list gives null with the error set.
    const auto section = [&](const char* key) -> const std::vector<any>*
    {
        const any& value = root.getValue(key);
        // Static because its address is returned and used after the lambda has ended.
        static const std::vector<any> none;
        return value.empty() ? &none : in.list(value, std::string("\"") + key + "\"");
    };
    const std::vector<any>* modules = section("modules");
    const std::vector<any>* frames = section("frames");
    const std::vector<any>* animations = section("animations");
    if (modules == nullptr || frames == nullptr || animations == nullptr)
    {
        error = in.error;
        return false;
    }
    for (const any& item : *modules)
    {
        long v[4];
        // A bad entry only ends this loop. Its message stays in the Description, and the return at
        // the end turns it into a failure, so v is never pushed half filled.
        if (!in.numbers(item, kModuleRanges, 4, v, "a module"))
            break;
        sprite.modules.push_back(
            {static_cast<std::uint16_t>(v[0]), static_cast<std::uint16_t>(v[1]),
             static_cast<std::uint16_t>(v[2]), static_cast<std::uint16_t>(v[3]), 0});
    }
    for (const any& item : *frames)
    {
        const std::vector<any>* pieces = in.list(item, "a frame");
        if (pieces == nullptr)
            break;
        writers::SpriteFrame frame;
        for (const any& piece : *pieces)
        {
            long v[4];
            if (!in.numbers(piece, kPieceRanges, 4, v, "a frame-module"))
                break;
            frame.pieces.push_back(
                {static_cast<std::uint16_t>(v[0]), static_cast<std::int16_t>(v[1]),
                 static_cast<std::int16_t>(v[2]), static_cast<std::uint8_t>(v[3])});
        }
        // After a bad piece the shortened frame is still added, which does not matter since the
        // recorded error makes the whole description fail.
        sprite.frames.push_back(frame);
    }
    for (const any& item : *animations)
    {
        const std::vector<any>* steps = in.list(item, "an animation");
        if (steps == nullptr)
            break;
        writers::SpriteAnimation animation;
        for (const any& step : *steps)
        {
            long v[5];
            if (!in.numbers(step, kStepRanges, 5, v, "an animation step"))
                break;
            animation.steps.push_back(
                {static_cast<std::uint16_t>(v[0]), static_cast<std::uint8_t>(v[1]),
                 static_cast<std::int16_t>(v[2]), static_cast<std::int16_t>(v[3]),
                 static_cast<std::uint8_t>(v[4])});
        }
        sprite.animations.push_back(animation);
    }
    error = in.error;
    return error.empty();
}

int make(const Args& args)
{
    if (args.size() != 3)
        return usageError(spriteCommand);
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!readInputFile(args[1], bytes, error))
        return fail(error);
    writers::SpriteDescription sprite;
    writers::SpriteTexture texture;
    const std::string text(bytes.begin(), bytes.end());
    // A sheet description draws its modules; the other form fills rectangles.
    const bool built = isSheetDescription(text) ? buildSheet(text, sprite, texture, error)
                                                : readDescription(text, sprite, texture, error);
    if (!built)
        return fail("'" + args[1] + "': " + error);
    // A sprite without modules draws nothing: it would replace one that does.
    if (sprite.modules.empty())
        return fail("'" + args[1] + "': the description has no modules");
    if (!writers::writeSpriteFiles(sprite, texture, args[2], error))
        return fail(error);
    return 0;
}

void printTables(ASprite& sprite)
{
    std::printf("texture %dx%d\n", sprite.getTextureWidth(), sprite.getTextureHeight());
    std::printf("modules %d\n", sprite.getModuleCount());
    for (int i = 0; i < sprite.getModuleCount(); ++i)
        std::printf("  module %d: x %d y %d w %d h %d\n", i, sprite.getModuleX(i),
                    sprite.getModuleY(i), sprite.getModuleWidth(i), sprite.getModuleHeight(i));
    std::printf("frames %d\n", sprite.getFrameCount());
    for (int f = 0; f < sprite.getFrameCount(); ++f)
    {
        std::printf("  frame %d: %d frame-modules from %d\n", f, sprite.getFModules(f),
                    sprite.getFrameFirstFModule(f));
        for (int i = 0; i < sprite.getFModules(f); ++i)
        {
            int target = 0, dx = 0, dy = 0, flags = 0;
            if (!sprite.getFModule(f, i, target, dx, dy, flags))
            {
                std::printf("    %d: outside the table\n", i);
                continue;
            }
            // Bit 0x10 makes the target a frame index instead of a module index, so flags 0x11
            // prints as "frame" and 0x01 as "module".
            std::printf("    %d: %s %d at %d,%d flags 0x%02X\n", i,
                        (flags & 0x10) ? "frame" : "module", target, dx, dy, flags);
        }
    }
    std::printf("animations %d\n", sprite.getAnimationCount());
    for (int a = 0; a < sprite.getAnimationCount(); ++a)
    {
        std::printf("  animation %d: %d steps\n", a, sprite.getAFrameCount(a));
        for (int s = 0; s < sprite.getAFrameCount(a); ++s)
        {
            int frame = 0, ticks = 0, dx = 0, dy = 0, flags = 0;
            if (!sprite.getAFrame(a, s, frame, ticks, dx, dy, flags))
            {
                std::printf("    %d: outside the table\n", s);
                continue;
            }
            std::printf("    %d: frame %d ticks %d at %d,%d flags 0x%02X\n", s, frame, ticks, dx,
                        dy, flags);
        }
    }
}

int dump(const Args& args)
{
    // Four arguments are the least that work: dump, FILE, --mount and one PATH. main splits
    // --mount=PATH in two, so that spelling passes as well.
    if (args.size() < 4 || args[2] != "--mount")
        return usageError(spriteCommand);
    // Lives until dump returns, past the device's release, so it exists for as long as the device
    // is in use here.
    EngineLog log;
    irr::SIrrlichtCreationParameters parameters;
    parameters.DriverType = irr::video::EDT_NULL;
    parameters.WindowWidth = 320;
    parameters.WindowHeight = 480;
    parameters.EventReceiver = EngineLog::receiver();
    irr::IrrlichtDevice* device = irr::createDeviceEx(parameters);
    if (device == nullptr)
        return fail("no engine device");
    irr::io::IFileSystem* fileSystem = device->getFileSystem();
    std::string error;
    // Everything after --mount is a path, mounted in the order given. From here on each exit has
    // to drop the device.
    for (std::size_t i = 3; i < args.size(); ++i)
        if (!mountPath(fileSystem, args[i], false, error))
        {
            device->drop();
            return fail(error);
        }
    int result = 0;
    // The sprite gives its texture back to this device's driver.
    global_device = device;
    {
        // The inner block destroys the sprite before global_device is cleared and the device
        // dropped; in the outer scope its destructor would run after both.
        ASprite sprite(device, fileSystem, args[1].c_str());
        sprite.Initialize();
        if (!sprite.isValid())
            result = fail("'" + args[1] + "' is not a sprite with a texture");
        else
            printTables(sprite);
    }
    global_device = nullptr;
    device->drop();
    return result;
}

} // namespace

// The subcommand word stays in args, so make and dump find their input file at args[1].
static int runSprite(const Args& args)
{
    if (!args.empty() && args[0] == "make")
        return make(args);
    if (!args.empty() && args[0] == "dump")
        return dump(args);
    return usageError(spriteCommand);
}

} // namespace tennisdata
