/*
 * Reads the data folder's sources for the generators, passing failures back as false plus a
 * message. The JSON walk loads the whole file through the text reader, parses it, and hands the
 * objects of one list in file order to a callback, which picks out fields with the two fallback
 * lookups. Nothing is kept between calls.
 */
#include "BundleSource.h"

#include "InputFile.h"
#include "JsonText.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tennisdata
{

namespace fs = std::filesystem;

bool readText(const fs::path& path, std::string& text, std::string& error)
{
    // A FIFO among the sources blocked the stream's open for ever.
    std::vector<std::uint8_t> bytes;
    if (!readInputFile(path.string(), bytes, error))
        return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

std::vector<fs::path> filesEnding(const fs::path& folder, const std::string& suffix)
{
    std::vector<fs::path> files;
    std::error_code ec;
    // The error_code forms don't throw: a folder that can't be opened gives an empty list, and a
    // failed step ends the walk with the files found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string name = it->path().filename().string();
        // The size test comes first so that the subtraction below can't wrap; with suffix ".json",
        // "a.json" passes and a bare ".json" doesn't.
        if (it->is_regular_file(ec) && name.size() > suffix.size() && name[0] != '.' &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            files.push_back(it->path());
    }
    // Directory iteration has no specified order, so sorting keeps the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

float numberOr(const JObject& object, const char* key, float fallback)
{
    const auto it = object.find(key);
    const float* value = it == object.end() ? nullptr : any_cast<float>(&it->second);
    return value != nullptr && std::isfinite(*value) ? *value : fallback;
}

std::string textOr(const JObject& object, const char* key, const std::string& fallback)
{
    const auto it = object.find(key);
    const std::string* value = it == object.end() ? nullptr : any_cast<std::string>(&it->second);
    return value != nullptr ? *value : fallback;
}

bool forEachListedObject(const fs::path& path, const char* key, const char* noun,
                         const std::function<bool(const JObject&)>& visit, std::string& error)
{
    std::error_code ec;
    if (!fs::exists(path, ec))
        return true;
    std::string text;
    if (!readText(path, text, error))
        return false;
    DynamicJson root;
    if (!parseJsonText(text, root, path.string(), error))
        return false;
    // Named once: a literal joined to a temporary string draws GCC 12's
    // -Wrestrict false positive.
    const std::string name = path.string();
    // The list points into root, which must outlive the loop.
    const auto* list = any_cast<std::vector<any>>(&root.getValue(key));
    if (list == nullptr)
    {
        error = "'" + name + "' needs a \"" + key + "\" list";
        return false;
    }
    for (const any& item : *list)
    {
        const JObject* object = any_cast<JObject>(&item);
        if (object == nullptr)
        {
            error = "'" + name + "': every " + noun + " must be an object";
            return false;
        }
        // The visitor sets error itself; objects already visited aren't undone.
        if (!visit(*object))
            return false;
    }
    return true;
}

} // namespace tennisdata
