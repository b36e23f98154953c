// Loading a 20 MB binary scene file of about 200,000 pointer slots through
// the cache (read, relocate, post-load checks and steps) against reading the
// same bytes into memory, the floor any load stands on.
#include "BdaeWriter.h"
#include "CResFileManager.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "IrrlichtDevice.h"
#include "OutputFile.h"
#include "TestSupport.h"
#include "os.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace irr;

namespace
{

// 40,000 nodes of five slots each (three texts, a property record and its
// text), with 400-byte property texts to bring the file to 20 MB.
struct LargeFile
{
    LargeFile()
    {
        writers::BdaeScene scene;
        writers::BdaeVisualScene visual{"vs", "Large", {}};
        const std::string padding(400, 'p');
        for (int i = 0; i < 40000; ++i)
        {
            writers::BdaeNode node;
            node.id = "node" + std::to_string(i);
            node.name = node.id;
            node.scopeId = "scope";
            node.userProperty = padding;
            visual.nodes.push_back(std::move(node));
        }
        scene.visualScenes.push_back(std::move(visual));
        scene.sceneInstances.push_back({6, "#vs"});
        const std::vector<std::uint8_t> bytes = writers::encodeBdae(scene);
        Size = bytes.size();
        Slots = bytes[16] | bytes[17] << 8 | bytes[18] << 16 | bytes[19] << 24;
        std::string error;
        writers::writeOutputFile(Dir.file("large.bdae"), bytes, error);

        SIrrlichtCreationParameters params;
        params.DriverType = video::EDT_NULL;
        Device = createDeviceEx(params);
        os::Printer::setLogLevel(ELL_ERROR);
        Device->getFileSystem()->changeWorkingDirectoryTo(Dir.path().c_str());
    }
    ~LargeFile() { Device->drop(); }

    testsupport::TempDir Dir;
    IrrlichtDevice* Device = nullptr;
    std::size_t Size = 0;
    u32 Slots = 0;
};

LargeFile& largeFile()
{
    static LargeFile file;
    return file;
}

void report(benchmark::State& state, const LargeFile& file)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.Size));
    state.counters["slots"] = file.Slots;
    state.counters["MB"] = static_cast<double>(file.Size) / (1 << 20);
}

void BM_ReadBytes(benchmark::State& state)
{
    LargeFile& file = largeFile();
    for (auto _ : state)
    {
        // Fresh memory each time, as a load needs.
        std::unique_ptr<u8[]> buffer(new u8[file.Size]);
        io::IReadFile* read = file.Device->getFileSystem()->createAndOpenFile("large.bdae");
        benchmark::DoNotOptimize(read->read(buffer.get(), static_cast<u32>(file.Size)));
        read->drop();
        benchmark::ClobberMemory();
    }
    report(state, file);
}
BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond);

void BM_LoadRelocatePostLoad(benchmark::State& state)
{
    LargeFile& file = largeFile();
    collada::CResFileManager* cache = collada::CResFileManager::s_Inst;
    for (auto _ : state)
    {
        if (!cache->get("large.bdae", true))
            state.SkipWithError("the file did not load");
        cache->unload("large.bdae", true);
    }
    report(state, file);
}
BENCHMARK(BM_LoadRelocatePostLoad)->Unit(benchmark::kMillisecond);

} // namespace
