/*
 * Builds repeatable file contents and archives for the file tests, and moves bytes to and from
 * disk or an engine file. Seeded sample bytes fill the zip entries, makeZip packs them, and
 * flipFromAQuarterOn then damages the packed result in place.
 */
#include "IoFixtures.h"

#include "CLogger.h"
#include "IReadFile.h"
#include "os.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

namespace iotest
{

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes sampleBytes(std::size_t size, unsigned seed)
{
    static const char* const words[] = {"serve ", "volley ", "deuce ", "advantage ", "love ",
                                        "set ",   "match ",  "net ",   "baseline ",  "ace "};
    // The standard fixes this generator's sequence, and plain remainders avoid library-dependent
    // distributions, so a seed gives the same bytes everywhere.
    std::mt19937 random(seed);
    Bytes bytes;
    bytes.reserve(size);
    while (bytes.size() < size)
    {
        if (random() % 4 == 0)
            bytes.push_back(static_cast<std::uint8_t>(random()));
        else
            for (const char* c = words[random() % 10]; *c && bytes.size() < size; ++c)
                bytes.push_back(static_cast<std::uint8_t>(*c));
    }
    return bytes;
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed assertion leaves only this helper; the calling test runs on.
    ASSERT_TRUE(out.good()) << path;
}

Bytes readFile(const std::string& path)
{
    // A file that can't be opened yields an empty result, not a failure.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes readRest(irr::io::IReadFile* file)
{
    Bytes bytes;
    std::uint8_t chunk[4096];
    for (;;)
    {
        // Short reads are fine: the loop ends only on a count of zero or less. The file stays the
        // caller's to drop.
        const irr::s32 count = file->read(chunk, sizeof(chunk));
        if (count <= 0)
            return bytes;
        bytes.insert(bytes.end(), chunk, chunk + count);
    }
}

Bytes makeZip(const std::vector<writers::ZipEntry>& entries)
{
    Bytes bytes;
    std::string error;
    EXPECT_TRUE(writers::encodeZip(entries, bytes, error)) << error;
    return bytes;
}

std::vector<writers::ZipEntry> elevenEntries()
{
    // The first entry holds more than a quarter of the archive, as an actor's
    // model does; the other ten are its small tables and textures. Its size
    // puts the next header where the damage below flips its signature.
    std::vector<writers::ZipEntry> entries = {
        {"actor/model.bdae", sampleBytes(6004, 40), writers::ZipMethod::Stored}};
    for (unsigned i = 1; i < 11; ++i)
        entries.push_back({"actor/part" + std::to_string(i) + ".bin",
                           sampleBytes(300 + 500 * (i % 4), 40 + i),
                           i % 3 == 0 ? writers::ZipMethod::Stored : writers::ZipMethod::Deflated});
    return entries;
}

void flipFromAQuarterOn(Bytes& archive)
{
    // Inverting all bits always changes the byte, and a second call restores it. For 100 bytes the
    // flipped offsets are 25, 32 and so on up to 95.
    for (std::size_t at = archive.size() / 4; at < archive.size(); at += 7)
        archive[at] ^= 0xFF;
}

} // namespace iotest
