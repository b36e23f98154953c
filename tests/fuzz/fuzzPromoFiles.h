// For the promotion module's fuzz targets: a fresh resource folder and
// writable folder, and the bytes put there under a file name.
#pragma once

#include "base/ShellGlobals.h"
#include "promo/ZEL.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

inline const std::string& fuzzPromoFolder()
{
    static const std::string folder = []
    {
        char name[] = "/tmp/fuzz-promo-XXXXXX";
        if (::mkdtemp(name) == nullptr)
            std::abort();
        std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s", name);
        ::setenv("TENNIS_DATA_HOME", (std::string(name) + "/").c_str(), 1);
        return std::string(name);
    }();
    return folder;
}

// The path of the file written.
inline std::string fuzzPromoFile(const char* name, const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzPromoFolder() + "/" + name;
    // A new file each time: truncating the old one made the file system
    // write it back to disk at every input.
    ::unlink(path.c_str());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
    return path;
}

// The module of language 0 with the codes "EN" and "DE", made once.
inline ZEL& fuzzPromoModule()
{
    static ZEL* zel = []
    {
        fuzzPromoFolder();
        std::strcpy(ZEL::s_zelDataGame, "TEST");
        std::strcpy(ZEL::s_zelDataLang, "EN");
        std::strcpy(ZEL::s_zelDataLocale, "DE");
        return new ZEL(nullptr, nullptr, nullptr, 0);
    }();
    return *zel;
}
