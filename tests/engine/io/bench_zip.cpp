// Reading every entry of a large deflated archive through the engine, next to
// Info-ZIP's unzip doing the same, in one run.
#include "IoFixtures.h"
#include "TestSupport.h"

#include "IFileSystem.h"
#include "IReadFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace irr;

namespace
{

// Writes one archive of deflated entries and times two readers over it: the engine's file system,
// and the unzip command sending its output to /dev/null. Both take the path from archive(), which
// builds the file on the first call and hands back the same object afterwards. Each calls it
// before its timing loop, so the build is not measured. Entry names are shared through
// entryName(), and the entry count and size also give the byte total for unzip.
constexpr int EntryCount = 40;
constexpr std::size_t EntrySize = 2000 * 1024;

// Text with every other block of 32 bytes replaced by noise: deflate keeps
// roughly two thirds of it.
iotest::Bytes entryBytes(unsigned seed)
{
    iotest::Bytes bytes = iotest::sampleBytes(EntrySize, seed);
    // The seeds 100 to 139 give different starting states, because multiplying by an odd number
    // modulo 2^32 maps no two values to one.
    std::uint32_t state = seed * 2654435761u;
    for (std::size_t block = 0; block < EntrySize; block += 64)
        for (std::size_t i = block; i < block + 32 && i < EntrySize; ++i)
        {
            // The noise takes the top byte because the low bits of such a generator repeat after
            // short periods.
            state = state * 1664525u + 1013904223u;
            bytes[i] = static_cast<std::uint8_t>(state >> 24);
        }
    return bytes;
}

std::string entryName(int index)
{
    return "Entry" + std::to_string(index) + ".bin";
}

// About 50 MB of archive, made once per run.
struct Archive
{
    Archive()
    {
        std::vector<writers::ZipEntry> entries;
        // Entries are stored under "bench/" but opened by bare name, which works because the
        // archive is added with paths ignored.
        for (int i = 0; i < EntryCount; ++i)
            entries.push_back(
                {"bench/" + entryName(i), entryBytes(100 + i), writers::ZipMethod::Deflated});
        iotest::writeFile(path(), iotest::makeZip(entries));
    }
    std::string path() const { return dir.file("bench.pak"); }
    testsupport::TempDir dir;
};

const Archive& archive()
{
    static const Archive made;
    return made;
}

void EngineReadsEveryEntry(benchmark::State& state)
{
    const std::string path = archive().path();
    std::vector<u8> buffer(64 * 1024);
    // Counts over all iterations, since SetBytesProcessed expects the total for the run.
    s64 bytes = 0;
    for (auto _ : state)
    {
        io::IFileSystem* fileSystem = io::createFileSystem();
        // A new file system in each iteration keeps opening the archive and reading its directory
        // inside the measured time.
        fileSystem->addZipFileArchive(path.c_str(), true, true);
        for (int i = 0; i < EntryCount; ++i)
        {
            io::IReadFile* file = fileSystem->createAndOpenFile(entryName(i).c_str());
            if (!file)
            {
                state.SkipWithError("an entry did not open");
                // Leaves only the entry loop, so the file system is still dropped below.
                break;
            }
            for (s32 count;
                 (count = file->read(buffer.data(), static_cast<u32>(buffer.size()))) > 0;)
                bytes += count;
            file->drop();
        }
        fileSystem->drop();
    }
    state.SetBytesProcessed(bytes);
    state.counters["archive_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}

void UnzipReadsEveryEntry(benchmark::State& state)
{
    if (!testsupport::haveProgram("unzip"))
    {
        state.SkipWithError("unzip is not installed");
        return;
    }
    const std::string command = "unzip -p '" + archive().path() + "' > /dev/null";
    for (auto _ : state)
        if (testsupport::runCommand(command) != 0)
            state.SkipWithError("unzip failed");
    // The output is discarded, so the total comes from the sizes: 40 entries of 2,048,000 bytes
    // make 81,920,000 per iteration.
    state.SetBytesProcessed(static_cast<s64>(state.iterations()) * EntryCount * EntrySize);
}

// Wall-clock time is needed for a fair comparison, because unzip works in a child process whose
// CPU time is not charged to this one.
BENCHMARK(EngineReadsEveryEntry)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(UnzipReadsEveryEntry)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
