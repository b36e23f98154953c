// links: game_promo
// The text table "strings.bar" and the resource library under it, read
// from arbitrary bytes for every language.
#include "promo/ZELResLib.h"
#include "promo/ZELcStr.h"

#include "fuzzPromoFiles.h"
#include "fuzzQuietOutput.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzPromoFile("strings.bar", data, size);
    ZELcStr::AllocStringBuffers();
    for (int language = 0; language < ZELcStr::kLanguageCount; ++language)
        if (ZELcStr::LoadTexts(language))
            for (int text = 0; text < ZELcStr::kTextCount; ++text)
                ZELcStr::GetNSString(text);
    if (ZELResLib* library = ZELResLib::Open(path.c_str()))
    {
        std::vector<std::uint8_t> bytes;
        for (int entry = 0; entry < library->entryCount() && entry < 64; entry += 1 + entry % 3)
            library->ReadFile(bytes, entry);
        ZELResLib::Close(library);
    }
    ZELcStr::Free();
    return 0;
}
