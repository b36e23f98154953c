// Helpers for the XML writer and attribute-set tests: an in-memory write
// file, UTF-16 decoding, and a check of the output by xmllint.
#pragma once

#include "IWriteFile.h"
#include "IoFixtures.h"
#include "TestSupport.h"
#include "irrMemory.h"

#include <string>

namespace attrtest
{

// Keeps every byte written to it; a limit makes later writes come up short.
class MemoryWriteFile : public irr::io::IWriteFile
{
public:
    explicit MemoryWriteFile(std::size_t limit = static_cast<std::size_t>(-1)) : Limit(limit) {}

    irr::s32 write(const void* buffer, irr::u32 sizeToWrite) override
    {
        const auto* bytes = static_cast<const irr::u8*>(buffer);
        irr::u32 written = 0;
        for (; written < sizeToWrite && Bytes.size() < Limit; ++written)
            Bytes.push_back(bytes[written]);
        return static_cast<irr::s32>(written);
    }
    bool seek(irr::s32, bool) override { return false; }
    irr::s32 getPos() override { return static_cast<irr::s32>(Bytes.size()); }
    const irr::c8* getFileName() override { return "memory.xml"; }

    iotest::Bytes Bytes;

private:
    std::size_t Limit;
};

// The text of UTF-16 little-endian bytes after their byte-order mark; pairs
// of surrogates become one character.
inline std::wstring decodeUtf16(const iotest::Bytes& bytes)
{
    std::wstring text;
    std::size_t i = 0;
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        i = 2;
    for (; i + 1 < bytes.size(); i += 2)
    {
        const unsigned unit = bytes[i] | (bytes[i + 1] << 8);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size())
        {
            const unsigned low = bytes[i + 2] | (bytes[i + 3] << 8);
            text += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            i += 2;
            continue;
        }
        text += static_cast<wchar_t>(unit);
    }
    return text;
}

// Whether xmllint (package libxml2-utils) finds the bytes well-formed.
inline bool wellFormed(const iotest::Bytes& bytes)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("out.xml");
    iotest::writeFile(path, bytes);
    return testsupport::runCommand("xmllint --noout '" + path + "' 2>/dev/null") == 0;
}

} // namespace attrtest
