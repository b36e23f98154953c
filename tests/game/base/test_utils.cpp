// The fixed-buffer text conversions, the text helpers and the ground-plane
// geometry.
#include "base/AALine.h"
#include "base/ConvertUTF.h"
#include "base/utils.h"

#include "ISceneCollisionManager.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using irr::core::vector3df;

TEST(Utils, ProcessNameShortensLongNames)
{
    const char* seven = "abcdefg";
    // Compares pointers, not text: a name of up to seven characters comes back as the very pointer
    // passed in.
    EXPECT_EQ(processName(seven), seven);
    // From eight characters on, the first six are kept and three dots follow.
    EXPECT_STREQ(processName("abcdefgh"), "abcdef...");
    EXPECT_STREQ(processName(nullptr), "");
    EXPECT_STREQ(processName(""), "");
}

TEST(Utils, ToStringAndIsOdd)
{
    // The longest value, -2147483648, has 11 characters and needs one more byte for the
    // terminator.
    char buffer[12];
    const struct
    {
        int value;
        const char* text;
        bool odd;
    } cases[] = {{0, "0", false},
                 {-3, "-3", true},
                 {2147483647, "2147483647", true},
                 {-2147483647 - 1, "-2147483648", false}};
    for (const auto& c : cases)
    {
        EXPECT_STREQ(toString(c.value, buffer), c.text);
        // In C++ -3 % 2 is -1, so an oddness test that compared the remainder with 1 would fail on
        // the negative value.
        EXPECT_EQ(isOdd(c.value), c.odd) << c.value;
    }
}

TEST(Utils, NarrowToSixteenBitText)
{
    struct Case
    {
        std::string utf8;
        // Counts 16-bit units and includes the closing zero, so a length of 4 leaves room for
        // three units of text.
        int maxLength;
        int result;
        std::vector<unsigned short> units; // the whole buffer
    };
    // In the fifth case two of the three usable units are taken and the surrogate pair needs two
    // more, so it is left out whole and the buffer ends in two zeros. In the last case the text
    // before the illegal bytes is kept and the z behind them is never reached.
    const Case cases[] = {
        {"\xc3\xa9", 4, UTF_OK, {0xE9, 0, 0, 0}},
        {"\xf0\x9f\x98\x80", 4, UTF_OK, {0xD83D, 0xDE00, 0, 0}},
        // Text as long as the buffer is cut so that a zero closes it.
        {"abcd", 4, UTF_TARGET_FULL, {'a', 'b', 'c', 0}},
        {"abcdefgh", 4, UTF_TARGET_FULL, {'a', 'b', 'c', 0}},
        {"ab\xf0\x9f\x98\x80", 4, UTF_TARGET_FULL, {'a', 'b', 0, 0}},
        {"a\xc0\x80z", 6, UTF_SOURCE_ILLEGAL, {'a', 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // Filled with a non-zero pattern, so that a unit the conversion fails to clear shows up in
        // the comparison of the whole buffer.
        std::vector<unsigned short> buffer(c.units.size(), 0xAAAA);
        EXPECT_EQ(convertStrToUstring(buffer.data(),
                                      reinterpret_cast<const unsigned char*>(c.utf8.c_str()),
                                      c.maxLength),
                  c.result)
            << c.utf8;
        EXPECT_EQ(buffer, c.units) << c.utf8;
    }
}

TEST(Utils, SixteenBitToNarrowText)
{
    struct Case
    {
        std::vector<unsigned short> units; // zero-terminated
        // The size of the target in bytes, closing zero included.
        int len;
        int result;
        std::string bytes; // the whole buffer
    };
    // The strings are built with an explicit length because the expected bytes contain zeros,
    // which would otherwise end them early. In the third case three bytes are usable and two are
    // taken, so the two-byte character does not fit and is not split. An unpaired surrogate is
    // illegal here, which leaves the buffer all zeros.
    const Case cases[] = {
        {{0xE9, 'x', 0}, 4, UTF_OK, std::string("\xc3\xa9x\0", 4)},
        {{'a', 'b', 'c', 'd', 0}, 4, UTF_TARGET_FULL, std::string("abc\0", 4)},
        {{'a', 'b', 0xE9, 0}, 4, UTF_TARGET_FULL, std::string("ab\0\0", 4)},
        {{0xDC00, 'a', 0}, 4, UTF_SOURCE_ILLEGAL, std::string(4, '\0')},
    };
    for (const Case& c : cases)
    {
        std::string buffer(static_cast<std::size_t>(c.len), 'Z');
        EXPECT_EQ(convertUstringToStr(reinterpret_cast<unsigned char*>(buffer.data()),
                                      c.units.data(), c.len),
                  c.result);
        EXPECT_EQ(buffer, c.bytes);
    }
    const unsigned short text[] = {'a', 'b', 0, 'c'};
    // The count stops at the first zero, so the c behind it is not included.
    EXPECT_EQ(UTF16_strlen(text), 2);
}

TEST(Utils, ScreenCoordinatesAreNormalised)
{
    // Pixels are divided by 480 and 320, and y is turned over: the top row, 0, becomes 1 and the
    // bottom edge, 320, becomes 0.
    const struct
    {
        int x, y;
        float nx, ny;
    } cases[] = {{240, 160, 0.5f, 0.5f}, {0, 0, 0.0f, 1.0f}, {480, 320, 1.0f, 0.0f}};
    for (const auto& c : cases)
    {
        irr::core::position2d<irr::f32> out;
        normalizeScreenCoord(irr::core::position2d<irr::s32>(c.x, c.y), out);
        EXPECT_FLOAT_EQ(out.X, c.nx);
        EXPECT_FLOAT_EQ(out.Y, c.ny);
    }
    EXPECT_EQ(SCREEN_RECT.LowerRightCorner.X, 480);
    EXPECT_EQ(SCREEN_RECT.LowerRightCorner.Y, 320);
}

namespace
{

// Projects every point to one fixed pixel and remembers what it was asked.
class FixedProjection : public irr::scene::ISceneCollisionManager
{
public:
    // The tests rely on the pixel projection alone; the other overrides return empty results to
    // make the class complete.
    bool getCollisionPoint(const irr::core::line3df&, irr::scene::ITriangleSelector*,
                           irr::core::vector3df&, irr::core::triangle3df&) override
    {
        return false;
    }
    irr::core::line3df getRayFromScreenCoordinates(irr::core::position2d<irr::s32>,
                                                   irr::scene::ICameraSceneNode*) override
    {
        return {};
    }
    irr::core::position2d<irr::s32>
    getScreenCoordinatesFrom3DPosition(irr::core::vector3df position,
                                       irr::scene::ICameraSceneNode* camera) override
    {
        Asked = position;
        AskedCamera = camera;
        // Normalised, this is 120 / 480 = 0.25 and 1 - 80 / 320 = 0.75.
        return {120, 80};
    }
    irr::scene::ISceneNode* getSceneNodeFromScreenCoordinatesBB(irr::core::position2d<irr::s32>,
                                                                irr::s32, bool) override
    {
        return nullptr;
    }
    irr::scene::ISceneNode* getSceneNodeFromRayBB(irr::core::line3df, irr::s32, bool,
                                                  irr::scene::ISceneNode*) override
    {
        return nullptr;
    }
    irr::scene::ISceneNode* getSceneNodeFromCameraBB(irr::scene::ICameraSceneNode*, irr::s32,
                                                     bool) override
    {
        return nullptr;
    }
    irr::core::vector3df getCollisionResultPosition(irr::scene::ITriangleSelector*,
                                                    const irr::core::vector3df&,
                                                    const irr::core::vector3df&,
                                                    const irr::core::vector3df&,
                                                    irr::core::triangle3df&, bool&, irr::f32,
                                                    const irr::core::vector3df&) override
    {
        return {};
    }

    irr::core::vector3df Asked;
    // Starts as a non-null marker that is never dereferenced, so finding null here later proves
    // that the projection was called with a null camera.
    irr::scene::ICameraSceneNode* AskedCamera = reinterpret_cast<irr::scene::ICameraSceneNode*>(1);
};

} // namespace

TEST(Utils, ScreenCoordinatesOfAPointComeFromTheActiveCamera)
{
    FixedProjection projection;
    irr::core::position2d<irr::f32> out(7, 7);
    getNormalizedScreenCoord(&projection, vector3df(1, 2, 3), out);
    EXPECT_EQ(projection.Asked, vector3df(1, 2, 3));
    // A null camera makes Irrlicht use the active one.
    EXPECT_EQ(projection.AskedCamera, nullptr);
    EXPECT_FLOAT_EQ(out.X, 0.25f);
    EXPECT_FLOAT_EQ(out.Y, 0.75f);

    // No engine running: nothing to project with, nothing changed.
    irr::core::position2d<irr::f32> untouched(7, 7);
    // This overload takes no collision manager and has to find one itself, so the output must keep
    // its starting values.
    getNormalizedScreenCoord(vector3df(1, 2, 3), untouched);
    EXPECT_FLOAT_EQ(untouched.X, 7.0f);
    EXPECT_FLOAT_EQ(untouched.Y, 7.0f);
}

TEST(Utils, GroundDistancesIgnoreHeight)
{
    // The ground plane is x and y, with z as the height. Points that differ only in z are exactly
    // 0 apart.
    EXPECT_EQ(getDist2d(vector3df(1, 2, 0), vector3df(1, 2, 7)), 0.0f);
    EXPECT_NEAR(getDist2d(vector3df(0, 0, 0), vector3df(3, 4, 9)), 5.0f, 5.0f * 5e-6f);
    EXPECT_FLOAT_EQ(getDist2dSQ(vector3df(0, 0, 0), vector3df(3, 4, 9)), 25.0f);
    EXPECT_FLOAT_EQ(getLengthSQ2d(vector3df(2, 3, 100)), 13.0f);
    // The tolerance is relative, five millionths of the length, so that tiny and large lengths are
    // held to the same precision.
    for (float s : {1e-4f, 0.3f, 2.0f, 81.0f, 12345.0f})
    {
        const float length = getLength2d(vector3df(s, 0, 0));
        EXPECT_NEAR(length, s, s * 5e-6f) << s;
    }
}

TEST(Utils, LinesAreWidenedByTheirTolerance)
{
    irr::core::rect<irr::f32> r(1, 2, 3, 4);
    // Each side moves outwards by 0.2, so the x range 1 to 3 becomes 0.8 to 3.2.
    geom::AALine::buildThreshedRect(r);
    EXPECT_FLOAT_EQ(r.UpperLeftCorner.X, 0.8f);
    EXPECT_FLOAT_EQ(r.UpperLeftCorner.Y, 1.8f);
    EXPECT_FLOAT_EQ(r.LowerRightCorner.X, 3.2f);
    EXPECT_FLOAT_EQ(r.LowerRightCorner.Y, 4.2f);

    // The line runs from right to left, yet its rectangle must come out ordered, from 0 - 0.2 to 4
    // + 0.2.
    const geom::AALine line(irr::core::vector2df(4, 1), irr::core::vector2df(0, 1));
    EXPECT_TRUE(line.horizontal);
    EXPECT_FLOAT_EQ(line.threshedRect.UpperLeftCorner.X, -0.2f);
    EXPECT_FLOAT_EQ(line.threshedRect.LowerRightCorner.X, 4.2f);
    EXPECT_FLOAT_EQ(line.normal.X, 0.0f);
    EXPECT_FLOAT_EQ(line.normal.Y, -1.0f);
}
