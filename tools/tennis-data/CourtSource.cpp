/*
 * Checks the court description and turns it into the court writer's structures, then adds the
 * files built from them to the bundle's entries. loadCourtDescription parses the text, checks the
 * dimensions and hands each court to readCourt. Both go through a Fields reader, which gives a
 * substitute value for a faulty entry and keeps only the first fault, so the code reads on and
 * tests the error once at the end. The two functions that add entries do so only after the writer
 * has succeeded, so a failure leaves the caller's list as it was.
 */
#include "CourtSource.h"

#include "OutputFile.h"

#include "base/DataFileList.h"
#include "base/DynamicJson.h"
#include "base/JsonReader.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace tennisdata
{

namespace fs = std::filesystem;

namespace
{

// Reads the entries of one object, keeping the first fault.
class Fields
{
public:
    // Keeps a reference to the object, not a copy, so the parsed tree must outlive this reader.
    // The second argument opens the error message, as in "court entry 3: ...".
    Fields(const JObject& object, std::string where) : Object(object), Where(std::move(where)) {}

    // A missing key and a value of another type both give a null pointer here and so share one
    // message. The range includes both ends, and after a fault the low bound is returned so that
    // later arithmetic still gets a value in range.
    float number(const char* key, float low, float high)
    {
        const auto it = Object.find(key);
        const float* value = it == Object.end() ? nullptr : any_cast<float>(&it->second);
        // The finite test is needed because a NaN is neither below low nor above high and would
        // pass the two comparisons.
        if (!value || !std::isfinite(*value) || *value < low || *value > high)
        {
            fail(std::string("\"") + key + "\" must be a number from " + format(low) + " to " +
                 format(high));
            return low;
        }
        return *value;
    }
    float numberOr(const char* key, float fallback, float low, float high)
    {
        return Object.count(key) ? number(key, low, high) : fallback;
    }
    std::string text(const char* key)
    {
        const auto it = Object.find(key);
        const std::string* value =
            it == Object.end() ? nullptr : any_cast<std::string>(&it->second);
        if (!value)
        {
            fail(std::string("\"") + key + "\" must be text");
            return {};
        }
        return *value;
    }
    // The result has exactly count elements even after a fault, so callers may index it without a
    // check. Only items that are numbers in range are kept, and a shortfall shows that one was
    // bad: [0.2, 1.5, 0.4] read from 0 to 1 keeps two of three and is refused.
    std::vector<float> numbers(const char* key, std::size_t count, float low, float high)
    {
        std::vector<float> out;
        const auto it = Object.find(key);
        const auto* items = it == Object.end() ? nullptr : any_cast<std::vector<any>>(&it->second);
        if (items)
            for (const any& item : *items)
                if (const float* v = any_cast<float>(&item);
                    v && std::isfinite(*v) && *v >= low && *v <= high)
                    out.push_back(*v);
        if (!items || out.size() != items->size() || out.size() != count)
        {
            fail(std::string("\"") + key + "\" must list " + std::to_string(count) +
                 " numbers from " + format(low) + " to " + format(high));
            out.assign(count, low);
        }
        return out;
    }
    // A colour may be left out unless its fallback has a negative red, which marks the key as
    // required. A colour that is present must be three numbers from 0 to 1, whatever the fallback.
    writers::Rgb colour(const char* key, writers::Rgb fallback = {})
    {
        if (!Object.count(key))
        {
            if (fallback.r < 0)
                fail(std::string("\"") + key + "\" is missing");
            return fallback;
        }
        const std::vector<float> c = numbers(key, 3, 0.0f, 1.0f);
        return {c[0], c[1], c[2]};
    }
    // The one getter whose result must be tested: it is null after a fault, and otherwise points
    // into the parsed tree.
    const JObject* object(const char* key)
    {
        const auto it = Object.find(key);
        const JObject* value = it == Object.end() ? nullptr : any_cast<JObject>(&it->second);
        if (!value)
            fail(std::string("\"") + key + "\" must be an object");
        return value;
    }
    // Later faults are dropped, since they may only follow from the substitute value that the
    // first one left behind.
    void fail(const std::string& message)
    {
        if (Error.empty())
            Error = Where + ": " + message;
    }
    const std::string& error() const { return Error; }

private:
    // Writes a bound in its short form, so that 0.01 appears as "0.01" and 200000 as "200000" in a
    // message.
    static std::string format(float v)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", v);
        return text;
    }

    const JObject& Object;
    std::string Where;
    std::string Error;
};

// The asset list's name for a court file: the numbers are those of the
// court files (64 to 84).
std::string assetName(Fields& fields, const JObject& assets, const char* role, bool required)
{
    // A reader of its own gives the message the "assets" prefix; its fault is then passed to the
    // court's reader, which puts the court entry in front. An optional role that is absent gives
    // an empty name without a fault.
    Fields inner(assets, "\"assets\"");
    if (!required && !assets.count(role))
        return {};
    const float index = inner.number(role, 64, 84);
    // The range test alone would let 64.5 through, and the cast below would quietly make it 64.
    if (!inner.error().empty() || std::floor(index) != index)
    {
        fields.fail(inner.error().empty() ? std::string("asset numbers must be whole")
                                          : inner.error());
        return {};
    }
    const char* name = dataFileName(static_cast<int>(index));
    return name ? name : "";
}

// Fills one court from its entry and reports the first fault. On success it also clears error,
// which the calling loop relies on when it tests the string after each court.
bool readCourt(const JObject& object, std::size_t position, writers::CourtLook& look,
               std::string& error)
{
    Fields f(object, "court entry " + std::to_string(position));
    look.index = static_cast<int>(f.number("index", 0, 6));
    look.tag = f.text("tag");
    if (const JObject* assets = f.object("assets"))
    {
        look.inner = assetName(f, *assets, "inner", true);
        look.outer = assetName(f, *assets, "outer", false);
        look.collision = assetName(f, *assets, "collision", true);
    }
    const std::string surface = f.text("surface");
    if (surface == "grass")
        look.surface = writers::CourtSurface::Grass;
    else if (surface == "clay")
        look.surface = writers::CourtSurface::Clay;
    else if (surface == "hard")
        look.surface = writers::CourtSurface::Hard;
    else
        f.fail("\"surface\" must be grass, clay or hard");
    const std::string light = f.text("light");
    if (light == "day")
        look.light = writers::CourtLight::Day;
    else if (light == "evening")
        look.light = writers::CourtLight::Evening;
    else if (light == "night")
        look.light = writers::CourtLight::Night;
    else if (light == "indoor")
        look.light = writers::CourtLight::Indoor;
    else
        f.fail("\"light\" must be day, evening, night or indoor");
    // No valid channel is negative, so this value tells colour() that the key may not be left out.
    const writers::Rgb required{-1, -1, -1};
    look.court = f.colour("court", required);
    look.runoff = f.colour("runoff", required);
    look.lines = f.colour("lines", look.lines);
    look.wall = f.colour("wall", required);
    look.boards = f.colour("boards", required);
    look.stand = f.colour("stand", required);
    look.seats = f.colour("seats", required);
    // The roof falls back to the wall's colour, so the wall must be read first.
    look.roof = f.colour("roof", look.wall);
    look.skyTop = f.colour("skyTop", look.skyTop);
    look.skyHorizon = f.colour("skyHorizon", look.skyHorizon);
    const std::vector<float> sun = f.numbers("sun", 3, -1.0f, 1.0f);
    look.sun = {sun[0], sun[1], sun[2]};
    // A faulty list comes back as three times -1 and fails here too, but the message about the
    // list came first and stays.
    if (look.sun.z <= 0.1f)
        f.fail("\"sun\" must point above the horizon");
    look.capacity = static_cast<int>(f.number("capacity", 0, 200000));
    // Tags name texture files.
    for (char c : look.tag)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            f.fail("\"tag\" must be letters, digits and '_'");
    // The loop above passes an empty tag, having no character to object to.
    if (look.tag.empty())
        f.fail("\"tag\" must not be empty");
    error = f.error();
    return error.empty();
}

} // namespace

// On failure the description may be partly filled, with the courts read before the fault already
// in it, so callers must not use it then.
bool loadCourtDescription(const fs::path& dataDir, writers::CourtDescription& description,
                          std::string& error)
{
    const fs::path path = dataDir / "match" / "courts.json";
    std::vector<std::uint8_t> text;
    if (!writers::readInputFile(path.string(), writers::LargestInputFile, text, error))
        return false;
    JsonReader reader(text.data(), static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX)));
    DynamicJson root;
    root.deserializeFrom(reader);
    // Built by appending: g++ warns falsely on a literal plus a temporary.
    std::string file = "'";
    file += path.string();
    file += "'";
    if (root.failed())
    {
        error = file + ": " + root.error();
        return false;
    }
    Fields top(root, file);
    // Clears what the caller passed in, because the courts are appended below and would otherwise
    // pile up on a second load.
    description = {};
    if (const JObject* dims = top.object("dimensions"))
    {
        Fields f(*dims, file + " \"dimensions\"");
        writers::CourtDimensions& d = description.dimensions;
        d.groundWidth = f.number("groundWidth", 1, 100);
        d.serviceLineDistance = f.number("serviceLineDistance", 1, 50);
        d.singlesWidth = f.number("singlesWidth", 1, 50);
        d.courtLength = f.number("courtLength", 1, 100);
        d.doublesWidth = f.number("doublesWidth", 1, 50);
        d.groundLength = f.number("groundLength", 1, 200);
        d.lineWidth = f.number("lineWidth", 0.01f, 0.2f);
        d.centreMarkLength = f.number("centreMarkLength", 0.01f, 1);
        d.netHeight = f.number("netHeight", 0.1f, 3);
        d.postDistance = f.number("postDistance", 0, 3);
        // The sizes are compared with each other only once each is valid alone. With doublesWidth
        // 11 and postDistance 1 the posts span 13, so groundWidth must be more than 13.
        if (f.error().empty() &&
            !(d.singlesWidth < d.doublesWidth &&
              d.doublesWidth + 2 * d.postDistance < d.groundWidth &&
              d.serviceLineDistance < d.courtLength / 2 && d.courtLength < d.groundLength))
            f.fail("the court must fit: singles inside doubles inside the ground, the service "
                   "lines inside the baselines");
        if (!f.error().empty())
        {
            error = f.error();
            return false;
        }
    }
    const auto it = root.find("courts");
    const auto* courts = it == root.end() ? nullptr : any_cast<std::vector<any>>(&it->second);
    // A fault in "dimensions" being absent is still held by the same reader and wins over this
    // one. Past the error test below, courts is known not to be null.
    if (!courts || courts->size() != 7)
        top.fail("\"courts\" must list the 7 courts");
    if (!top.error().empty())
    {
        error = top.error();
        return false;
    }
    // A court's place in the list must equal its "index". The comparison comes after readCourt has
    // succeeded, so a bad entry reports its own fault and not a wrong index.
    for (std::size_t i = 0; i < courts->size(); ++i)
    {
        const JObject* object = any_cast<JObject>(&(*courts)[i]);
        writers::CourtLook look;
        if (!object)
            error = "court entry " + std::to_string(i) + ": must be an object";
        else if (readCourt(*object, i, look, error) && look.index != static_cast<int>(i))
            error = "court entry " + std::to_string(i) + ": \"index\" must be " + std::to_string(i);
        if (!error.empty())
        {
            error = file + " " + error;
            return false;
        }
        description.courts.push_back(look);
    }
    return true;
}

// Moves the bytes out of the files, which are left without content and should not be used again.
static void appendFiles(std::vector<writers::NamedFile>& files,
                        std::vector<writers::ZipEntry>& entries)
{
    for (writers::NamedFile& file : files)
    {
        writers::ZipEntry entry;
        entry.name = file.name;
        entry.data = std::move(file.bytes);
        entries.push_back(std::move(entry));
    }
}

bool generateCourtContent(const fs::path& dataDir, std::vector<writers::ZipEntry>& entries,
                          std::string& error)
{
    writers::CourtDescription description;
    std::vector<writers::NamedFile> files;
    if (!loadCourtDescription(dataDir, description, error) ||
        !writers::buildPlayfieldFiles(description, files, error))
        return false;
    appendFiles(files, entries);
    return true;
}

bool appendMatchTextures(std::vector<writers::ZipEntry>& entries, std::string& error)
{
    std::vector<writers::NamedFile> files;
    if (!writers::buildMatchTextures(files, error))
        return false;
    appendFiles(files, entries);
    return true;
}

} // namespace tennisdata
