/*
 * Parses JSON text into a tree and words any failure for the user. The size is tested before the
 * cast to int, and without a source name a parse error is passed on just as the reader gave it.
 */
#include "JsonText.h"

#include "base/JsonReader.h"

#include <climits>

namespace tennisdata
{

bool parseJsonText(std::string_view text, DynamicJson& root, const std::string& source,
                   std::string& error)
{
    const std::string named = source.empty() ? std::string("the description") : "'" + source + "'";
    if (text.size() > static_cast<std::size_t>(INT_MAX))
    {
        error = named + " is too large";
        return false;
    }
    JsonReader reader(text.data(), static_cast<int>(text.size()));
    root.deserializeFrom(reader);
    if (root.failed())
    {
        error = source.empty() ? root.error() : named + ": " + root.error();
        return false;
    }
    return true;
}

} // namespace tennisdata
