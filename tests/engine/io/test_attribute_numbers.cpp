// Number-list values: one list of numbers behind every typed view, so a
// value made as one type reads and writes as another.
#include "../../../engine/src/io/CAttributes.h"
#include "../../../engine/src/io/CNumbersAttribute.h"

#include "irrMemory.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace irr;

namespace
{

// Checks how number-list attributes convert between typed views. Most tests add an entry as one
// type to a fresh set, write or read it as another, and compare the result element by element. The
// rules that recur are that a missing element reads as zero, that a write through a short view
// zeroes the rest, and that conversion to integers truncates. The last two tests skip the set and
// work on attribute objects directly, dropping each one themselves.
class NumberLists : public ::testing::Test
{
protected:
    ~NumberLists() override { set->drop(); }

    io::CAttributes* set = new (EMH_DEFAULT) io::CAttributes();
};

// Each channel runs through all 256 values: the exclusive-or only reorders them, and since 7 is
// odd, value * 7 modulo 256 repeats none. A rounding slip in the byte to float to byte path would
// therefore show for some value.
TEST_F(NumberLists, ColoursSurviveTheTripThroughFloats)
{
    set->addColor("c", video::SColor(0));
    for (u32 value = 0; value < 256; ++value)
    {
        const video::SColor color(value, 255 - value, value ^ 0x5A, (value * 7) & 0xFF);
        set->clear();
        set->addColor("c", color);
        ASSERT_EQ(set->getAttributeAsColor("c").color, color.color) << "made from " << value;
        // The complement goes through the write path of an existing entry, while the colour before
        // it went through creation.
        set->setAttribute("c", video::SColor(color.color ^ 0xFFFFFFFFu));
        ASSERT_EQ(set->getAttributeAsColor("c").color, color.color ^ 0xFFFFFFFFu)
            << "set from " << value;
    }
}

TEST_F(NumberLists, ColoursAreAlsoPackedNumbers)
{
    set->addColor("c", video::SColor(255, 51, 102, 153));
    // The bytes are alpha FF, red 33, green 66 and blue 99. As a signed integer that is negative,
    // but the float view gives the unsigned number, about 4.28e9.
    EXPECT_EQ(set->getAttributeAsInt("c"), static_cast<s32>(0xFF336699u));
    EXPECT_EQ(set->getAttributeAsFloat("c"), static_cast<f32>(0xFF336699u));

    // An integer replaces the whole packed colour instead of filling each channel: 7 lands in
    // blue, and alpha, red and green become 0.
    set->setAttribute("c", 7);
    EXPECT_EQ(set->getAttributeAsColor("c").color, 0x00000007u);
    EXPECT_NEAR(set->getAttributeAsColorf("c").b, 7.0f / 255.0f, 1e-6f);
    EXPECT_EQ(set->getAttributeAsColorf("c").a, 0.0f);

    set->setAttribute("c", true);
    EXPECT_EQ(set->getAttributeAsColor("c").color, 0x00000001u)
        << "a bool on a colour is the packed number 1";

    set->addColorf("f", video::SColorf(1, 0, 0, 1));
    EXPECT_EQ(set->getAttributeAsInt("f"), static_cast<s32>(0xFFFF0000u));
    // The byte colour is spread over the four floats and packed again on reading: alpha 80, red
    // 00, green FF, blue 00.
    set->setAttribute("f", video::SColor(128, 0, 255, 0));
    EXPECT_EQ(set->getAttributeAsColor("f").color, 0x8000FF00u);
}

TEST_F(NumberLists, ColourBytesWrapRatherThanClamp)
{
    // Red is 1.5 * 255 = 382 after truncation, or 0x17E, whose low byte is 7E. Green is expected
    // as 00, although the low byte of -255 would be 01, so a negative component ends at zero
    // before its byte is taken.
    set->addColorf("f", video::SColorf(1.5f, -1.0f, 0.0f, 1.0f));
    EXPECT_EQ(set->getAttributeAsColor("f").color, 0xFF7E0000u) << "382 keeps its low byte 126";
    // 1e30 * 255 is far beyond 32 bits. The expected FF is the low byte of a saturated integer.
    set->setAttribute("f", video::SColorf(1e30f, 0, 0, 1));
    EXPECT_EQ(set->getAttributeAsColor("f").getRed(), 0xFFu);
}

TEST_F(NumberLists, IntegerListsScaleColours)
{
    set->addPosition2d("p", core::position2di(0, 0));
    // The two elements take red and green scaled by 255, so 0.5 becomes 127.5 and then 127. Blue
    // and alpha have no element to go to.
    set->setAttribute("p", video::SColorf(0.5f, 1.0f, 0, 0));
    EXPECT_EQ(set->getAttributeAsPosition2d("p"), core::position2di(127, 255));
    // Byte colours are already in 0 to 255 and are stored unscaled: red 10 and green 20, with blue
    // 30 dropped.
    set->setAttribute("p", video::SColor(0, 10, 20, 30));
    EXPECT_EQ(set->getAttributeAsPosition2d("p"), core::position2di(10, 20));
    const video::SColorf color = set->getAttributeAsColorf("p");
    EXPECT_FLOAT_EQ(color.r, 10.0f / 255.0f);
    EXPECT_FLOAT_EQ(color.g, 20.0f / 255.0f);
    // Alpha has no element in a two-number list and reads as 0, not as opaque.
    EXPECT_EQ(color.a, 0.0f);
}

TEST_F(NumberLists, ViewsMapComponentsToElements)
{
    set->addPosition2d("position", core::position2di(10, 20));
    // A list of two numbers gives both corners of the rectangle the same point, whereas the vector
    // view fills its missing Z with 0.
    EXPECT_EQ(set->getAttributeAsRect("position"), core::recti(10, 20, 10, 20));
    EXPECT_EQ(set->getAttributeAsVector3d("position"), core::vector3df(10, 20, 0));

    set->addVector3d("vector", core::vector3df(0.25f, 0.5f, 1.0f));
    EXPECT_EQ(set->getAttributeAsColorf("vector").a, 0.0f);
    // Three numbers read as a matrix become a translation: they go to elements 12, 13 and 14 of an
    // identity matrix.
    const core::matrix4 translation = set->getAttributeAsMatrix("vector");
    // The matrix class uses this flag as a shortcut for identity, so a flag left set would make
    // later matrix operations ignore the translation.
    EXPECT_FALSE(translation.getDefinitelyIdentityMatrix());
    for (u32 k = 0; k < 16; ++k)
    {
        // Multiples of 5 (0, 5, 10 and 15) are the diagonal.
        const f32 expected = k == 12        ? 0.25f
                             : k == 13      ? 0.5f
                             : k == 14      ? 1.0f
                             : (k % 5 == 0) ? 1.0f
                                            : 0.0f;
        EXPECT_EQ(translation[k], expected) << k;
    }

    set->addPlane3d("plane", core::plane3df(2, 3, 4, 5));
    // Four numbers read as a matrix fill its first row, unlike three, which make a translation.
    // Element 5 still comes from the identity matrix.
    const core::matrix4 planeMatrix = set->getAttributeAsMatrix("plane");
    EXPECT_EQ(planeMatrix[0], 2.0f);
    EXPECT_EQ(planeMatrix[1], 3.0f);
    EXPECT_EQ(planeMatrix[3], 5.0f);
    EXPECT_EQ(planeMatrix[5], 1.0f);
    EXPECT_EQ(set->getAttributeAsQuaternion("plane"), core::quaternion(2, 3, 4, 5));

    set->addRect("rect", core::recti(1, 2, 3, 4));
    EXPECT_EQ(set->getAttributeAsPosition2d("rect"), core::position2di(1, 2));
    EXPECT_EQ(set->getAttributeAsLine2d("rect"), core::line2df(1, 2, 3, 4));
}

TEST_F(NumberLists, TrianglesBoxesAndPlanes)
{
    const core::triangle3df triangle(core::vector3df(1, 2, 3), core::vector3df(4, 5, 6),
                                     core::vector3df(7, 8, 9));
    set->addTriangle3d("t", triangle);
    EXPECT_EQ(set->getAttributeAsTriangle3d("t"), triangle);

    set->addBox3d("box", core::aabbox3df());
    // The box takes the first six of the nine numbers as its two corners. It is not the bounding
    // box, which would reach (7, 8, 9).
    set->setAttribute("box", triangle);
    EXPECT_EQ(set->getAttributeAsBox3d("box"), core::aabbox3df(1, 2, 3, 4, 5, 6));

    set->addTriangle3d("flat", core::triangle3df(core::vector3df(0, 0, 1), core::vector3df(1, 0, 1),
                                                 core::vector3df(0, 1, 1)));
    const core::plane3df plane = set->getAttributeAsPlane3d("flat");
    // The edges from the first point are (1, 0, 0) and (0, 1, 0), and the expected normal is the
    // opposite of their right-handed cross product. D then follows from normal · point + D = 0: at
    // z = 1 that is -1 + 1.
    EXPECT_EQ(plane.Normal, core::vector3df(0, 0, -1));
    EXPECT_FLOAT_EQ(plane.D, 1.0f);

    const core::vector3df point(2, 2, 2);
    set->addTriangle3d("degenerate", core::triangle3df(point, point, point));
    // Three equal points have a zero cross product, and the normal must stay zero instead of
    // turning into NaN through a division by its length.
    EXPECT_EQ(set->getAttributeAsPlane3d("degenerate").Normal, core::vector3df(0, 0, 0));
}

TEST_F(NumberLists, RotationsConvertBetweenQuaternionAndMatrix)
{
    const f32 half = std::sqrt(0.5f);
    // Z and W both equal to the root of one half describe a quarter turn about Z. The cosine terms
    // m[0] and m[5] vanish and the sine terms are 1 in size.
    set->addQuaternion("q", core::quaternion(0, 0, half, half));
    const core::matrix4 m = set->getAttributeAsMatrix("q");
    EXPECT_NEAR(m[0], 0.0f, 1e-6f);
    EXPECT_NEAR(m[1], -1.0f, 1e-6f);
    EXPECT_NEAR(m[4], 1.0f, 1e-6f);
    EXPECT_NEAR(m[5], 0.0f, 1e-6f);
    // Exact comparison works here because this element depends only on X and Y, which are exactly
    // zero.
    EXPECT_EQ(m[10], 1.0f);
    EXPECT_EQ(m[15], 1.0f);
    EXPECT_FALSE(m.getDefinitelyIdentityMatrix());

    set->addMatrix("m", m);
    core::quaternion expected;
    // The engine's own matrix-to-quaternion assignment supplies the expected value, so the
    // attribute must agree with it bit for bit.
    expected = m;
    EXPECT_EQ(set->getAttributeAsQuaternion("m"), expected);

    // Three numbers leave the other thirteen elements zero, so this is no rotation. Both sides
    // must still convert it alike.
    set->setAttribute("m", "1 2 3");
    core::quaternion fromPartial;
    fromPartial = set->getAttributeAsMatrix("m");
    EXPECT_EQ(set->getAttributeAsQuaternion("m"), fromPartial);
}

TEST_F(NumberLists, ScalarsFillEveryElement)
{
    set->addVector3d("v", core::vector3df(0, 0, 0));
    EXPECT_FALSE(set->getAttributeAsBool("v"));
    // One non-zero element anywhere in the list makes the bool view true.
    set->setAttribute("v", core::vector3df(0, 0, 1));
    EXPECT_TRUE(set->getAttributeAsBool("v"));
    set->setAttribute("v", true);
    EXPECT_EQ(set->getAttributeAsVector3d("v"), core::vector3df(1, 1, 1));
    set->setAttribute("v", 7);
    EXPECT_EQ(set->getAttributeAsVector3d("v"), core::vector3df(7, 7, 7));
    set->setAttribute("v", -2.5f);
    // A scalar read takes the first element, and the integer form truncates toward zero.
    EXPECT_EQ(set->getAttributeAsInt("v"), -2);
    EXPECT_EQ(set->getAttributeAsFloat("v"), -2.5f);

    set->addPosition2d("p", core::position2di(0, 0));
    set->setAttribute("p", 3.9f);
    EXPECT_EQ(set->getAttributeAsPosition2d("p"), core::position2di(3, 3));
    set->setAttribute("p", 1e30f);
    EXPECT_EQ(set->getAttributeAsInt("p"), 2147483647) << "saturates instead of overflowing";
}

TEST_F(NumberLists, WritesZeroWhatTheViewDoesNotReach)
{
    set->addMatrix("m", core::matrix4());
    set->setAttribute("m", core::vector3df(1, 2, 3));
    const core::matrix4 m = set->getAttributeAsMatrix("m");
    // The write is by position, so even the diagonal beyond element 2 becomes zero. Writing a
    // vector into a matrix is thus not the reverse of reading a vector as a translation.
    for (u32 k = 0; k < 16; ++k)
        EXPECT_EQ(m[k], k < 3 ? static_cast<f32>(k + 1) : 0.0f) << k;

    set->addVector3d("v", core::vector3df(9, 9, 9));
    set->setAttribute("v", core::position2di(4, 5));
    EXPECT_EQ(set->getAttributeAsVector3d("v"), core::vector3df(4, 5, 0));
}

TEST(NumbersAttribute, ListsConvertAndKeepTheirLength)
{
    io::CVector3DAttribute* vector =
        new (EMH_DEFAULT) io::CVector3DAttribute("v", core::vector3df(1.5f, -2.5f, 3));
    const core::array<s32> ints = vector->getIntArray();
    ASSERT_EQ(ints.size(), 3u);
    EXPECT_EQ(ints[0], 1);
    EXPECT_EQ(ints[1], -2);
    EXPECT_EQ(ints[2], 3);
    EXPECT_TRUE(vector->isNumberList());
    EXPECT_TRUE(vector->isFloat());

    core::array<f32> five;
    for (f32 value : {10.0f, 20.0f, 30.0f, 40.0f, 50.0f})
        five.push_back(value);
    // The length is fixed by the class: numbers beyond the third are dropped, and the shorter list
    // below leaves zeros behind its only number.
    vector->setFloatArray(five);
    EXPECT_EQ(vector->getVector(), core::vector3df(10, 20, 30));
    core::array<s32> one;
    one.push_back(4);
    vector->setIntArray(one);
    EXPECT_EQ(vector->getVector(), core::vector3df(4, 0, 0));
    vector->drop();

    core::array<s32> values;
    values.push_back(-1);
    values.push_back(2);
    io::CNumbersAttribute* list = new (EMH_DEFAULT) io::CNumbersAttribute("list", values);
    // The element type of the array passed to the constructor decides between the integer and the
    // float list.
    EXPECT_EQ(list->getType(), io::EAK_INTARRAY);
    EXPECT_STREQ(list->getTypeString(), L"intlist");
    EXPECT_STREQ(list->getString().c_str(), "-1, 2");
    const core::array<f32> floats = list->getFloatArray();
    ASSERT_EQ(floats.size(), 2u);
    EXPECT_EQ(floats[0], -1.0f);
    list->setString("7");
    // The text holds one number, but the list keeps its two elements and clears the second.
    EXPECT_STREQ(list->getString().c_str(), "7, 0");
    list->drop();

    io::CNumbersAttribute* empty =
        new (EMH_DEFAULT) io::CNumbersAttribute("none", core::array<f32>());
    EXPECT_EQ(empty->getType(), io::EAK_FLOATARRAY);
    EXPECT_STREQ(empty->getString().c_str(), "");
    // An empty list has no first element, so the scalar reads must answer without touching one.
    EXPECT_EQ(empty->getInt(), 0);
    EXPECT_EQ(empty->getFloat(), 0.0f);
    EXPECT_FALSE(empty->getBool());
    empty->drop();
}

TEST(NumbersAttribute, TwoDimensionalViewsReadTheList)
{
    io::CLine2dAttribute* line =
        new (EMH_DEFAULT) io::CLine2dAttribute("l", core::line2df(1.5f, 2, 3, 4));
    EXPECT_EQ(line->getVector2d(), core::vector2df(1.5f, 2));
    EXPECT_EQ(line->getVector2di(), core::vector2di(1, 2));
    EXPECT_EQ(line->getDimension2d(), core::dimension2di(1, 2));
    EXPECT_EQ(line->getLine2di(), core::line2di(1, 2, 3, 4));
    line->setLine2d(core::line2di(5, 6, 7, 8));
    EXPECT_EQ(line->getLine2d(), core::line2df(5, 6, 7, 8));
    line->setDimension2d(core::dimension2di(9, 10));
    // A dimension covers only the first two numbers, so the line's end point is reset to zero.
    EXPECT_EQ(line->getLine2d(), core::line2df(9, 10, 0, 0));
    line->drop();
}

} // namespace
