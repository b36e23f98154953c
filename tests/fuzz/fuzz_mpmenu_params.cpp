// links: game_mpmenu
// A peer's match parameter text, as a session row and the session screen
// read it: the eight fields, the values the menu refuses, the format and
// level texts, the text sent back, and a name cut to a row's buffer.
#include "mpmenu/MenuTables.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int* read = mpmenu::parseParam(text.c_str());
    int params[mpmenu::PARAM_COUNT];
    std::memcpy(params, read, sizeof params);
    mpmenu::sanitizePeerParams(params);
    const std::string format = mpmenu::formatText(params);
    if (format.size() > 8)
        __builtin_trap();
    const int court = params[mpmenu::PARAM_COURT];
    if (court >= 0 && (mpmenu::CourtTextID[court] < 0 || mpmenu::frame_id[court] < 0))
        __builtin_trap();
    (void)mpmenu::hostLevel(params[mpmenu::PARAM_HOST_SCORE]);
    const std::string sent = mpmenu::GenParam(params);
    const int* back = mpmenu::parseParam(sent.c_str());
    for (int i = 0; i < mpmenu::PARAM_COUNT; ++i)
        if (back[i] != params[i])
            __builtin_trap();
    char name[25];
    mpmenu::copyWholeChars(name, sizeof name, text.c_str());
    if (std::strlen(name) > 24)
        __builtin_trap();
    (void)mpmenu::getCountry(text.c_str());
    return 0;
}
