// A2D clip files: both forms, bounds on every count, defaults for values of
// the wrong type, a file packed by Python's struct, and the clip cache.
#include "A2DWriter.h"
#include "DataFolderDevice.h"
#include "LogCapture.h"

#include "ui/CAnimation2D.h"
#include "ui/SheetIds.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

// Checks how A2D clips are read from bytes and how CAnimation2D caches and clones them.
// sampleClip() supplies a reference clip that binary() and json() encode; the parsers read it back
// and expectClip walks root, children and keys to compare. Hand-built words and a Python script
// supply input that does not come from the writer, so an error shared by writer and parser can
// show. The cache tests put files in a data folder and request them by name, and since cached
// names persist, a test that needs a fresh load must use a name not asked for before.
writers::A2DClip sampleClip()
{
    writers::A2DClip clip;
    clip.IsLoop = true;
    clip.TimeRange = 45.0f;
    clip.root.AAnimIndex = 7;
    // Apart from the indices, the binary form stores thousandths, so these values have at most
    // three decimals: -20.5 becomes -20500 and 0.125 becomes 125. Finer values would not survive
    // the round trip.
    clip.root.keys = {{0.0f, 0, 10.0f, -20.5f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, -1, -1},
                      {10.0f, 1, 12.25f, 4.0f, 90.0f, 2.0f, 0.5f, 0.5f, 0.25f, 0.125f, 1.0f, 3, 2}};
    writers::A2DChannel child;
    child.keys = {{2.5f, -1, 1.0f, 2.0f, -45.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0, -1}};
    // The second child has no keys at all, which puts a key count of zero at the very end of the
    // binary file.
    clip.children = {child, writers::A2DChannel{}};
    return clip;
}

std::vector<std::uint8_t> binary(const writers::A2DClip& clip)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(writers::encodeA2DBinary(clip, bytes, error)) << error;
    return bytes;
}

std::vector<std::uint8_t> json(const writers::A2DClip& clip)
{
    const std::string text = writers::encodeA2DJson(clip);
    // The terminating zero is left out, so the parser has to go by the length it is given.
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

void expectKey(const Anim2DKey& k, const writers::A2DKey& w)
{
    EXPECT_FLOAT_EQ(k.KeyTime, w.KeyTime);
    EXPECT_EQ(k.AFrameIndex, w.AFrameIndex);
    EXPECT_FLOAT_EQ(k.X, w.X);
    EXPECT_FLOAT_EQ(k.Y, w.Y);
    EXPECT_FLOAT_EQ(k.RotZ, w.RotZ);
    EXPECT_FLOAT_EQ(k.ScaleX, w.ScaleX);
    EXPECT_FLOAT_EQ(k.ScaleY, w.ScaleY);
    EXPECT_FLOAT_EQ(k.ColorA, w.ColorA);
    EXPECT_FLOAT_EQ(k.ColorR, w.ColorR);
    EXPECT_FLOAT_EQ(k.ColorG, w.ColorG);
    EXPECT_FLOAT_EQ(k.ColorB, w.ColorB);
    EXPECT_EQ(k.TextIndex, w.TextIndex);
    EXPECT_EQ(k.ISelfPainterIndex, w.ISelfPainterIndex);
}

void expectChanle(const Anim2DChanle& c, const writers::A2DChannel& w)
{
    EXPECT_EQ(c.AAnimIndex, w.AAnimIndex);
    // The expected anchor and wrap width are fixed values, not taken from the written channel: a
    // freshly read channel must have 3 and -1.
    EXPECT_EQ(c.AnchorFlags, 3);
    EXPECT_EQ(c.WrapWidth, -1);
    // A wrong count has to stop here, or the loop would index past the end of Keys. The ASSERT
    // leaves just this helper; the calling test goes on.
    ASSERT_EQ(c.Keys.size(), w.keys.size());
    for (std::size_t i = 0; i < w.keys.size(); ++i)
        expectKey(*c.Keys[i], w.keys[i]);
}

void expectClip(const Anim2DData& clip, const writers::A2DClip& w)
{
    EXPECT_EQ(clip.IsLoop, w.IsLoop);
    EXPECT_FLOAT_EQ(clip.TimeRange, w.TimeRange);
    expectChanle(*clip.RootChanle, w.root);
    ASSERT_EQ(clip.ChildChanles.size(), w.children.size());
    for (std::size_t i = 0; i < w.children.size(); ++i)
        expectChanle(*clip.ChildChanles[i], w.children[i]);
}

TEST(A2DFile, BothFormsReadBackWhatWasWritten)
{
    const writers::A2DClip written = sampleClip();
    for (const auto& bytes : {binary(written), json(written)})
    {
        // Binary files begin with four 0xFF bytes and the JSON text with a brace, so the first
        // byte tells the forms apart in a failure message.
        SCOPED_TRACE(bytes[0] == 0xFF ? "binary" : "json");
        LogCapture log;
        // Both forms are passed under the same .json name, so the parser has to choose by content
        // and not by extension.
        std::unique_ptr<Anim2DData> clip = parseAnim2D(bytes.data(), bytes.size(), "A2D_Test.json");
        ASSERT_TRUE(clip);
        expectClip(*clip, written);
        EXPECT_TRUE(log.lines.empty());
    }
}

// Little-endian int32 words after the magic, with the loop byte spliced in.
std::vector<std::uint8_t> words(bool loop, std::initializer_list<std::int32_t> values)
{
    // Four mark bytes and one loop byte come first, so the words that follow start at offset 5 and
    // are not aligned.
    std::vector<std::uint8_t> bytes = {0xFF, 0xFF, 0xFF, 0xFF,
                                       loop ? std::uint8_t{1} : std::uint8_t{0}};
    // Going through uint32_t gives negative values plain two's complement bytes. 45000 is 0xAFC8
    // and becomes C8 AF 00 00, and -1 becomes four FF bytes.
    for (std::int32_t v : values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> shift));
    return bytes;
}

TEST(A2DFile, BinaryValuesAreThousandthsAndNegativeCountsAreZero)
{
    // TimeRange 45000; root: index 2, one key with ColorA 500; child count -1.
    const std::vector<std::uint8_t> bytes = words(
        false, {45000, 2, 1, 1500, 4, -2500, 3000, 90000, 1000, 2000, 500, 250, 0, 1000, 6, 7, -1});
    std::string problem;
    std::unique_ptr<Anim2DData> clip = parseAnim2DBinary(bytes.data(), bytes.size(), problem);
    ASSERT_TRUE(clip) << problem;
    // 45000 thousandths are 45. The frame, text and painter indices below are stored as they are,
    // so 4, 6 and 7 come back undivided.
    EXPECT_FLOAT_EQ(clip->TimeRange, 45.0f);
    EXPECT_FALSE(clip->IsLoop);
    EXPECT_TRUE(clip->ChildChanles.empty());
    ASSERT_EQ(clip->RootChanle->Keys.size(), 1u);
    const Anim2DKey& key = *clip->RootChanle->Keys[0];
    EXPECT_FLOAT_EQ(key.KeyTime, 1.5f);
    EXPECT_EQ(key.AFrameIndex, 4);
    EXPECT_FLOAT_EQ(key.X, -2.5f);
    EXPECT_FLOAT_EQ(key.RotZ, 90.0f);
    EXPECT_FLOAT_EQ(key.ColorA, 0.5f);
    EXPECT_FLOAT_EQ(key.ColorR, 0.25f);
    EXPECT_EQ(key.TextIndex, 6);
    EXPECT_EQ(key.ISelfPainterIndex, 7);

    // A root with a key count of -1 and one child without keys.
    const std::vector<std::uint8_t> empty = words(true, {30000, -1, -1, 1, 5, 0});
    clip = parseAnim2DBinary(empty.data(), empty.size(), problem);
    ASSERT_TRUE(clip) << problem;
    // A count of -1 takes up no key words, so the next word, 1, is read as the child count,
    // followed by that child's index 5 and its key count 0.
    EXPECT_TRUE(clip->RootChanle->Keys.empty());
    ASSERT_EQ(clip->ChildChanles.size(), 1u);
    EXPECT_EQ(clip->ChildChanles[0]->AAnimIndex, 5);
    EXPECT_TRUE(clip->ChildChanles[0]->Keys.empty());
}

TEST(A2DFile, BinaryCountsAreCheckedAgainstTheBytesLeft)
{
    const std::vector<std::uint8_t> whole = binary(sampleClip());
    std::string problem;
    // Every cut of the file is refused, never read past its end.
    for (std::size_t size = 0; size < whole.size(); ++size)
        EXPECT_FALSE(parseAnim2DBinary(whole.data(), size, problem)) << size;
    EXPECT_TRUE(parseAnim2DBinary(whole.data(), whole.size(), problem));

    // Counts far beyond the file allocate nothing.
    for (const auto& bytes :
         {words(false, {0, -1, 0x7FFFFFFF}), words(false, {0, -1, 0, 0x7FFFFFFF}),
          words(false, {0, -1, 0, 1, -1, 0x20000000})})
    {
        // The three inputs put the huge number in turn in the root's key count, the child count
        // and a child's key count. 0x20000000 keys of 52 bytes would come to about 27.9 billion
        // bytes, more than 32 bits can hold. Clearing the text first proves that this very call
        // set it.
        problem.clear();
        EXPECT_FALSE(parseAnim2DBinary(bytes.data(), bytes.size(), problem));
        EXPECT_FALSE(problem.empty());
    }
}

TEST(A2DFile, JsonValuesOfTheWrongTypeKeepTheirDefaults)
{
    const std::string text = R"({"IsLoop": 1, "TimeRange": 12,
        "RootChanle": {"AAnimIndex": 3.9, "Keys": [
            {"KeyTime": 4, "X": "left", "Y": 8, "AFrameIndex": 1e20, "ColorA": 0.5},
            7,
            {"ScaleX": true}]},
        "ChildChanles": {"not": "an array"}})";
    LogCapture log;
    std::unique_ptr<Anim2DData> clip = parseAnim2D(
        reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), "A2D_Typed.json");
    ASSERT_TRUE(clip);
    // The number 1 does not count as a boolean, so IsLoop stays false, while the integer 12 is
    // accepted for the float TimeRange.
    EXPECT_FALSE(clip->IsLoop);
    EXPECT_FLOAT_EQ(clip->TimeRange, 12.0f);
    // A fraction given for an index is cut off, not rounded: 3.9 gives 3.
    EXPECT_EQ(clip->RootChanle->AAnimIndex, 3);
    // The bare 7 in the list is not an object and is dropped, so the entry with ScaleX moves up to
    // index 1.
    ASSERT_EQ(clip->RootChanle->Keys.size(), 2u);
    const Anim2DKey& first = *clip->RootChanle->Keys[0];
    EXPECT_FLOAT_EQ(first.KeyTime, 4.0f);
    EXPECT_FLOAT_EQ(first.X, 0.0f);
    EXPECT_FLOAT_EQ(first.Y, 8.0f);
    // 1e20 does not fit an int, and converting it would be undefined in C++, so the default -1 has
    // to stay.
    EXPECT_EQ(first.AFrameIndex, -1);
    EXPECT_FLOAT_EQ(first.ColorA, 0.5f);
    EXPECT_FLOAT_EQ(clip->RootChanle->Keys[1]->ScaleX, 1.0f);
    // An object where an array belongs counts as no children, and the rest of the clip is kept.
    EXPECT_TRUE(clip->ChildChanles.empty());
    EXPECT_TRUE(log.contains("A2D_Typed.json", irr::ELL_WARNING));
}

TEST(A2DFile, TextThatIsNoClipGivesAnEmptyClip)
{
    // In turn: no bytes at all, a mark with a wrong fourth byte, valid JSON that is not an object,
    // JSON cut off inside a name, and a proper binary mark with too little behind it.
    const std::vector<std::vector<std::uint8_t>> inputs = {
        {},
        {0xFF, 0xFF, 0xFF, 0x00, '{', '}'}, // not the binary mark: read as JSON text
        {'[', '1', ']'},
        {'{', '"', 'I', 's'},
        {0xFF, 0xFF, 0xFF, 0xFF, 1, 2},
    };
    for (const auto& bytes : inputs)
    {
        LogCapture log;
        std::unique_ptr<Anim2DData> clip = parseAnim2D(bytes.data(), bytes.size(), "A2D_Bad.json");
        // Even unreadable input yields a clip with a root channel, so callers can use the result
        // without a null check; the failure shows in the log.
        ASSERT_TRUE(clip);
        EXPECT_FALSE(clip->IsLoop);
        EXPECT_EQ(clip->TimeRange, 0.0f);
        EXPECT_TRUE(clip->RootChanle->Keys.empty());
        EXPECT_TRUE(clip->ChildChanles.empty());
        EXPECT_TRUE(log.contains("A2D_Bad.json", irr::ELL_ERROR)) << bytes.size();
    }
    // All four bytes of the mark have to match; three are not enough.
    EXPECT_FALSE(isAnim2DBinary(inputs[1].data(), inputs[1].size()));
}

TEST(A2DFile, ABinaryClipPackedByPythonsStructReadsLikeOurWritersClip)
{
    if (!testsupport::haveProgram("python3"))
        GTEST_SKIP() << "python3 is not installed";
    testsupport::TempDir folder;
    const std::string script = folder.file("clip.py");
    const std::string out = folder.file("clip.bin");
    {
        std::ofstream py(script);
        // The '<' in the struct formats means little-endian without padding, so '<Bi' packs the
        // loop byte and time range into 5 bytes. The values repeat sampleClip() and must be
        // changed together with it.
        py << "import struct, sys\n"
              "def chan(index, keys):\n"
              "    data = struct.pack('<ii', index, len(keys))\n"
              "    for k in keys:\n"
              "        t, f, x, y, r, sx, sy, a, cr, cg, cb, ti, pi = k\n"
              "        m = lambda v: int(round(v * 1000))\n"
              "        data += struct.pack('<13i', m(t), f, m(x), m(y), m(r), m(sx), m(sy),\n"
              "                            m(a), m(cr), m(cg), m(cb), ti, pi)\n"
              "    return data\n"
              "root = [(0, 0, 10, -20.5, 0, 1, 1, 0, 1, 1, 1, -1, -1),\n"
              "        (10, 1, 12.25, 4, 90, 2, 0.5, 0.5, 0.25, 0.125, 1, 3, 2)]\n"
              "child = [(2.5, -1, 1, 2, -45, 1, 1, 1, 1, 1, 1, 0, -1)]\n"
              "data = b'\\xff' * 4 + struct.pack('<Bi', 1, 45000) + chan(7, root)\n"
              "data += struct.pack('<i', 2) + chan(-1, child) + chan(-1, [])\n"
              "open(sys.argv[1], 'wb').write(data)\n";
    }
    // The inner block above has closed the stream by now, so the script is completely written
    // before Python opens it.
    ASSERT_EQ(testsupport::runCommand("python3 '" + script + "' '" + out + "'"), 0);
    std::ifstream in(out, std::ios::binary);
    const std::vector<std::uint8_t> theirs((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    // Comparing bytes checks the writer against an independent packer; parsing them afterwards
    // checks the reader on the same data.
    EXPECT_EQ(theirs, binary(sampleClip()));
    std::string problem;
    std::unique_ptr<Anim2DData> clip = parseAnim2DBinary(theirs.data(), theirs.size(), problem);
    ASSERT_TRUE(clip) << problem;
    expectClip(*clip, sampleClip());
}

TEST(A2DFile, TheWriterRefusesValuesBeyondThirtyTwoBits)
{
    writers::A2DClip clip;
    // 3e6 in thousandths is 3,000,000,000, above the int32 limit of 2,147,483,647. The error text
    // has to name the field.
    clip.TimeRange = 3e6f;
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(writers::encodeA2DBinary(clip, bytes, error));
    EXPECT_NE(error.find("TimeRange"), std::string::npos);
}

TEST(A2DCache, EachFileLoadsOnceAndEveryPlayerGetsItsOwnCopy)
{
    DataFolderDevice data;
    data.write("A2D_CacheTest.json", binary(sampleClip()));

    // The cache keeps ownership of this pointer, so it is not wrapped; the clips from
    // CreateFromJson belong to the caller and are.
    CAnimation2D* cached = CAnimation2D::Push_QuickCatch("A2D_CacheTest.json");
    EXPECT_EQ(CAnimation2D::Push_QuickCatch("A2D_CacheTest.json"), cached);
    // Later requests clone the cached clip, not the file.
    data.write("A2D_CacheTest.json", std::string("{}"));
    std::unique_ptr<CAnimation2D> one(CAnimation2D::CreateFromJson("A2D_CacheTest.json"));
    std::unique_ptr<CAnimation2D> two(CAnimation2D::CreateFromJson("A2D_CacheTest.json"));
    // The file now holds an empty object, so finding the sample's values here proves that the clip
    // came from the cache.
    expectClip(*one->m_data, sampleClip());

    one->m_data->RootChanle->Keys[0]->X = 99.0f;
    one->SetChildChanleLocation(0, 5.0f, 6.0f);
    one->SetChildChanleAnchor(0, 10);
    one->SetChildChanleAnchor(7, 10); // no such channel: nothing happens
    // The edits to one changed a root key, a child key and an anchor. If clones shared any of
    // these with each other or with the cached clip, the comparisons here would fail.
    expectClip(*two->m_data, sampleClip());
    expectClip(*cached->m_data, sampleClip());
    EXPECT_FLOAT_EQ(one->m_data->ChildChanles[0]->Keys[0]->Y, 6.0f);
    EXPECT_EQ(one->m_data->ChildChanles[0]->AnchorFlags, 10);
}

TEST(A2DCache, CloneCopiesTheChainAndEndEventButNotTheTables)
{
    CAnimation2D source;
    CAnimation2D next;
    source.m_data->TimeRange = 20.0f;
    source.m_data->ChildChanles.emplace_back(new Anim2DChanle);
    source.m_data->ChildChanles[0]->WrapWidth = 120;
    // next is a local variable, so a clip refers to its follower without owning it, and the clone
    // carries the same pointer.
    source.m_nextAnim = &next;
    source.m_endEvent.type = EVENT_VALUE_CHANGED;
    source.m_endEvent.x = 4;
    source.m_time = 12.0f;
    source.m_frames.push_back({sheet::kInterface1, 1});
    source.m_texts.push_back({font::kMidBlue, 58});
    // A null entry is enough to make the table non-empty, which is all the check on the copy
    // needs.
    source.m_painters.push_back(nullptr);

    std::unique_ptr<CAnimation2D> copy(source.Clone());
    EXPECT_EQ(copy->m_nextAnim, &next);
    EXPECT_EQ(copy->m_endEvent.type, EVENT_VALUE_CHANGED);
    EXPECT_EQ(copy->m_endEvent.x, 4);
    // The clone starts from the beginning although the source stood at 12.
    EXPECT_EQ(copy->m_time, 0.0f);
    EXPECT_FLOAT_EQ(copy->m_data->TimeRange, 20.0f);
    EXPECT_EQ(copy->m_data->ChildChanles[0]->WrapWidth, 120);
    EXPECT_TRUE(copy->m_frames.empty());
    EXPECT_TRUE(copy->m_texts.empty());
    EXPECT_TRUE(copy->m_painters.empty());
}

TEST(A2DCache, AFileThatDoesNotOpenGivesAnEmptyClip)
{
    DataFolderDevice data;
    // The cache keeps every name it was asked for: a fresh one for each run.
    static int run = 0;
    // When gtest repeats the tests in one process, a reused name would be answered from the cache,
    // the file would not be tried again and the log line expected below would be missing.
    const std::string name = "A2D_Nowhere" + std::to_string(run++) + ".json";
    LogCapture log;
    std::unique_ptr<CAnimation2D> player(CAnimation2D::CreateFromJson(name.c_str()));
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->m_data->RootChanle->Keys.empty());
    // An empty clip has length 0 and does not loop, so it has ended before its first draw.
    EXPECT_TRUE(player->IsAnimEnd());
    EXPECT_TRUE(log.contains(name));
    // The lower-level loader reports the failure through its result, where CreateFromJson hands
    // out an empty clip.
    EXPECT_FALSE(CAnimation2D::LoadFromJsonBin("A2D_Nowhere.json"));
}

} // namespace
