/*
 * Checks how res::File turns a binary scene file into an image with usable pointers, and how it
 * refuses damaged ones. Most tests build a small file with BdaeBuilder, may overwrite single
 * words, run Init() and read the result back by offset. Loading through a reader cuts the
 * relocation table out, so the builder's offsets hold; loading in place keeps the table, so
 * offsets behind it are larger by its size. The last test has a Python script read the writer's
 * bytes independently.
 */
#include "BdaeFixtures.h"

#include <cstdio>
#include <fstream>

using namespace irr;
using bdaetest::BytesReader;
using writers::BdaeBuilder;

namespace
{

u32 wordAt(const std::vector<u8>& bytes, u32 at)
{
    // Copying the bytes works at any offset, while reading through a u32 pointer would need an
    // aligned address.
    u32 value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

void putWord(std::vector<u8>& bytes, u32 at, u32 value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

// A builder with one extra record of four slots after the root.
struct Fixture
{
    // The builder must be declared before record: members are initialised in order of declaration,
    // and record calls reserve() on it.
    BdaeBuilder builder;
    BdaeBuilder::Ref record = builder.reserve(16);
};

// Gives Init()'s result, 0 for success and 1 for a refused file. The reader ends with this call
// while file lives on.
int relocate(const std::vector<u8>& bytes, res::File& file)
{
    BytesReader reader(bytes);
    return file.Init(&reader);
}

TEST(Relocation, WriterFileRelocatesToImageOffsets)
{
    Fixture f;
    f.builder.setText(f.record, "text");
    const std::vector<u8> bytes = f.builder.finish();
    // The word at offset 16 counts the table's entries. There is one more than the builder's slots
    // because entry 0 is for the table's own slot at offset 20.
    const u32 count = wordAt(bytes, 16);
    ASSERT_EQ(count, f.builder.slots().size() + 1);

    res::File file;
    ASSERT_EQ(relocate(bytes, file), 0);
    EXPECT_TRUE(file.succeeded());
    // Each entry takes 4 bytes, and the whole table is gone from the image.
    EXPECT_EQ(file.getSize(), bytes.size() - 4 * count);
    EXPECT_EQ(file.getImage()[7] & 0x80, 0x80); // relocated flag
    u32 root;
    ASSERT_TRUE(file.root(root));
    // With the table cut out, the root directly follows the 32-byte header.
    EXPECT_EQ(root, 32u);
    EXPECT_STREQ(file.text(root), "0,0,0,215");
    EXPECT_STREQ(file.text(f.record), "text");
    // The table slot is never patched through entry 0.
    EXPECT_EQ(file.word(20), 32u);
    EXPECT_FALSE(file.isPointer(20));
    // A second relocation of the same handle changes nothing.
    const std::vector<u8> once(file.getImage(), file.getImage() + file.getSize());
    EXPECT_EQ(file.Init(), 0);
    EXPECT_EQ(std::vector<u8>(file.getImage(), file.getImage() + file.getSize()), once);
}

TEST(Relocation, ListedZeroPointsAtTheStartAndUnlistedZeroIsNull)
{
    Fixture f;
    f.builder.setPointer(f.record, 0);      // listed, holding 0
    f.builder.setPointer(f.record + 4, 12); // listed, into the header: below the table's end
    // record + 8 is left 0 and unlisted
    const std::vector<u8> bytes = f.builder.finish();
    res::File file;
    ASSERT_EQ(relocate(bytes, file), 0);
    // The starting value 99 shows that pointer() really stored the 0.
    u32 target = 99;
    ASSERT_TRUE(file.pointer(f.record, target));
    EXPECT_EQ(target, 0u);
    ASSERT_TRUE(file.pointer(f.record + 4, target));
    EXPECT_EQ(target, 12u); // not moved by the table's size
    EXPECT_FALSE(file.pointer(f.record + 8, target));
    EXPECT_EQ(file.text(f.record + 8), nullptr);
}

TEST(Relocation, InPlaceImageKeepsOffsetsAndRelocatesOnceMore)
{
    Fixture f;
    f.builder.setText(f.record, "in place");
    std::vector<u8> bytes = f.builder.finish();
    const u32 count = wordAt(bytes, 16);
    // The table stays in memory here, so the builder's offset needs its size added: with 4 entries
    // the slot is 16 bytes further on.
    const u32 slotInFile = f.record + 4 * count;
    res::File file;
    // Init() works on this very memory, so bytes must outlive the handle and must not be resized.
    file.setInPlaceImage(bytes.data(), static_cast<u32>(bytes.size()));
    ASSERT_EQ(file.Init(), 0);
    u32 target;
    ASSERT_TRUE(file.pointer(slotInFile, target));
    EXPECT_STREQ(file.text(slotInFile), "in place");
    const std::vector<u8> once = bytes;
    // The same memory loaded again carries the flag: marked, not changed.
    res::File again;
    again.setInPlaceImage(bytes.data(), static_cast<u32>(bytes.size()));
    EXPECT_EQ(again.Init(), 0);
    EXPECT_EQ(bytes, once);
    EXPECT_STREQ(again.text(slotInFile), "in place");
}

TEST(Relocation, OtherTagIsRefused)
{
    Fixture f;
    std::vector<u8> bytes = f.builder.finish();
    std::memcpy(bytes.data(), "BREZ", 4);
    res::File file;
    EXPECT_EQ(relocate(bytes, file), 1);
    EXPECT_FALSE(file.succeeded());
    res::File inPlace;
    inPlace.setInPlaceImage(bytes.data(), static_cast<u32>(bytes.size()));
    // In place, another tag gives -1, not the 1 that the reader path returns.
    EXPECT_EQ(inPlace.Init(), -1);
    EXPECT_EQ(bytes[7], 0); // nothing changed
}

// Damaged files: each is refused with a log line, never read past its end.
TEST(Relocation, DamagedTablesAreRefused)
{
    Fixture f;
    f.builder.setText(f.record, "a");
    const std::vector<u8> good = f.builder.finish();
    const u32 count = wordAt(good, 16);
    // Entry i is at 32 + 4 * i, so with 5 entries the last is at 48.
    const u32 lastEntry = 32 + 4 * (count - 1);
    const u32 size = static_cast<u32>(good.size());
    struct Case
    {
        const char* name;
        void (*damage)(std::vector<u8>&, u32 lastEntry, u32 size);
    };
    // Each case damages one thing in a good file. A count of size / 4 needs as many bytes as the
    // whole file, which is too many by the 32 of the header. Offset 36 is the place of entry 1,
    // inside the table. The lambdas capture nothing, as they must to become plain function
    // pointers, so the offsets are passed in.
    const Case cases[] = {
        {"count beyond the file", [](std::vector<u8>& b, u32, u32 s) { putWord(b, 16, s / 4); }},
        {"huge count", [](std::vector<u8>& b, u32, u32) { putWord(b, 16, 0xFFFFFFF0u); }},
        {"entry past the end", [](std::vector<u8>& b, u32 e, u32 s) { putWord(b, e, s); }},
        {"negative entry", [](std::vector<u8>& b, u32 e, u32) { putWord(b, e, 0x80000000u); }},
        {"misaligned entry",
         [](std::vector<u8>& b, u32 e, u32) { putWord(b, e, wordAt(b, e) + 1); }},
        {"entry inside the table", [](std::vector<u8>& b, u32 e, u32) { putWord(b, e, 36); }},
        {"slot listed twice",
         [](std::vector<u8>& b, u32 e, u32) { putWord(b, e, wordAt(b, e - 4)); }},
        {"pointer past the end",
         [](std::vector<u8>& b, u32 e, u32 s) { putWord(b, wordAt(b, e), s + 100); }},
        {"pointer into the table",
         [](std::vector<u8>& b, u32 e, u32) { putWord(b, wordAt(b, e), 36); }},
        {"table not after the header", [](std::vector<u8>& b, u32, u32) { putWord(b, 8, 36); }},
        {"marked relocated", [](std::vector<u8>& b, u32, u32) { b[7] = 0x80; }},
        {"shorter than the header", [](std::vector<u8>& b, u32, u32) { b.resize(20); }},
        {"shorter than its table", [](std::vector<u8>& b, u32, u32) { b.resize(40); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<u8> bytes = good;
        c.damage(bytes, lastEntry, size);
        // A new capture for each case keeps an earlier refusal from satisfying the check.
        LogCapture log;
        res::File file;
        EXPECT_EQ(relocate(bytes, file), 1);
        EXPECT_FALSE(file.succeeded());
        EXPECT_TRUE(log.contains("Binary scene file refused", ELL_ERROR));
    }
}

TEST(Relocation, ArraysAndTextsMustEndInsideTheImage)
{
    Fixture f;
    f.builder.setU32(f.record, 3);
    f.builder.setPointer(f.record + 4, f.record + 8); // 3 records of 8 bytes from record + 8
    const BdaeBuilder::Ref text = f.builder.reserve(4);
    f.builder.setU32(text, 0x41414141); // "AAAA" and then the file's end: no zero
    f.builder.setPointer(f.record + 12, text);
    res::File file;
    ASSERT_EQ(relocate(f.builder.finish(), file), 0);
    // The count of 3 at record is multiplied by the element size: 12 bytes fit behind the
    // pointer's target, 24 do not.
    EXPECT_TRUE(file.array(f.record, 4).Valid);
    EXPECT_FALSE(file.array(f.record, 8).Valid) << "24 bytes do not fit";
    // The count itself could still be read here, but the pointer after it would be past the end.
    EXPECT_FALSE(file.array(file.getSize() - 4, 4).Valid);
    EXPECT_EQ(file.text(f.record + 12), nullptr);
    // A word starting 2 bytes before the end reaches past it and reads as 0.
    EXPECT_EQ(file.word(file.getSize() - 2), 0u);
}

// An independent reading of the writer's output with Python's struct module.
TEST(Relocation, WriterLayoutReadByPython)
{
    if (!testsupport::haveProgram("python3"))
        GTEST_SKIP() << "no python3";
    writers::BdaeScene scene = bdaetest::sceneOf({});
    scene.cameras.push_back({"cam", false, 60.0f, 1.5f, ""});
    const std::vector<u8> bytes = writers::encodeBdae(scene);
    testsupport::TempDir dir;
    const std::string path = dir.file("layout.bdae");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before Python opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const std::string script = dir.file("check.py");
    // In the script, '<' means little-endian without padding, so the header format covers 4 + 2 +
    // 2 + 6 * 4 = 32 bytes. The offsets checked are those of the file as written, with the table
    // still in it.
    std::ofstream(script) << R"(import struct, sys
d = open(sys.argv[1], 'rb').read()
tag, _, flags, table, _, count, tslot, _, rslot = struct.unpack_from('<4sHHIIIIII', d, 0)
assert tag == b'BRES' and flags == 0 and table == 32 and tslot == 32, 'header'
entries = struct.unpack_from('<%dI' % count, d, 32)
assert entries[0] == 20, 'entry 0'
assert 28 in entries, 'root slot listed'
for e in entries[1:]:
    assert e % 4 == 0 and e + 4 <= len(d) and not (32 <= e < 32 + 4 * count), 'slot %d' % e
    v, = struct.unpack_from('<I', d, e)
    assert v <= len(d) and not (32 <= v < 32 + 4 * count), 'value at %d' % e
def text(at):
    p, = struct.unpack_from('<I', d, at)
    return d[p:d.index(b'\0', p)].decode()
assert rslot == 32 + 4 * count, 'root follows the table'
assert text(rslot) == '0,0,0,215', 'version'
cameras, cptr = struct.unpack_from('<iI', d, rslot + 0x24)
assert cameras == 1 and text(cptr) == 'cam', 'camera'
fov, aspect = struct.unpack_from('<ff', d, cptr + 8)
assert abs(fov - 60) < 1e-6 and abs(aspect - 1.5) < 1e-6, 'camera fields'
)";
    // A failed assert ends Python with a non-zero status, which is what fails the test.
    EXPECT_EQ(testsupport::runCommand("python3 " + script + " " + path), 0);
}

} // namespace
