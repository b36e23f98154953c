// links: game_screens game_ui game_shell engine_core engine_io
// The save record's start-up check and loads over arbitrary file contents.
#include "save/CareerRules.h"
#include "save/record.h"
#include "screens/ShowMatch.h"

#include "fuzzMemoryFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

// One folder for the whole run, in memory where the system allows. A folder
// made and removed for each input cost more than the input itself: removing
// a folder waits for the file system's journal.
static const std::string& saveFolder()
{
    return fuzzScratchFolder("fuzz_save");
}

// The start-up check reports each file on standard output; millions of
// inputs would bury the fuzzer's own report.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = saveFolder() + "/tennis_iphone_record.sav";
    // What the last input set aside; a new file rather than a truncated one,
    // which the file system would write back to disk first.
    ::unlink((path + ".bad").c_str());
    ::unlink(path.c_str());
    record& saved = record::getInstance();
    saved.setFilePath(path);
    saved.setSyncToDisk(false);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    saved.inititalize();
    record::gameSetting header;
    if (!saved.load(header))
        __builtin_trap();
    if (header.curUserId < -1 || header.curUserId >= record::MAX_USER_NUM)
        __builtin_trap();
    for (int slot = 0; slot < record::MAX_USER_NUM; ++slot)
    {
        record::userSetting block;
        if (saved.load(slot, block) && (block.slot != slot || block.name[15] != 0))
            __builtin_trap();
    }
    saved.initDataByGameSetting();
    // What a profile brings back is what the career screens index with.
    if (saved.initDataByUserSetting() >= 0 && !tour::careerIsSound(gameCareer()))
        __builtin_trap();
    saved.getCurProfileNums();
    record::userSetting current;
    if (saved.load(-1, current))
        for (int mode = 1; mode >= 0; --mode)
        {
            saved.loadShowMatch(mode);
            if (!draw::isSound(gameCareer()))
                __builtin_trap();
            const int opponent =
                ShowMatch::GetOpponent(ShowMatch::Match_Tree_Level, ShowMatch::OurPlayerIndex);
            if (opponent < 0 || opponent >= ShowMatch::kDrawPlayers)
                __builtin_trap();
            for (int state = 0; state < 3; ++state)
                ShowMatch::bracketClip(state);
        }
    saved.loadShowMatch(0);
    saved.incPlayerRank(true, 3, true);
    return 0;
}
