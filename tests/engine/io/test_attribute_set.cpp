// The attribute set: ordered, non-unique names, lookups by name and by
// position, removal by a null text, and the answers for what it does not hold.
#include "../../../engine/src/io/CAttributes.h"

#include "irrMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace irr;

namespace
{

// Checks the attribute set as a container: order, lookup by name or position, creation, removal
// and the answers for entries it does not hold. Each test gets its own set, which the fixture
// drops. A name leads to the first matching entry, and writing through an unknown name appends one
// whose class follows the value's C++ type. Later writes convert to that class, and positions
// shift when an entry is removed.
class AttributeSet : public ::testing::Test
{
protected:
    ~AttributeSet() override { set->drop(); }

    io::CAttributes* set = new (EMH_DEFAULT) io::CAttributes();
};

// The null pointer ends the list; the enumeration calls take no count.
const c8* const Levels[] = {"Low", "High", nullptr};

TEST_F(AttributeSet, NamesRepeatAndTheFirstAnswers)
{
    set->addInt("a", 1);
    set->addInt("a", 2);
    EXPECT_EQ(set->getAttributeCount(), 2u);
    EXPECT_EQ(set->getAttributeAsInt("a"), 1);
    set->setAttribute("a", 5);
    // A plain 0 is an int and picks the overload by position, not the one by name.
    EXPECT_EQ(set->getAttributeAsInt(0), 5);
    EXPECT_EQ(set->getAttributeAsInt(1), 2);
    EXPECT_EQ(set->findAttribute("a"), 0);

    set->addInt("Drawn", 1);
    set->addInt("drawn", 2);
    // Positions count every entry, so the two "a" entries and "Drawn" come first.
    EXPECT_EQ(set->findAttribute("drawn"), 3) << "case matters";
    set->addInt("", 9);
    EXPECT_EQ(set->getAttributeAsInt(""), 9) << "the empty name is a name";
    // A null name matches nothing, not even an entry with an empty name.
    EXPECT_EQ(set->findAttribute(nullptr), -1);
    EXPECT_FALSE(set->existsAttribute(nullptr));
    EXPECT_FALSE(set->existsAttribute("a "));
}

TEST_F(AttributeSet, WritesByNameCreateOnceThenChangeInPlace)
{
    set->setAttribute("drawn", 0);
    ASSERT_EQ(set->getAttributeCount(), 1u);
    EXPECT_EQ(set->getAttributeType("drawn"), io::EAK_INT);
    set->setAttribute("drawn", 12);
    set->setAttribute("calls", 3);
    // "drawn" was changed in place and "calls" was appended, so creation order is also position
    // order.
    EXPECT_EQ(set->getAttributeCount(), 2u);
    EXPECT_EQ(set->getAttributeAsInt("drawn"), 12);
    EXPECT_STREQ(set->getAttributeName(1), "calls");

    EXPECT_FALSE(set->getAttributeAsBool("Allow_ZWrite_On_Transparent"));
    set->setAttribute("Allow_ZWrite_On_Transparent", true);
    EXPECT_TRUE(set->getAttributeAsBool("Allow_ZWrite_On_Transparent"));
}

TEST_F(AttributeSet, AnEntryKeepsItsClass)
{
    set->setAttribute("flag", true);
    // The entry was created as a bool, so 5 is stored as true and the type does not follow the new
    // value.
    set->setAttribute("flag", 5);
    EXPECT_EQ(set->getAttributeCount(), 1u);
    EXPECT_EQ(set->getAttributeType("flag"), io::EAK_BOOL);
    EXPECT_STREQ(set->getAttributeTypeString("flag"), L"bool");
    EXPECT_TRUE(set->getAttributeAsBool("flag"));
    set->setAttribute("flag", core::vector3df(1, 2, 3));
    EXPECT_EQ(set->getAttributeType(0), io::EAK_BOOL);
}

TEST_F(AttributeSet, ANullTextByNameRemovesTheEntry)
{
    set->addString("a", "1");
    set->addInt("b", 2);
    set->addString("c", L"3");
    // The cast picks the text overload, since a bare nullptr would fit several pointer overloads.
    // An unknown name with a null text neither creates nor removes an entry.
    set->setAttribute("missing", static_cast<const c8*>(nullptr));
    EXPECT_EQ(set->getAttributeCount(), 3u);

    set->setAttribute("a", static_cast<const c8*>(nullptr));
    ASSERT_EQ(set->getAttributeCount(), 2u);
    // Removing "a" moves "b" from position 1 to 0, so positions held across a removal go stale.
    EXPECT_STREQ(set->getAttributeName(0), "b");
    set->setAttribute("c", static_cast<const wchar_t*>(nullptr));
    EXPECT_EQ(set->getAttributeCount(), 1u);

    // This writes to "b", the remaining integer: it stays in the set and its value goes from 2 to
    // 0.
    set->setAttribute(0, static_cast<const c8*>(nullptr));
    EXPECT_EQ(set->getAttributeCount(), 1u) << "a null text by position never removes";
    EXPECT_EQ(set->getAttributeAsInt(0), 0);

    set->setAttribute("new", L"wide");
    EXPECT_STREQ(set->getAttributeAsStringW("new").c_str(), L"wide");
}

TEST_F(AttributeSet, PositionsOutOfRangeAreHarmless)
{
    set->addInt("a", 1);
    // The set holds one entry, so 1 is the first position past the end; -1 and 1000 lie further
    // out on either side.
    for (s32 index : {-1, 1, 1000})
    {
        EXPECT_EQ(set->getAttributeName(index), nullptr);
        EXPECT_EQ(set->getAttributeType(index), io::EAK_UNKNOWN);
        EXPECT_STREQ(set->getAttributeTypeString(index), L"unknown");
        EXPECT_EQ(set->getAttributeAsInt(index), 0);
        EXPECT_EQ(set->getAttributeAsEnumeration(index), nullptr);
        // Unlike a write through an unknown name, a write to a bad position appends nothing, as
        // the count after the loop confirms.
        set->setAttribute(index, 7);
        set->setAttribute(index, "x");
    }
    EXPECT_EQ(set->getAttributeCount(), 1u);
    EXPECT_EQ(set->getAttributeAsInt(0), 1);
}

TEST_F(AttributeSet, MissingNamesGiveFixedAnswers)
{
    set->addInt("present", 1);
    const c8* missing = "missing";
    EXPECT_EQ(set->getAttributeType(missing), io::EAK_UNKNOWN);
    // Pins the numeric value of the enumerator, so inserting a type before it fails here.
    EXPECT_EQ(static_cast<int>(set->getAttributeType(missing)), 25);
    EXPECT_STREQ(set->getAttributeTypeString(missing), L"unknown");
    EXPECT_EQ(set->findAttribute(missing), -1);
    EXPECT_EQ(set->getAttributeAsInt(missing), 0);
    EXPECT_EQ(set->getAttributeAsFloat(missing), 0.0f);
    EXPECT_STREQ(set->getAttributeAsString(missing).c_str(), "");
    EXPECT_STREQ(set->getAttributeAsStringW(missing).c_str(), L"");
    EXPECT_EQ(set->getAttributeAsArray(missing).size(), 0u);
    EXPECT_FALSE(set->getAttributeAsBool(missing));
    // With the name alone the call returns the literal's text, hence null. With a list it returns
    // an index, hence -1.
    EXPECT_EQ(set->getAttributeAsEnumeration(missing), nullptr);
    EXPECT_EQ(set->getAttributeAsEnumeration(missing, Levels), -1);
    EXPECT_EQ(set->getAttributeAsColor(missing).color, 0u);

    const video::SColorf colorf = set->getAttributeAsColorf(missing);
    EXPECT_EQ(colorf.r, 0.0f);
    // The float colour defaults to opaque black, while the byte colour above is 0 in all channels,
    // alpha included.
    EXPECT_EQ(colorf.a, 1.0f);
    EXPECT_EQ(set->getAttributeAsVector3d(missing), core::vector3df(0, 0, 0));
    EXPECT_EQ(set->getAttributeAsPosition2d(missing), core::position2di(0, 0));
    EXPECT_EQ(set->getAttributeAsRect(missing), core::recti(0, 0, 0, 0));
    EXPECT_TRUE(set->getAttributeAsMatrix(missing).getDefinitelyIdentityMatrix());
    // The fallback is (0, 1, 0, 0), not the identity rotation (0, 0, 0, 1), so callers cannot take
    // a missing quaternion for "no rotation".
    EXPECT_EQ(set->getAttributeAsQuaternion(missing), core::quaternion(0, 1, 0, 0));
    EXPECT_EQ(set->getAttributeAsBox3d(missing), core::aabbox3df(0, 0, 0, 0, 0, 0));
    const core::plane3df plane = set->getAttributeAsPlane3d(missing);
    EXPECT_EQ(plane.Normal, core::vector3df(0, 1, 0));
    // D is negative zero. An equality check could not tell it from plain zero, so the sign bit is
    // tested.
    EXPECT_TRUE(std::signbit(plane.D));
    const core::vector3df zero(0, 0, 0);
    EXPECT_EQ(set->getAttributeAsTriangle3d(missing), core::triangle3df(zero, zero, zero));
    EXPECT_EQ(set->getAttributeAsLine2d(missing), core::line2df(0, 0, 0, 0));
    EXPECT_EQ(set->getAttributeAsLine3d(missing), core::line3df(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(set->getAttributeAsTexture(missing), nullptr);
    EXPECT_EQ(set->getAttributeAsUserPointer(missing), nullptr);

    u8 untouched[2] = {7, 7};
    // A missing entry leaves the caller's buffer as it was, unlike the text reads, which write a
    // terminator.
    set->getAttributeAsBinaryData(missing, untouched, 2);
    EXPECT_EQ(untouched[0], 7);
}

TEST_F(AttributeSet, BufferReadsStayInsideTheBuffer)
{
    c8 buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    set->getAttributeAsString("missing", buffer, 8);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], 'x') << "only a terminator is written";

    set->addString("long", "a text longer than the buffer");
    // The size includes the terminator: 6 leaves room for five characters. The byte at index 6
    // shows that nothing is written past the limit.
    set->getAttributeAsString("long", buffer, 6);
    EXPECT_STREQ(buffer, "a tex");
    EXPECT_EQ(buffer[6], 'x');
    set->getAttributeAsString("long", buffer, 0);
    EXPECT_STREQ(buffer, "a tex") << "a size of 0 writes nothing";

    wchar_t wide[4] = {L'x', L'x', L'x', L'x'};
    // Here the size counts wide characters, not bytes: 3 gives two characters and the terminator.
    set->getAttributeAsStringW("long", wide, 3);
    EXPECT_STREQ(wide, L"a ");
    EXPECT_EQ(wide[3], L'x');
    set->getAttributeAsStringW("missing", wide, 4);
    EXPECT_EQ(wide[0], 0);
}

TEST_F(AttributeSet, EnumerationsByLiteralList)
{
    set->addEnum("level", "High", Levels);
    EXPECT_EQ(set->getAttributeAsEnumeration("level", Levels), 1);
    EXPECT_EQ(set->getAttributeAsEnumeration(0, Levels), 1);
    EXPECT_EQ(set->getAttributeAsEnumeration("level", nullptr), -1);
    // The index is found by comparing the stored text "High" with the caller's list, not with the
    // literals kept in the entry.
    const c8* const lower[] = {"low", "high", nullptr};
    EXPECT_EQ(set->getAttributeAsEnumeration("level", lower), -1) << "the list compares with case";
    EXPECT_STREQ(set->getAttributeAsEnumeration(0), "High");

    set->addEnum("byIndex", 0, Levels);
    EXPECT_STREQ(set->getAttributeAsEnumeration("byIndex"), "Low");
    set->addEnum("outOfRange", 4, Levels);
    // Index 4 lies past the two literals, so the entry gets an empty text instead of reading
    // beyond the list.
    EXPECT_STREQ(set->getAttributeAsEnumeration("outOfRange"), "");

    core::array<core::stringc> literals;
    set->getAttributeEnumerationLiteralsOfEnumeration("level", literals);
    ASSERT_EQ(literals.size(), 2u);
    EXPECT_STREQ(literals[1].c_str(), "High");

    const c8* const sizes[] = {"S", "M", "L", nullptr};
    set->setAttribute("level", "M", sizes);
    // The array still holds the two literals from the earlier call. A size of 3 therefore also
    // shows that the output is replaced, not appended to.
    set->getAttributeEnumerationLiteralsOfEnumeration(0, literals);
    ASSERT_EQ(literals.size(), 3u) << "a new list replaces the old one";
    EXPECT_EQ(set->getAttributeAsInt("level"), 1);

    set->addInt("number", 3);
    set->getAttributeEnumerationLiteralsOfEnumeration("number", literals);
    EXPECT_EQ(literals.size(), 3u) << "a non-enumeration leaves the output alone";
    set->setAttribute(0, "L", nullptr);
    // The text "L" is looked up in the S, M, L list from the previous write, which gives 2.
    EXPECT_EQ(set->getAttributeAsInt(0), 2) << "a null list keeps the literals";
}

TEST_F(AttributeSet, StringArraysAndUserPointers)
{
    core::array<core::stringw> texts;
    texts.push_back(L"one");
    texts.push_back(L"two");
    set->addArray("names", texts);
    texts.push_back(L"three");
    EXPECT_EQ(set->getAttributeAsArray("names").size(), 2u) << "the set keeps a copy";
    set->setAttribute("names", texts);
    EXPECT_EQ(set->getAttributeAsArray(0).size(), 3u);
    EXPECT_EQ(set->getAttributeType("names"), io::EAK_STRINGWARRAY);

    int target = 0;
    set->addUserPointer("pointer", &target);
    EXPECT_EQ(set->getAttributeAsUserPointer("pointer"), &target);
    // A null user pointer is an ordinary value: the entry stays in place with its type, unlike a
    // null text written by name.
    set->setAttribute(1, static_cast<void*>(nullptr));
    EXPECT_EQ(set->getAttributeAsUserPointer(1), nullptr);
    EXPECT_EQ(set->getAttributeType(1), io::EAK_USER_POINTER);
}

TEST_F(AttributeSet, ClearEmptiesTheList)
{
    set->addInt("a", 1);
    // A texture entry may hold null, and clearing the set must cope with having no texture to
    // release.
    set->addTexture("t", nullptr);
    set->clear();
    EXPECT_EQ(set->getAttributeCount(), 0u);
    set->addInt("a", 2);
    EXPECT_EQ(set->getAttributeAsInt("a"), 2);
}

} // namespace
