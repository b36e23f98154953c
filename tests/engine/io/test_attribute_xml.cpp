// The attribute set in XML: one element per entry inside "attributes",
// written well-formed and read back with the entries the form keeps.
#include "../../../engine/src/io/CAttributes.h"
#include "AttributeXmlFixtures.h"

#include "IReadFile.h"
#include "IXMLWriter.h"
#include "irrXML.h"

#include <gtest/gtest.h>

#include <string>

using namespace irr;

namespace
{

// The closing nullptr marks the end of the list, since no count is passed along with it. "High"
// stands at index 1, the number the round trip expects back for it.
const c8* const Levels[] = {"Low", "High", nullptr};

// Entries go into `set`, `write` turns them into bytes, and `read` or `readText` parses bytes into
// `readBack`, where the checks look. GoogleTest builds a new fixture object for each test, so both
// sets start empty and a test may use either half alone.
class AttributeXml : public ::testing::Test
{
protected:
    // Both sets are reference counted, so the fixture gives up the reference it got from `new`
    // instead of deleting them.
    ~AttributeXml() override
    {
        set->drop();
        readBack->drop();
    }

    // Returns a copy of everything the set wrote. A failed write is recorded with EXPECT_TRUE
    // rather than ASSERT, so the function still reaches both drops and returns what there is. A
    // null `elementName` yields the element "attributes".
    iotest::Bytes write(bool header = true, const wchar_t* elementName = nullptr)
    {
        attrtest::MemoryWriteFile* file = new (EMH_DEFAULT) attrtest::MemoryWriteFile();
        io::IXMLWriter* writer = io::createXMLWriter(file);
        EXPECT_TRUE(set->write(writer, header, elementName));
        writer->drop();
        // The copy has to be taken while this function still holds its reference, because `Bytes`
        // is a member of the file and the drop below may destroy it.
        const iotest::Bytes bytes = file->Bytes;
        file->drop();
        return bytes;
    }

    // Reads the bytes into readBack; the reader first moves `skip` nodes on.
    bool read(const iotest::Bytes& bytes, bool currentOnly = false, int skip = 0,
              const wchar_t* elementName = nullptr)
    {
        // The false flag leaves the buffer with the caller, so `bytes` must stay alive for as long
        // as the file is read.
        io::IReadFile* file =
            io::createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), "in.xml", false);
        io::IIrrXMLReader<wchar_t>* reader = io::createIXMLReader(file);
        // This gives up the function's own reference only after the reader has been built from the
        // file; the reader goes on being used without it.
        file->drop();
        // With `currentOnly` the reader must already stand on the element to be read. For a text
        // without a header, a skip of 1 puts it on the root element.
        for (int i = 0; i < skip; ++i)
            reader->read();
        const bool result = readBack->read(reader, currentOnly, elementName);
        reader->drop();
        return result;
    }

    bool readText(const std::string& text, bool currentOnly = false, int skip = 0)
    {
        // The temporary made by `bytesOf` lives until the full expression ends, so it outlasts the
        // whole `read` call that refers to it.
        return read(iotest::bytesOf(text), currentOnly, skip);
    }

    io::CAttributes* set = new (EMH_DEFAULT) io::CAttributes();
    io::CAttributes* readBack = new (EMH_DEFAULT) io::CAttributes();
};

// Leaving out the header makes the output short enough to compare as a whole, which pins the line
// breaks after each tag as well as the entry itself.
TEST_F(AttributeXml, AnIntegerEntryIsOneEmptyElement)
{
    set->addInt("drawn", 7);
    const iotest::Bytes bytes = write(false);
    EXPECT_EQ(attrtest::decodeUtf16(bytes),
              L"<attributes>\n<int name=\"drawn\" value=\"7\"/>\n</attributes>\n");
    EXPECT_TRUE(attrtest::wellFormed(bytes));
}

// An array becomes one element holding a `count` and the numbered attributes `value0`, `value1`
// and so on. The comparison searches for a part of the text because the header comes before it.
TEST_F(AttributeXml, StringArraysListTheirElements)
{
    core::array<core::stringw> texts;
    texts.push_back(L"a");
    texts.push_back(L"b&c");
    set->addArray("list", texts);
    const iotest::Bytes bytes = write(true, L"settings");
    const std::wstring text = attrtest::decodeUtf16(bytes);
    EXPECT_NE(text.find(L"<settings>\n<stringwarray name=\"list\" count=\"2\" value0=\"a\" "
                        L"value1=\"b&amp;c\"/>\n</settings>\n"),
              std::wstring::npos)
        << std::string(text.begin(), text.end());
    EXPECT_TRUE(attrtest::wellFormed(bytes));

    // The element name given for writing has to be given again for reading; the default name would
    // not match <settings>.
    ASSERT_TRUE(read(bytes, false, 0, L"settings"));
    const core::array<core::stringw> back = readBack->getAttributeAsArray("list");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_STREQ(back[1].c_str(), L"b&c");
}

// Adds 22 entries, of which 20 should return: the binary entry at index 4 and the user pointer at
// index 19 have no form that is read back. The others are compared by position, so a change of
// order fails as well as a lost entry.
TEST_F(AttributeXml, ARoundTripKeepsOrderNamesAndTextForms)
{
    u8 bytes[] = {1, 2};
    int target = 0;
    set->addInt("int", -3);
    set->addFloat("float", 2.5f);
    // The markup characters and quotes need escaping inside an attribute value, and the byte 0xE9
    // lies outside ASCII, so this text tests both escaping and character conversion.
    set->addString("string", "a<b>&\"c\" \xE9");
    set->addString("wide", L"wide");
    set->addBinary("binary", bytes, 2);
    set->addBool("bool", true);
    set->addEnum("enum", "High", Levels);
    set->addColor("color", video::SColor(0xFF336699u));
    set->addColorf("colorf", video::SColorf(0.5f, 0, 1, 0.25f));
    set->addVector3d("vector3d", core::vector3df(1, -2, 3));
    set->addPosition2d("position", core::position2di(10, -20));
    set->addRect("rect", core::recti(1, 2, 3, 4));
    core::matrix4 matrix;
    matrix[13] = 5;
    set->addMatrix("matrix", matrix);
    set->addQuaternion("quaternion", core::quaternion(0, 0, 0, 1));
    set->addBox3d("box3d", core::aabbox3df(0, 0, 0, 1, 1, 1));
    set->addPlane3d("plane", core::plane3df(0, 0, 1, 2));
    set->addTriangle3d("triangle",
                       core::triangle3df(core::vector3df(1, 2, 3), core::vector3df(4, 5, 6),
                                         core::vector3df(7, 8, 9)));
    set->addLine2d("line2d", core::line2df(1, 2, 3, 4));
    set->addLine3d("line3d", core::line3df(1, 2, 3, 4, 5, 6));
    set->addUserPointer("userPointer", &target);
    set->addTexture("texture", nullptr);
    // A second entry under a used name is appended, not merged into the first, so lookup by name
    // has two candidates.
    set->addInt("int", 9);

    const iotest::Bytes xml = write();
    EXPECT_TRUE(attrtest::wellFormed(xml));
    ASSERT_TRUE(read(xml));

    // Maps positions in `readBack` to indices in `set`. As index 4 is left out, `kept[4]` is 5,
    // and the fifth entry read is compared with the bool.
    std::vector<u32> kept;
    for (u32 i = 0; i < set->getAttributeCount(); ++i)
    {
        const io::E_ATTRIBUTE_KIND type = set->getAttributeType(static_cast<s32>(i));
        if (type != io::EAK_BINARY && type != io::EAK_USER_POINTER)
            kept.push_back(i);
    }
    // The loop below indexes `readBack` by position, so the test has to stop here if the counts
    // differ.
    ASSERT_EQ(readBack->getAttributeCount(), kept.size()) << "binary and user pointers are dropped";
    for (u32 n = 0; n < kept.size(); ++n)
    {
        const s32 original = static_cast<s32>(kept[n]);
        const s32 copy = static_cast<s32>(n);
        SCOPED_TRACE(set->getAttributeName(original));
        EXPECT_STREQ(readBack->getAttributeName(copy), set->getAttributeName(original));
        EXPECT_EQ(readBack->getAttributeType(copy), set->getAttributeType(original));
        // The text form gives one comparison that works for every entry type; a few typed reads
        // follow the loop.
        EXPECT_STREQ(readBack->getAttributeAsString(copy).c_str(),
                     set->getAttributeAsString(original).c_str());
    }
    EXPECT_EQ(readBack->getAttributeAsInt("int"), -3) << "the first of two names still comes first";
    EXPECT_EQ(readBack->getAttributeAsColor("color").color, 0xFF336699u);
    EXPECT_EQ(readBack->getAttributeAsEnumeration("enum", Levels), 1);
    EXPECT_EQ(readBack->getAttributeAsInt("enum"), -1) << "the literal list is not written";
    EXPECT_EQ(readBack->getAttributeAsTexture("texture"), nullptr);
}

// Three entries survive: `nested` at 0, the nameless bool at 1 and `f` at 2. "Int" is skipped
// because element names are matched by case, <group> is passed over while its child is still read,
// and reading ends at </attributes>, before `after`.
TEST_F(AttributeXml, ReadsOnlyTheElementNamesItKnows)
{
    ASSERT_TRUE(readText("<attributes><Int name=\"a\" value=\"1\"/>"
                         "<binary name=\"b\" value=\"00\"/><userPointer name=\"p\" value=\"\"/>"
                         "<group><int name=\"nested\" value=\"4\"/></group>"
                         "<bool value=\"true\"/><float name=\"f\"/>"
                         "</attributes><int name=\"after\" value=\"1\"/>"));
    ASSERT_EQ(readBack->getAttributeCount(), 3u);
    EXPECT_EQ(readBack->getAttributeAsInt("nested"), 4) << "nesting does not hide an entry";
    EXPECT_STREQ(readBack->getAttributeName(1), "") << "an absent name is the empty name";
    EXPECT_TRUE(readBack->getAttributeAsBool(1));
    EXPECT_EQ(readBack->getAttributeAsFloat("f"), 0.0f) << "an absent value reads as no text";
    EXPECT_FALSE(readBack->existsAttribute("after"));
}

// A missing, empty or short text leaves the numbers it doesn't supply at zero. The line text "5"
// gives (5, 0, 0, 0), and an empty quaternion becomes (0, 0, 0, 0), not the identity (0, 0, 0, 1).
TEST_F(AttributeXml, StartingValuesApplyWhenTheValueIsMissing)
{
    ASSERT_TRUE(readText("<attributes><box3d name=\"box\"/><line2d name=\"l2\" value=\"5\"/>"
                         "<quaternion name=\"q\" value=\"\"/><colorf name=\"cf\" value=\"1\"/>"
                         "<string name=\"s\"/><enum name=\"e\" value=\"x\"/></attributes>"));
    EXPECT_EQ(readBack->getAttributeAsBox3d("box"), core::aabbox3df(0, 0, 0, 0, 0, 0))
        << "a missing text reads as no numbers";
    EXPECT_EQ(readBack->getAttributeAsLine2d("l2"), core::line2df(5, 0, 0, 0));
    EXPECT_EQ(readBack->getAttributeAsQuaternion("q"), core::quaternion(0, 0, 0, 0));
    EXPECT_EQ(readBack->getAttributeAsColorf("cf").a, 0.0f);
    EXPECT_STREQ(readBack->getAttributeAsString("s").c_str(), "");
    EXPECT_STREQ(readBack->getAttributeAsEnumeration("e"), "x");
}

// The `count` attribute sets the length, whatever values are present: 3 with one value gives "x"
// and two empty texts, and -2 gives an empty array. Values are found by name, so their order in
// the element doesn't matter and `value01` is not taken for `value1`.
TEST_F(AttributeXml, StringArrayCountsComeFromTheElement)
{
    ASSERT_TRUE(readText("<attributes><stringwarray name=\"three\" count=\"3\" value0=\"x\"/>"
                         "<stringwarray name=\"none\" count=\"-2\" value0=\"x\"/>"
                         "<stringwarray name=\"order\" count=\"2\" value1=\"b\" value01=\"no\" "
                         "value0=\"a\" value1=\"later\"/></attributes>"));
    const core::array<core::stringw> three = readBack->getAttributeAsArray("three");
    ASSERT_EQ(three.size(), 3u);
    EXPECT_STREQ(three[0].c_str(), L"x");
    EXPECT_STREQ(three[2].c_str(), L"");
    EXPECT_EQ(readBack->getAttributeAsArray("none").size(), 0u);
    const core::array<core::stringw> order = readBack->getAttributeAsArray("order");
    ASSERT_EQ(order.size(), 2u);
    EXPECT_STREQ(order[0].c_str(), L"a");
    EXPECT_STREQ(order[1].c_str(), L"b") << "the first attribute of a name wins";
}

// A count of 2000000000 is cut to 65536 elements and reported in the log, yet the read still
// succeeds.
TEST_F(AttributeXml, AHugeStringArrayCountIsCut)
{
    // The capture must exist before the text is read, or the message would be missed.
    iotest::LogCapture log;
    ASSERT_TRUE(readText("<attributes><stringwarray name=\"big\" count=\"2000000000\"/>"
                         "</attributes>"));
    EXPECT_EQ(readBack->getAttributeAsArray("big").size(), 65536u);
    EXPECT_TRUE(log.contains("String array count too large"));
}

TEST_F(AttributeXml, ReadingTheCurrentElementOnly)
{
    // This old entry shows that the set is emptied even when the element's name doesn't match and
    // the read returns false.
    readBack->addInt("old", 1);
    EXPECT_FALSE(readText("<other><int name=\"a\" value=\"1\"/></other>", true, 1));
    EXPECT_EQ(readBack->getAttributeCount(), 0u) << "the set is emptied first";

    EXPECT_TRUE(readText("<attributes><int name=\"a\" value=\"1\"/></attributes>", true, 1));
    EXPECT_EQ(readBack->getAttributeAsInt("a"), 1);

    // Here the closing tag is missing: running out of input ends the read like a closing tag
    // would, and the entries found so far are kept.
    EXPECT_TRUE(readText("<attributes><int name=\"cut\" value=\"2\"/>")) << "the input ended";
    EXPECT_EQ(readBack->getAttributeAsInt("cut"), 2);

    EXPECT_FALSE(readBack->read(nullptr));
    EXPECT_FALSE(set->write(nullptr));
}

// Checks well-formedness alone, not that the odd text or name survives. XML 1.0 has no way to
// carry the character 0x01, even escaped, and a name can't contain a space, so both must be
// changed on the way out.
TEST_F(AttributeXml, EmptySetsAndOtherNamesStayWellFormed)
{
    const iotest::Bytes empty = write(true);
    EXPECT_TRUE(attrtest::wellFormed(empty));
    set->addString("odd", "\x01\x7F text\twith\nbreaks");
    const iotest::Bytes odd = write(false, L"my settings");
    EXPECT_TRUE(attrtest::wellFormed(odd));
}

} // namespace
