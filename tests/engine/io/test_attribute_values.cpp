// Attribute values of every family: their text forms, their reading of text,
// and what each makes of values of other types.
#include "../../../engine/src/io/CAttributes.h"
#include "../../../engine/src/io/CTextureAttribute.h"
#include "../../../engine/src/io/CUserPointerAttribute.h"

#include "ITexture.h"
#include "irrMemory.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

using namespace irr;

namespace
{

// Checks what attribute values of each family give as text, make of text, and make of values of
// other types. Two tables drive most of it: every row adds an entry named "v" to an emptied set,
// and the loop then reads its text or writes a text and runs the row's check. The remaining tests
// cover numeric limits, enumerations, binary data, character widths and texture references. The
// stand-alone texture class supplies a reference-counted object with no graphics driver behind it.
class FakeTexture : public video::ITexture
{
public:
    explicit FakeTexture(const c8* name) : ITexture(name) {}
    void* lock(bool) override { return nullptr; }
    void unlock() override {}
    const core::dimension2d<s32>& getOriginalSize() const override { return Size; }
    const core::dimension2d<s32>& getSize() const override { return Size; }
    video::E_DRIVER_TYPE getDriverType() const override { return video::EDT_NULL; }
    video::ECOLOR_FORMAT getColorFormat() const override { return video::ECF_A8R8G8B8; }
    u32 getPitch() const override { return 0; }
    void regenerateMipMapLevels() override {}

private:
    // The size getters return references, so the value has to live in the object.
    core::dimension2d<s32> Size{1, 1};
};

class AttributeValues : public ::testing::Test
{
protected:
    // Drops the set, which also releases whatever its entries still hold, such as a texture
    // reference.
    ~AttributeValues() override { set->drop(); }

    // Converting to std::string makes the comparisons work on characters and not on pointers.
    std::string text(const c8* name) { return set->getAttributeAsString(name).c_str(); }

    io::CAttributes* set = new (EMH_DEFAULT) io::CAttributes();
};

const c8* const Levels[] = {"Low", "High", nullptr};

// One row of the text table: add must create an entry named "v", and family only labels a failure.
struct TextFormCase
{
    const char* family;
    std::function<void(io::IAttributes&)> add;
    const char* text;
};

TEST_F(AttributeValues, EveryFamilyHasItsTextForm)
{
    // Static storage lets the lambdas use the array without capturing it, while zero below has to
    // be captured.
    static u8 bytes[] = {0x00, 0xAB, 0x7F};
    const core::vector3df zero(0, 0, 0);
    // Floats print with six decimals, so 1/3 becomes 0.333333, and lists are joined by a comma and
    // a blank. An enumeration keeps the text it was given, "high", but takes the list's spelling,
    // "High", when added by index. Null textures, user pointers and string arrays give an empty
    // text.
    const TextFormCase cases[] = {
        {"int", [](io::IAttributes& s) { s.addInt("v", -42); }, "-42"},
        {"float", [](io::IAttributes& s) { s.addFloat("v", 1.0f / 3.0f); }, "0.333333"},
        {"negative float", [](io::IAttributes& s) { s.addFloat("v", -0.25f); }, "-0.250000"},
        {"string", [](io::IAttributes& s) { s.addString("v", "abc"); }, "abc"},
        {"wide string", [](io::IAttributes& s) { s.addString("v", L"abc"); }, "abc"},
        {"bool", [](io::IAttributes& s) { s.addBool("v", false); }, "false"},
        {"enum", [](io::IAttributes& s) { s.addEnum("v", "high", Levels); }, "high"},
        {"enum by index", [](io::IAttributes& s) { s.addEnum("v", 1, Levels); }, "High"},
        {"color", [](io::IAttributes& s) { s.addColor("v", video::SColor(255, 51, 102, 153)); },
         "ff336699"},
        {"colorf", [](io::IAttributes& s) { s.addColorf("v", video::SColorf(0.5f, 0.25f, 1, 0)); },
         "0.500000, 0.250000, 1.000000, 0.000000"},
        {"vector3d", [](io::IAttributes& s) { s.addVector3d("v", core::vector3df(1, 2, 3)); },
         "1.000000, 2.000000, 3.000000"},
        {"position", [](io::IAttributes& s) { s.addPosition2d("v", core::position2di(10, -20)); },
         "10, -20"},
        {"rect", [](io::IAttributes& s) { s.addRect("v", core::recti(1, 2, 3, 4)); }, "1, 2, 3, 4"},
        {"matrix", [](io::IAttributes& s) { s.addMatrix("v", core::matrix4()); },
         "1.000000, 0.000000, 0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, "
         "0.000000, 0.000000, 1.000000, 0.000000, 0.000000, 0.000000, 0.000000, 1.000000"},
        {"quaternion",
         [](io::IAttributes& s) { s.addQuaternion("v", core::quaternion(0, 0, 0, 1)); },
         "0.000000, 0.000000, 0.000000, 1.000000"},
        {"box3d", [](io::IAttributes& s) { s.addBox3d("v", core::aabbox3df(-1, -2, -3, 1, 2, 3)); },
         "-1.000000, -2.000000, -3.000000, 1.000000, 2.000000, 3.000000"},
        {"plane", [](io::IAttributes& s) { s.addPlane3d("v", core::plane3df(0, 1, 0, 2)); },
         "0.000000, 1.000000, 0.000000, 2.000000"},
        {"triangle",
         [zero](io::IAttributes& s)
         { s.addTriangle3d("v", core::triangle3df(zero, core::vector3df(1, 0, 0), zero)); },
         "0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, 0.000000, 0.000000, "
         "0.000000"},
        {"line2d", [](io::IAttributes& s) { s.addLine2d("v", core::line2df(1, 2, 3, 4)); },
         "1.000000, 2.000000, 3.000000, 4.000000"},
        {"line3d", [](io::IAttributes& s) { s.addLine3d("v", core::line3df(1, 2, 3, 4, 5, 6)); },
         "1.000000, 2.000000, 3.000000, 4.000000, 5.000000, 6.000000"},
        {"binary", [](io::IAttributes& s) { s.addBinary("v", bytes, 3); }, "00ab7f"},
        {"empty binary", [](io::IAttributes& s) { s.addBinary("v", bytes, 0); }, ""},
        {"no texture", [](io::IAttributes& s) { s.addTexture("v", nullptr); }, ""},
        {"user pointer", [](io::IAttributes& s) { s.addUserPointer("v", bytes); }, ""},
        {"string array",
         [](io::IAttributes& s)
         {
             core::array<core::stringw> texts;
             texts.push_back(L"x");
             s.addArray("v", texts);
         },
         ""},
    };
    for (const TextFormCase& c : cases)
    {
        // Names may repeat and the first match answers, so without this each row would read the
        // first row's entry.
        set->clear();
        c.add(*set);
        EXPECT_EQ(text("v"), c.text) << c.family;
        // The wide form must hold the same characters, so the expected text is widened by the
        // engine's own string class.
        EXPECT_EQ(std::wstring(set->getAttributeAsStringW("v").c_str()),
                  std::wstring(core::stringw(c.text).c_str()))
            << c.family;
    }
}

// One row of the reading table: add creates "v" with a starting value, input is written to it as
// text, and check reads the result. The starting values mostly differ from the expected ones, so
// an ignored write shows up.
struct ReadTextCase
{
    const char* family;
    std::function<void(io::IAttributes&)> add;
    const char* input;
    std::function<void(io::IAttributes&)> check;
};

// Colours read up to eight characters after leading blanks. In " 0xFF336699" the eight are
// "0xFF3366", so the prefix uses two places and the final 99 is lost, giving 0x00FF3366. A text
// without any hexadecimal digit leaves the colour unchanged.
TEST_F(AttributeValues, EveryFamilyReadsText)
{
    // The scalar readers differ in detail. An integer skips leading blanks, stops at the first
    // non-digit and saturates at its limits; a float gives 0 for a leading blank or plus sign. Its
    // exponent counts only as a small e after a decimal point: "2.5e3" is 2500, but "2.5E3" is 2.5
    // and "2e3" is 2. A bool entry accepts exactly "true", while a string read as a bool ignores
    // case.
    const ReadTextCase cases[] = {
        {"int skips blanks", [](io::IAttributes& s) { s.addInt("v", 0); }, " 42abc",
         [](io::IAttributes& s) { EXPECT_EQ(s.getAttributeAsInt("v"), 42); }},
        {"int saturates", [](io::IAttributes& s) { s.addInt("v", 0); }, "99999999999",
         [](io::IAttributes& s) { EXPECT_EQ(s.getAttributeAsInt("v"), INT_MAX); }},
        {"int saturates low", [](io::IAttributes& s) { s.addInt("v", 0); }, "-99999999999",
         [](io::IAttributes& s) { EXPECT_EQ(s.getAttributeAsInt("v"), INT_MIN); }},
        {"int without digits", [](io::IAttributes& s) { s.addInt("v", 9); }, "abc",
         [](io::IAttributes& s) { EXPECT_EQ(s.getAttributeAsInt("v"), 0); }},
        {"float exponent", [](io::IAttributes& s) { s.addFloat("v", 0); }, "2.5e3",
         [](io::IAttributes& s) { EXPECT_FLOAT_EQ(s.getAttributeAsFloat("v"), 2500.0f); }},
        {"float capital exponent", [](io::IAttributes& s) { s.addFloat("v", 0); }, "2.5E3",
         [](io::IAttributes& s) { EXPECT_FLOAT_EQ(s.getAttributeAsFloat("v"), 2.5f); }},
        {"float exponent needs a point", [](io::IAttributes& s) { s.addFloat("v", 0); }, "2e3",
         [](io::IAttributes& s) { EXPECT_FLOAT_EQ(s.getAttributeAsFloat("v"), 2.0f); }},
        {"float fraction only", [](io::IAttributes& s) { s.addFloat("v", 0); }, ".5",
         [](io::IAttributes& s) { EXPECT_FLOAT_EQ(s.getAttributeAsFloat("v"), 0.5f); }},
        {"float leading blank", [](io::IAttributes& s) { s.addFloat("v", 3); }, " 1",
         [](io::IAttributes& s) { EXPECT_EQ(s.getAttributeAsFloat("v"), 0.0f); }},
        {"float plus sign", [](io::IAttributes& s) { s.addFloat("v", 3); }, "+1",
         [](io::IAttributes& s) { EXPECT_EQ(s.getAttributeAsFloat("v"), 0.0f); }},
        {"bool is exact", [](io::IAttributes& s) { s.addBool("v", true); }, "True",
         [](io::IAttributes& s) { EXPECT_FALSE(s.getAttributeAsBool("v")); }},
        {"bool true", [](io::IAttributes& s) { s.addBool("v", false); }, "true",
         [](io::IAttributes& s) { EXPECT_TRUE(s.getAttributeAsBool("v")); }},
        {"string bool is case-blind", [](io::IAttributes& s) { s.addString("v", ""); }, "TRUE",
         [](io::IAttributes& s) { EXPECT_TRUE(s.getAttributeAsBool("v")); }},
        {"wide string bool is case-blind", [](io::IAttributes& s) { s.addString("v", L""); },
         "TRUE", [](io::IAttributes& s) { EXPECT_TRUE(s.getAttributeAsBool("v")); }},
        {"string bool needs the whole word", [](io::IAttributes& s) { s.addString("v", ""); },
         "truex", [](io::IAttributes& s) { EXPECT_FALSE(s.getAttributeAsBool("v")); }},
        {"string as numbers", [](io::IAttributes& s) { s.addString("v", ""); }, "12.5",
         [](io::IAttributes& s)
         {
             // The integer reader stops at the point, so the same text gives 12 here and 12.5 as a
             // float.
             EXPECT_EQ(s.getAttributeAsInt("v"), 12);
             EXPECT_FLOAT_EQ(s.getAttributeAsFloat("v"), 12.5f);
         }},
        {"enum keeps an unknown literal", [](io::IAttributes& s) { s.addEnum("v", "low", Levels); },
         "medium",
         [](io::IAttributes& s)
         {
             // An unknown literal has index -1. That is not zero, so the bool view is true, and
             // the text itself is kept.
             EXPECT_EQ(s.getAttributeAsInt("v"), -1);
             EXPECT_EQ(s.getAttributeAsFloat("v"), -1.0f);
             EXPECT_TRUE(s.getAttributeAsBool("v"));
             EXPECT_STREQ(s.getAttributeAsString("v").c_str(), "medium");
         }},
        {"color", [](io::IAttributes& s) { s.addColor("v", video::SColor(0)); }, "ff336699",
         [](io::IAttributes& s) { EXPECT_EQ(s.getAttributeAsColor("v").color, 0xFF336699u); }},
        {"color capitals", [](io::IAttributes& s) { s.addColor("v", 0); }, "FF336699",
         [](io::IAttributes& s) { EXPECT_EQ(s.getAttributeAsColor("v").color, 0xFF336699u); }},
        {"color reads eight characters, prefix included",
         [](io::IAttributes& s) { s.addColor("v", 0); }, " 0xFF336699",
         [](io::IAttributes& s) { EXPECT_EQ(s.getAttributeAsColor("v").color, 0x00FF3366u); }},
        {"color without digits keeps", [](io::IAttributes& s) { s.addColor("v", 0x12345678u); },
         "zz",
         [](io::IAttributes& s) { EXPECT_EQ(s.getAttributeAsColor("v").color, 0x12345678u); }},
        {"position", [](io::IAttributes& s) { s.addPosition2d("v", core::position2di(0, 0)); },
         "10, -20",
         [](io::IAttributes& s)
         {
             // The text form puts a comma and a blank between numbers, and reading accepts the
             // same form back.
             EXPECT_EQ(s.getAttributeAsPosition2d("v"), core::position2di(10, -20));
             EXPECT_STREQ(s.getAttributeAsString("v").c_str(), "10, -20");
         }},
        {"position truncates",
         [](io::IAttributes& s) {
             // Starting from 5, 5 shows both effects: 3.7 is cut to 3, and the second number,
             // absent from the text, becomes 0 instead of staying 5.
             s.addPosition2d("v", {5, 5});
         },
         "3.7",
         [](io::IAttributes& s)
         { EXPECT_EQ(s.getAttributeAsPosition2d("v"), core::position2di(3, 0)); }},
        {"vector blanks",
         [](io::IAttributes& s) {
             // Blanks separate numbers as well as commas do, and the missing third number
             // overwrites the 9.
             s.addVector3d("v", {9, 9, 9});
         },
         "1 2",
         [](io::IAttributes& s)
         { EXPECT_EQ(s.getAttributeAsVector3d("v"), core::vector3df(1, 2, 0)); }},
        {"vector skips the point",
         [](io::IAttributes& s) {
             // In a list a number starts at a digit or a minus sign, so the leading point is
             // skipped and the 5 after it is read as a whole number. A single float entry reads
             // the same text as 0.5.
             s.addVector3d("v", {9, 9, 9});
         },
         ".5",
         [](io::IAttributes& s)
         { EXPECT_EQ(s.getAttributeAsVector3d("v"), core::vector3df(5, 0, 0)); }},
        {"vector exponent splits",
         [](io::IAttributes& s) {
             // The list reader knows no exponents: the e ends the first number and the 3 starts
             // the second.
             s.addVector3d("v", {9, 9, 9});
         },
         "1e3",
         [](io::IAttributes& s)
         { EXPECT_EQ(s.getAttributeAsVector3d("v"), core::vector3df(1, 3, 0)); }},
        {"vector lone minus",
         [](io::IAttributes& s) {
             // A minus sign with no digit after it still counts as a number, so it uses up the
             // second element and the 2 moves to the third.
             s.addVector3d("v", {9, 9, 9});
         },
         "1 - 2",
         [](io::IAttributes& s)
         {
             const core::vector3df v = s.getAttributeAsVector3d("v");
             EXPECT_EQ(v.X, 1.0f);
             EXPECT_EQ(v.Y, 0.0f);
             // The lone minus yields negative zero, which compares equal to 0, so only the sign
             // bit shows it.
             EXPECT_TRUE(std::signbit(v.Y));
             EXPECT_EQ(v.Z, 2.0f);
         }},
        {"rect", [](io::IAttributes& s) { s.addRect("v", core::recti(1, 1, 1, 1)); }, "10, 20",
         [](io::IAttributes& s)
         { EXPECT_EQ(s.getAttributeAsRect("v"), core::recti(10, 20, 0, 0)); }},
        {"quaternion", [](io::IAttributes& s) { s.addQuaternion("v", core::quaternion()); },
         "1 2 3",
         [](io::IAttributes& s)
         { EXPECT_EQ(s.getAttributeAsQuaternion("v"), core::quaternion(1, 2, 3, 0)); }},
        {"matrix", [](io::IAttributes& s) { s.addMatrix("v", core::matrix4()); }, "1 2 3",
         [](io::IAttributes& s)
         {
             const core::matrix4 m = s.getAttributeAsMatrix("v");
             // Only the first three elements come from the text. The rest become zero, including
             // the diagonal ones the identity matrix had set to 1.
             for (u32 k = 0; k < 16; ++k)
                 EXPECT_EQ(m[k], k < 3 ? static_cast<f32>(k + 1) : 0.0f) << k;
             // The entry began as an identity matrix, so writing text has to clear the flag as
             // well as the numbers.
             EXPECT_FALSE(m.getDefinitelyIdentityMatrix());
         }},
        {"numbers beyond the count", [](io::IAttributes& s) { s.addLine2d("v", {}); },
         "1,2,3,4,5,6",
         [](io::IAttributes& s)
         { EXPECT_EQ(s.getAttributeAsLine2d("v"), core::line2df(1, 2, 3, 4)); }},
        {"string array ignores text",
         [](io::IAttributes& s) { s.addArray("v", core::array<core::stringw>()); }, "abc",
         [](io::IAttributes& s)
         {
             EXPECT_EQ(s.getAttributeAsArray("v").size(), 0u);
             EXPECT_STREQ(s.getAttributeAsString("v").c_str(), "");
         }},
    };
    for (const ReadTextCase& c : cases)
    {
        // Adds the row's family to failures raised inside the check function, whose own line
        // numbers would not tell which input was used.
        SCOPED_TRACE(c.family);
        set->clear();
        c.add(*set);
        set->setAttribute("v", c.input);
        // The text write must change the entry in place; a second "v" would mean it had been
        // appended.
        ASSERT_EQ(set->getAttributeCount(), 1u);
        c.check(*set);
    }
}

TEST_F(AttributeValues, ScalarsConvertBetweenTypes)
{
    set->addInt("int", 0);
    set->setAttribute("int", -3.9f);
    // Conversion to an integer cuts toward zero, so -3.9 gives -3 and not -4.
    EXPECT_EQ(set->getAttributeAsInt("int"), -3);
    EXPECT_STREQ(set->getAttributeAsString("int").c_str(), "-3");
    set->setAttribute("int", true);
    EXPECT_EQ(set->getAttributeAsInt("int"), -3) << "an integer ignores a bool";
    // The value is still -3, which is non-zero and so reads as true.
    EXPECT_TRUE(set->getAttributeAsBool("int"));

    set->addFloat("float", 0);
    set->setAttribute("float", true);
    EXPECT_EQ(set->getAttributeAsFloat("float"), 0.0f) << "a float ignores a bool";
    set->setAttribute("float", 7);
    EXPECT_EQ(set->getAttributeAsFloat("float"), 7.0f);
    set->setAttribute("float", 1e20f);
    // 1e20 does not fit in 32 bits, and a plain C++ cast of it would be undefined. The conversion
    // stops at the nearest limit instead.
    EXPECT_EQ(set->getAttributeAsInt("float"), INT_MAX);
    set->setAttribute("float", -1e20f);
    EXPECT_EQ(set->getAttributeAsInt("float"), INT_MIN);
    // NaN has no nearest limit, so its integer form is fixed at 0.
    set->setAttribute("float", std::nanf(""));
    EXPECT_EQ(set->getAttributeAsInt("float"), 0);

    set->addBool("bool", false);
    set->setAttribute("bool", 0.5f);
    // The float is compared with zero before any truncation; cut to an integer first, 0.5 would
    // read as false.
    EXPECT_TRUE(set->getAttributeAsBool("bool"));
    EXPECT_EQ(set->getAttributeAsInt("bool"), 1);
    EXPECT_EQ(set->getAttributeAsFloat("bool"), 1.0f);

    set->addString("string", "x");
    set->setAttribute("string", 2.0f);
    // A string entry stores the number's text form, with the same six decimals as a float entry.
    EXPECT_STREQ(set->getAttributeAsString("string").c_str(), "2.000000");
    set->setAttribute("string", -12);
    EXPECT_STREQ(set->getAttributeAsString("string").c_str(), "-12");
}

TEST_F(AttributeValues, EnumerationsMatchLiteralsWithoutCase)
{
    set->addEnum("level", "high", Levels);
    // "high" finds "High" at position 1, although the stored text keeps the spelling it was given.
    EXPECT_EQ(set->getAttributeAsInt("level"), 1);
    EXPECT_EQ(set->getAttributeAsFloat("level"), 1.0f);
    set->setAttribute("level", 0);
    EXPECT_STREQ(set->getAttributeAsEnumeration("level"), "Low");
    EXPECT_FALSE(set->getAttributeAsBool("level"));
    set->setAttribute("level", 5);
    // Index 5 has no literal, so the text becomes empty rather than keeping "Low".
    EXPECT_STREQ(set->getAttributeAsEnumeration("level"), "");
    set->setAttribute("level", 1.9f);
    // 1.9 is truncated to index 1, not rounded to 2.
    EXPECT_STREQ(set->getAttributeAsEnumeration("level"), "High");

    set->addEnum("empty", "x", nullptr);
    // With a null list there are no literals to match, so any text has index -1.
    EXPECT_EQ(set->getAttributeAsInt("empty"), -1);
}

TEST_F(AttributeValues, BinaryDataIsHexadecimalText)
{
    set->addBinary("data", nullptr, 0);
    // Two digits make a byte. The odd last digit fills the high half, so "abc" gives AB and C0,
    // and the rest of the four-byte buffer is cleared to 0.
    set->setAttribute("data", "abc");
    u8 four[4] = {1, 1, 1, 1};
    set->getAttributeAsBinaryData("data", four, 4);
    EXPECT_EQ(four[0], 0xAB);
    EXPECT_EQ(four[1], 0xC0);
    EXPECT_EQ(four[2], 0x00);
    EXPECT_EQ(four[3], 0x00);

    // Only small letters count as digits above 9: "AB" reads as 00, and "7F" as 70 because just
    // its 7 counts. The text form is written in small letters, so it reads back unchanged.
    set->setAttribute("data", "00AB7F");
    u8 three[3] = {1, 1, 1};
    set->getAttributeAsBinaryData("data", three, 3);
    EXPECT_EQ(three[0], 0x00) << "capital letters read as 0";
    EXPECT_EQ(three[1], 0x00);
    EXPECT_EQ(three[2], 0x70);

    u8 bytes[] = {0x12, 0x34, 0x56, 0x78};
    set->setAttribute("data", bytes, 4);
    // The entry holds four bytes but the read asks for two, and the EE bytes reveal a write past
    // that size.
    u8 guarded[4] = {0, 0, 0xEE, 0xEE};
    set->getAttributeAsBinaryData("data", guarded, 2);
    EXPECT_EQ(guarded[0], 0x12);
    EXPECT_EQ(guarded[1], 0x34);
    EXPECT_EQ(guarded[2], 0xEE) << "the read stops at the buffer's size";
    EXPECT_EQ(guarded[3], 0xEE);

    // The length of 8 has to be ignored when the data pointer is null, or the conversion would
    // read through it.
    set->setAttribute("data", nullptr, 8);
    EXPECT_STREQ(set->getAttributeAsString("data").c_str(), "") << "no data gives no text";
}

TEST_F(AttributeValues, WideStringsKeepBinaryDataApart)
{
    set->addString("wide", L"");
    set->setAttribute("wide", "abc");
    EXPECT_STREQ(set->getAttributeAsString("wide").c_str(), "abc");
    EXPECT_STREQ(set->getAttributeAsStringW("wide").c_str(), L"abc");

    u8 bytes[] = {0xFF};
    // A wide string entry stores binary data beside its text, so this write leaves "abc" in place
    // and the bytes come back through the binary read.
    set->setAttribute("wide", bytes, 1);
    EXPECT_STREQ(set->getAttributeAsString("wide").c_str(), "abc");
    u8 out = 0;
    set->getAttributeAsBinaryData("wide", &out, 1);
    EXPECT_EQ(out, 0xFF);
}

TEST_F(AttributeValues, WideAndNarrowTextConvertCharacterByCharacter)
{
    const wchar_t wide[] = {0x263A, L'b', 0};
    set->addString("narrow", "");
    set->setAttribute("narrow", wide);
    // Narrowing keeps the low byte of each character, so 0x263A becomes 0x3A. No encoding such as
    // UTF-8 is applied.
    EXPECT_EQ(static_cast<u8>(set->getAttributeAsString("narrow").c_str()[0]), 0x3A);

    set->addString("wide", L"");
    set->setAttribute("wide", "\xE9");
    // The byte E9 is negative as a signed char and is sign-extended when widened. The expected
    // value thus relies on a signed char type and a 32-bit wchar_t.
    EXPECT_EQ(static_cast<u32>(set->getAttributeAsStringW("wide").c_str()[0]), 0xFFFFFFE9u);
}

TEST_F(AttributeValues, TexturesAreCountedAndNamed)
{
    FakeTexture* texture = new (EMH_DEFAULT) FakeTexture("Court.PNG");
    set->addTexture("tex", texture);
    // One reference belongs to the test, from creation, and one to the entry.
    EXPECT_EQ(texture->getReferenceCount(), 2);
    EXPECT_EQ(set->getAttributeAsTexture("tex"), texture);
    EXPECT_TRUE(set->getAttributeAsBool("tex"));
    // The text is the texture's name in small letters, although it was created as "Court.PNG".
    EXPECT_STREQ(set->getAttributeAsString("tex").c_str(), "court.png");

    // A texture given by name has to be looked up through a driver. This set was made without one,
    // so the entry keeps what it has.
    set->setAttribute("tex", "other.png");
    EXPECT_EQ(set->getAttributeAsTexture("tex"), texture) << "no driver to find another";
    set->setAttribute("tex", texture);
    EXPECT_EQ(texture->getReferenceCount(), 2) << "setting the same texture keeps one reference";

    // An empty name removes the texture from the entry without any lookup, and the entry's
    // reference is released.
    set->setAttribute("tex", "");
    EXPECT_EQ(set->getAttributeAsTexture("tex"), nullptr);
    EXPECT_STREQ(set->getAttributeAsString("tex").c_str(), "");
    EXPECT_EQ(texture->getReferenceCount(), 1);

    // Setting the texture takes a reference again, so the count after clear() shows whether the
    // entry gave it back.
    set->setAttribute("tex", texture);
    set->clear();
    EXPECT_EQ(texture->getReferenceCount(), 1) << "the entry's reference goes with it";
    // Releases the test's own reference, the last one left.
    texture->drop();
}

TEST(TextureAttribute, BufferFormFitsTheBuffer)
{
    FakeTexture* texture = new (EMH_DEFAULT) FakeTexture("ball.png");
    io::CTextureAttribute* value = new (EMH_DEFAULT) io::CTextureAttribute("tex", texture, nullptr);
    c8 buffer[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    // The size of 5 includes the terminator, so four characters of "ball.png" fit. The sixth byte
    // guards against writing past the size.
    value->getString(buffer, 5);
    EXPECT_STREQ(buffer, "ball");
    EXPECT_EQ(buffer[5], 'x');
    value->setTexture(nullptr);
    // With no texture there is no name to read, and the buffer still has to receive a terminated,
    // empty text.
    value->getString(buffer, 6);
    EXPECT_STREQ(buffer, "");
    value->drop();
    texture->drop();
}

TEST(UserPointerAttribute, KeepsAndWritesAllBitsOfAPointer)
{
    int target = 0;
    io::CUserPointerAttribute* value = new (EMH_DEFAULT) io::CUserPointerAttribute("p", nullptr);
    c8 buffer[32];
    value->getString(buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "0x0");
    EXPECT_FALSE(value->getBool());
    EXPECT_STREQ(value->getString().c_str(), "") << "the general text is empty";

    // The address needs more than 32 bits, so a conversion through a 32-bit integer would lose its
    // upper digits. It is only compared and printed, not dereferenced.
    void* high = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x123456789ABCull));
    value->setUserPointer(high);
    value->getString(buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "0x123456789abc");
    // The integer view can hold only the low 32 bits, the last eight digits of the address.
    EXPECT_EQ(value->getInt(), static_cast<s32>(0x56789ABC));

    // Moves to another pointer first, so the check after the next line proves that the text was
    // really read.
    value->setUserPointer(&target);
    value->setString("0x123456789abc");
    EXPECT_EQ(value->getUserPointer(), high);
    value->setString("123");
    EXPECT_EQ(value->getUserPointer(), high) << "a text without 0x keeps the pointer";
    // The prefix without digits is no number either, so it keeps the pointer instead of setting it
    // to null.
    value->setString("0x");
    EXPECT_EQ(value->getUserPointer(), high);

    // A size of 4 leaves three characters and the terminator.
    value->getString(buffer, 4);
    EXPECT_STREQ(buffer, "0x1") << "the buffer form is cut to the buffer";
    value->drop();
}

} // namespace
