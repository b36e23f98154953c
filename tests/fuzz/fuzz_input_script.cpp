// links: platform
// The input script parser on arbitrary text.
#include "platform/InputScript.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::InputScript script;
    std::string error;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (platform::parseInputScript(text, script, error))
    {
        for (const platform::ScriptEntry& entry : script.entries)
            if (entry.time < 0 || entry.line == 0)
                __builtin_trap();
    }
    else if (error.empty())
    {
        __builtin_trap();
    }
    return 0;
}
