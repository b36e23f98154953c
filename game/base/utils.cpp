/*
 * Gathers stateless helpers, apart from one static name buffer. The text conversions clear the
 * whole target first and then keep its last unit out of the converter's reach, so the result stays
 * terminated even when conversion stops early. The geometry helpers build on each other: distances
 * are lengths of a difference, and screen positions pass through normalizeScreenCoord.
 */
#include "utils.h"

#include "ConvertUTF.h"
#include "Device.h"
#include "FastMath.h"
#include "ISceneCollisionManager.h"
#include "ISceneManager.h"
#include "IrrlichtDevice.h"

#include <cstdio>
#include <cstring>

irr::core::rect<irr::s32> SCREEN_RECT(0, 0, 480, 320);

// Normalising divides by these constants, not by SCREEN_RECT, so changing the rectangle does not
// rescale it.
static constexpr int kScreenWidth = 480;
static constexpr int kScreenHeight = 320;

int convertStrToUstring(unsigned short* dst, const unsigned char* src, int maxLength)
{
    if (dst == nullptr || maxLength <= 0)
        return UTF_TARGET_FULL;
    std::memset(dst, 0, sizeof(unsigned short) * static_cast<std::size_t>(maxLength));
    if (src == nullptr)
        return UTF_OK;
    // UTF-8 never yields more 16-bit units than it has bytes, so len units are enough. With
    // maxLength 8, a 5-byte text gets room for 5 units and an 8-byte text room for 7, leaving the
    // eighth as the closing zero.
    const int len = static_cast<int>(std::strlen(reinterpret_cast<const char*>(src)));
    // Text as long as the buffer used to stop the program or leave it unterminated.
    const int room = len < maxLength ? len : maxLength - 1;
    const unsigned char* in = src;
    unsigned short* out = dst;
    return ConvertUTF8toUTF16(&in, src + len, &out, dst + room, UTF_STRICT);
}

// The scan has no bound: text must not be null and must contain a zero unit.
int UTF16_strlen(const unsigned short* text)
{
    int length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

int convertUstringToStr(unsigned char* dst, const unsigned short* src, int len)
{
    if (dst == nullptr || len <= 0)
        return UTF_TARGET_FULL;
    std::memset(dst, 0, static_cast<std::size_t>(len));
    if (src == nullptr)
        return UTF_OK;
    const int units = UTF16_strlen(src);
    // Each unit needs at least one byte of output, so units past len could not fit anyway.
    const int count = units < len ? units : len;
    const unsigned short* in = src;
    unsigned char* out = dst;
    // The last byte stays zero, or a name filling the buffer would be read past its end.
    return ConvertUTF16toUTF8(&in, src + count, &out, dst + len - 1, UTF_STRICT);
}

const char* processName(const char* name)
{
    static char shortened[16];
    static constexpr std::size_t kLongestKept = 7;
    static constexpr std::size_t kKeptWhenShortened = 6;
    if (name == nullptr)
        return "";
    if (std::strlen(name) <= kLongestKept)
        return name;
    // Six characters, three dots and the closing zero take 10 of the 16 bytes: "Champions" becomes
    // "Champi...".
    std::memcpy(shortened, name, kKeptWhenShortened);
    std::memcpy(shortened + kKeptWhenShortened, "...", 4);
    return shortened;
}

char* toString(int value, char* buf)
{
    IRR_ASSERT(buf != 0);
    // The longest int, -2147483648, takes 11 characters and a closing zero, which is exactly 12.
    std::snprintf(buf, 12, "%d", value);
    return buf;
}

bool isOdd(int value)
{
    // The low bit also answers for negative values, where the remainder by 2 would be -1.
    return (value & 1) != 0;
}

void normalizeScreenCoord(const irr::core::position2d<irr::s32>& p,
                          irr::core::position2d<irr::f32>& out)
{
    // The point (120, 80) gives 0.25 across and 1 - 0.25 = 0.75 upward; the negative divisor flips
    // the y axis.
    out.X = static_cast<irr::f32>(p.X) / kScreenWidth;
    out.Y = static_cast<irr::f32>(p.Y) / -static_cast<irr::f32>(kScreenHeight) + 1.0f;
}

void getNormalizedScreenCoord(irr::scene::ISceneCollisionManager* collision,
                              const irr::core::vector3df& pos, irr::core::position2d<irr::f32>& out)
{
    if (!collision)
        return;
    normalizeScreenCoord(collision->getScreenCoordinatesFrom3DPosition(pos, nullptr), out);
}

void getNormalizedScreenCoord(const irr::core::vector3df& pos, irr::core::position2d<irr::f32>& out)
{
    irr::scene::ISceneManager* scene = global_device ? global_device->getSceneManager() : nullptr;
    getNormalizedScreenCoord(scene ? scene->getSceneCollisionManager() : nullptr, pos, out);
}

irr::f32 getLengthSQ2d(const irr::core::vector3df& v)
{
    return v.X * v.X + v.Y * v.Y;
}

irr::f32 getLength2d(const irr::core::vector3df& v)
{
    return fastSqrt(getLengthSQ2d(v));
}

irr::f32 getDist2dSQ(const irr::core::vector3df& a, const irr::core::vector3df& b)
{
    return getLengthSQ2d(b - a);
}

irr::f32 getDist2d(const irr::core::vector3df& a, const irr::core::vector3df& b)
{
    return fastSqrt(getDist2dSQ(a, b));
}
