// Plain, memory and window read files: positions, limits and buffers.
#include "IoFixtures.h"
#include "TestSupport.h"

#include "IReadFile.h"
#include "irrMemory.h"

#include <gtest/gtest.h>

using namespace irr;
using iotest::Bytes;

namespace
{

// An empty name, a missing file and a folder give null, whereas an empty file opens with size 0.
// The rest follows the position through one file of five bytes.
TEST(ReadFile, PlainFilesOpenOnlyWhenTheyExistAsFiles)
{
    testsupport::TempDir dir;
    iotest::writeFile(dir.file("empty.bin"), {});
    iotest::writeFile(dir.file("five.bin"), iotest::bytesOf("abcde"));

    EXPECT_EQ(io::createReadFile(""), nullptr);
    EXPECT_EQ(io::createReadFile(dir.file("missing.bin").c_str()), nullptr);
    EXPECT_EQ(io::createReadFile(dir.path().c_str()), nullptr) << "a folder is not a file";

    io::IReadFile* empty = io::createReadFile(dir.file("empty.bin").c_str());
    ASSERT_NE(empty, nullptr);
    char byte = 0;
    EXPECT_EQ(empty->getSize(), 0);
    EXPECT_EQ(empty->read(&byte, 1), 0);
    empty->drop();

    io::IReadFile* file = io::createReadFile(dir.file("five.bin").c_str());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getSize(), 5);
    EXPECT_EQ(std::string(file->getFileName()), dir.file("five.bin"));
    EXPECT_TRUE(file->seek(3));
    char two[2] = {};
    // From position 3 of 5 two bytes remain, so a request for 5 returns 2 and leaves the position
    // at the end, 5. The relative seek of -4 then leads to 1.
    EXPECT_EQ(file->read(two, 5), 2);
    EXPECT_EQ(std::string(two, 2), "de");
    EXPECT_EQ(file->getPos(), 5);
    EXPECT_TRUE(file->seek(-4, true));
    EXPECT_EQ(file->getPos(), 1);
    EXPECT_EQ(file->getBuffer(nullptr), nullptr);
    EXPECT_FALSE(file->isAllInMemory());
    // The 7 is a marker: a plain file offers no external buffer and must leave the caller's size
    // as it was.
    s32 size = 7;
    EXPECT_EQ(file->getExternalBuffer("other.bin", &size), nullptr);
    EXPECT_EQ(size, 7);
    file->drop();
}

// One row of the table below. The rows run on the same file, so `positionAfter` of one row is the
// starting point of the next.
struct MemoryStep
{
    const char* what;
    enum
    {
        Read,
        SeekAbsolute,
        SeekRelative
    } operation;
    // The number of bytes to ask for in a read, or the target or signed offset of a seek.
    s32 amount;
    s32 result; // bytes read, or 1/0 for a seek
    s32 positionAfter;
};

TEST(MemoryReadFile, ReadsAndSeeksStayInsideTheBuffer)
{
    // The order matters, since each row starts where the last one ended. Reading 5 at 8 of 10
    // gives 2 bytes; position 10 is allowed but 11 is not; -6 from 10 leads to 4, and -5 from
    // there would give -1 and is refused. A refused seek leaves the position alone.
    const MemoryStep steps[] = {
        {"seek to 8", MemoryStep::SeekAbsolute, 8, 1, 8},
        {"read past the end", MemoryStep::Read, 5, 2, 10},
        {"read at the end", MemoryStep::Read, 1, 0, 10},
        {"seek to the length", MemoryStep::SeekAbsolute, 10, 1, 10},
        {"seek past the length", MemoryStep::SeekAbsolute, 11, 0, 10},
        {"relative seek past the length", MemoryStep::SeekRelative, 1, 0, 10},
        {"relative seek back", MemoryStep::SeekRelative, -6, 1, 4},
        {"relative seek before the start", MemoryStep::SeekRelative, -5, 0, 4},
        {"negative absolute seek", MemoryStep::SeekAbsolute, -1, 0, 4},
    };
    const Bytes bytes = iotest::bytesOf("0123456789");
    io::IReadFile* file = io::createMemoryReadFile(bytes.data(), 10, "memory", false);
    for (const MemoryStep& step : steps)
    {
        // Sixteen bytes are more than the largest read in the table, 5, so a read that ran past
        // the file's end would still fit here.
        char buffer[16] = {};
        s32 result = 0;
        if (step.operation == MemoryStep::Read)
            result = file->read(buffer, static_cast<u32>(step.amount));
        else
            result = file->seek(step.amount, step.operation == MemoryStep::SeekRelative) ? 1 : 0;
        EXPECT_EQ(result, step.result) << step.what;
        EXPECT_EQ(file->getPos(), step.positionAfter) << step.what;
    }
    file->drop();
}

TEST(MemoryReadFile, HandsOutItsWholeBufferInPlace)
{
    Bytes bytes = iotest::bytesOf("0123456789");
    io::IReadFile* file = io::createMemoryReadFile(bytes.data(), 10, "memory", false);
    file->seek(4);
    s32 position = -1;
    // The pointer is the start of the buffer, not the current position; the position 4 comes back
    // separately through the argument, which may be null.
    EXPECT_EQ(file->getBuffer(&position), bytes.data());
    EXPECT_EQ(position, 4);
    EXPECT_EQ(file->getBuffer(nullptr), bytes.data());
    EXPECT_TRUE(file->isAllInMemory());
    EXPECT_EQ(std::string(file->getFileName()), "memory");
    file->drop();
    EXPECT_EQ(bytes[0], '0') << "without the delete flag the buffer stays the caller's";
}

// With the true flag the file takes over the array and frees it when its last reference goes, so
// the test must not delete it.
TEST(MemoryReadFile, OwnsItsBufferOnlyWithTheDeleteFlag)
{
    // Leak and double-free checks of the sanitizers do the asserting here.
    u8* owned = new (EMH_DEFAULT) u8[4]{1, 2, 3, 4};
    io::IReadFile* file = io::createMemoryReadFile(owned, 4, "owned", true);
    // The extra reference raises the count to 2, the next drop brings it back to 1, and the read
    // between the drops shows that the buffer is not freed early.
    file->grab();
    file->drop();
    u8 first = 0;
    EXPECT_EQ(file->read(&first, 1), 1) << "the buffer lives while a reference remains";
    EXPECT_EQ(first, 1);
    file->drop();
}

// All windows lie on one base file of 2000 sample bytes, and `bytes` serves as the reference for
// what they should return. The base doesn't own that buffer, so `bytes` must outlive it;
// `TearDown` drops the base while the members still exist.
class LimitReadFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bytes = iotest::sampleBytes(2000, 3);
        base =
            io::createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), "base", false);
    }
    void TearDown() override { base->drop(); }

    io::IReadFile* windowAt(s32 start, s32 size)
    {
        // A window begins where the base stands when it is created, so the seek has to come first.
        // The size is passed on without a check against the base.
        base->seek(start);
        return io::createLimitReadFile("window", base, size);
    }

    Bytes bytes;
    io::IReadFile* base = nullptr;
};

// An absolute seek to 101 of 100 is refused and changes nothing, while a relative one from 50 by
// 80 is cut from 130 to 100. A read of 150 from position 50 returns the 50 bytes left, which are
// bytes 1050 to 1099 of the base.
TEST_F(LimitReadFileTest, KeepsReadsAndSeeksInsideItsWindow)
{
    io::IReadFile* window = windowAt(1000, 100);
    EXPECT_EQ(window->getPos(), 0);
    EXPECT_EQ(window->getSize(), 100);
    EXPECT_EQ(std::string(window->getFileName()), "window");
    EXPECT_TRUE(window->seek(100));
    EXPECT_EQ(window->getPos(), 100);
    EXPECT_FALSE(window->seek(101));
    EXPECT_EQ(window->getPos(), 100);
    EXPECT_TRUE(window->seek(50));
    u8 buffer[150];
    EXPECT_EQ(window->read(buffer, 150), 50);
    EXPECT_EQ(Bytes(buffer, buffer + 50), Bytes(bytes.begin() + 1050, bytes.begin() + 1100));
    EXPECT_TRUE(window->seek(50));
    EXPECT_TRUE(window->seek(80, true));
    EXPECT_EQ(window->getPos(), 100) << "a relative seek stops at the window's end";
    EXPECT_EQ(window->read(buffer, 1), 0);
    EXPECT_EQ(window->getBuffer(nullptr), nullptr);
    EXPECT_FALSE(window->isAllInMemory());
    window->drop();
}

// Each window must keep its own position and set the base before it reads, because the other
// window and the test move the base in between. Forty turns of 7 bytes make 280, less than the
// window's 300, so no read comes up short.
TEST_F(LimitReadFileTest, WindowsOnOneFileReadInterleavedWithoutSeeking)
{
    io::IReadFile* first = windowAt(100, 300);
    io::IReadFile* second = windowAt(1200, 300);
    Bytes fromFirst;
    Bytes fromSecond;
    u8 chunk[7];
    for (int turn = 0; turn < 40; ++turn)
    {
        s32 count = first->read(chunk, sizeof(chunk));
        fromFirst.insert(fromFirst.end(), chunk, chunk + count);
        base->seek(0); // the shared file moves under both windows
        count = second->read(chunk, sizeof(chunk));
        fromSecond.insert(fromSecond.end(), chunk, chunk + count);
    }
    EXPECT_EQ(fromFirst, Bytes(bytes.begin() + 100, bytes.begin() + 380));
    EXPECT_EQ(fromSecond, Bytes(bytes.begin() + 1200, bytes.begin() + 1480));
    EXPECT_EQ(first->getPos(), 280);
    first->drop();
    second->drop();
}

// The window starts at 1900 and claims 500 bytes, but the base ends at 2000. `getSize` still
// reports the claimed 500 while reading yields 100, so the returned count tells how much there
// was, not the size.
TEST_F(LimitReadFileTest, ReadsWhatATruncatedFileHolds)
{
    io::IReadFile* window = windowAt(1900, 500);
    EXPECT_EQ(window->getSize(), 500);
    EXPECT_EQ(iotest::readRest(window).size(), 100u);
    window->drop();
}

} // namespace
