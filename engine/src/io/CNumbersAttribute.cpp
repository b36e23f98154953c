/*
 * Holds a fixed-length list of floats or integers and converts it to and from the typed views of
 * an attribute. Typed getters read by index through floatAt and intAt, which convert to the wanted
 * kind and give 0 past the end; setters store through setElement, which converts the other way and
 * ignores indexes past the end. A value can therefore be read or written as a type with more or
 * fewer components than it has. The subclasses fix the count and element kind in their
 * constructors and override just the conversions that differ for them, such as a colour's packed
 * number or a vector's matrix.
 */
#include "CNumbersAttribute.h"

#include "CAttributeImpl.h"
#include "fast_atof.h"

#include <cmath>
#include <cstdio>

namespace irr
{
namespace io
{

// The float nearest to 1/255: every 8-bit component survives the trip
// through it and back by 255.
static constexpr f32 ColorScale = 0.003921569f;

// Count is taken from the array here and stays fixed; later setters change elements, not their
// number. IsFloat decides which of the two arrays is in use, and the other stays empty.
CNumbersAttribute::CNumbersAttribute(const c8* name, const core::array<f32>& values)
    : Count(values.size()), IsFloat(true)
{
    Name = name;
    ValueF = values;
}

CNumbersAttribute::CNumbersAttribute(const c8* name, const core::array<s32>& values)
    : Count(values.size()), IsFloat(false)
{
    Name = name;
    ValueI = values;
}

// Must run before the first write, because setElement assigns to existing slots and does not grow
// the array. The protected constructor calls it just ahead of writeElements.
void CNumbersAttribute::allocateElements()
{
    if (IsFloat)
        ValueF.set_used(Count);
    else
        ValueI.set_used(Count);
}

f32 CNumbersAttribute::floatAt(u32 k) const
{
    if (k >= Count)
        return 0.0f;
    return IsFloat ? ValueF[k] : static_cast<f32>(ValueI[k]);
}

s32 CNumbersAttribute::intAt(u32 k) const
{
    if (k >= Count)
        return 0;
    return IsFloat ? truncateToInt(ValueF[k]) : ValueI[k];
}

void CNumbersAttribute::clearElements()
{
    for (u32 k = 0; k < Count; ++k)
        setElement(k, 0);
}

// Ignoring an index past the end is what lets writeElements pass more components than the list
// holds: a 3D vector written to a two-element position stores X and Y and drops Z.
void CNumbersAttribute::setElement(u32 k, f32 value)
{
    if (k >= Count)
        return;
    if (IsFloat)
        ValueF[k] = value;
    else
        ValueI[k] = truncateToInt(value);
}

void CNumbersAttribute::setElement(u32 k, s32 value)
{
    if (k >= Count)
        return;
    if (IsFloat)
        ValueF[k] = static_cast<f32>(value);
    else
        ValueI[k] = value;
}

// Goes through getColor, so the elements are read in the order red, green, blue, alpha and
// repacked with alpha on top.
u32 CNumbersAttribute::getPackedColor()
{
    return getColor().color;
}

// Expects a float list, which both colour types create, since the components are stored as
// fractions. The number has alpha first but the elements have it last: 0x80FF0000 is stored as
// about 1, 0, 0, 0.502.
void CNumbersAttribute::setPackedColor(u32 argb)
{
    const video::SColor color(argb);
    writeElements({color.getRed() * ColorScale, color.getGreen() * ColorScale,
                   color.getBlue() * ColorScale, color.getAlpha() * ColorScale});
}

s32 CNumbersAttribute::getInt()
{
    return intAt(0);
}

f32 CNumbersAttribute::getFloat()
{
    return floatAt(0);
}

// True as soon as one element differs from 0, so (0, 0, 0.5) is true; an empty list is false.
bool CNumbersAttribute::getBool()
{
    for (u32 k = 0; k < Count; ++k)
        if (floatAt(k) != 0.0f)
            return true;
    return false;
}

core::stringc CNumbersAttribute::getString()
{
    core::stringc text;
    for (u32 k = 0; k < Count; ++k)
    {
        if (k)
            text += ", ";
        text += IsFloat ? floatText(ValueF[k]) : integerText(ValueI[k]);
    }
    return text;
}

core::stringw CNumbersAttribute::getStringW()
{
    return core::stringw(getString());
}

// Fills the whole list with the one value: 5 turns a vector into (5, 5, 5). The colour types
// override this and take the number as a packed colour instead.
void CNumbersAttribute::setInt(s32 value)
{
    for (u32 k = 0; k < Count; ++k)
        setElement(k, value);
}

void CNumbersAttribute::setFloat(f32 value)
{
    for (u32 k = 0; k < Count; ++k)
        setElement(k, value);
}

// The call is virtual, so in the colour types true arrives as the packed colour 0x00000001, not as
// 1 in each element.
void CNumbersAttribute::setBool(bool value)
{
    setInt(value ? 1 : 0);
}

static bool startsNumber(c8 c)
{
    return c == '-' || (c >= '0' && c <= '9');
}

// Clearing first means that null or a text with too few numbers leaves the remaining elements at
// 0. For three elements, "4, -2.5" gives 4, -2.5, 0. Numbers beyond the count are not read.
void CNumbersAttribute::setString(const c8* text)
{
    clearElements();
    if (!text)
        return;
    for (u32 k = 0; k < Count && *text; ++k)
    {
        // Skips separators up to the next number, including the ", " that getString writes. A
        // leading '.' or '+' is skipped as well, so ".5" is read as 5.
        while (*text && !startsNumber(*text))
            ++text;
        if (!*text)
            return;
        f32 number = 0.0f;
        // Returns the place just after the number, where the next round goes on.
        text = core::fast_atof_move(text, number);
        setElement(k, number);
    }
}

// Float lists hold colour components as fractions and integer lists hold them as 0 to 255, so
// integers are divided by 255: an element of 255 becomes 1.0. A list of three elements has alpha
// 0.
video::SColorf CNumbersAttribute::getColorf()
{
    const f32 scale = IsFloat ? 1.0f : 255.0f;
    return video::SColorf(floatAt(0) / scale, floatAt(1) / scale, floatAt(2) / scale,
                          floatAt(3) / scale);
}

// The mask keeps the low eight bits and does not clamp: 1.0 gives 255, but 2.0 gives 510, which
// becomes 254.
static u32 colorByte(f32 component)
{
    return truncateToUnsigned(component * 255.0f) & 0xFFu;
}

video::SColor CNumbersAttribute::getColor()
{
    const video::SColorf color = getColorf();
    return video::SColor(colorByte(color.a), colorByte(color.r), colorByte(color.g),
                         colorByte(color.b));
}

core::vector3df CNumbersAttribute::getVector()
{
    return core::vector3df(floatAt(0), floatAt(1), floatAt(2));
}

core::position2di CNumbersAttribute::getPosition()
{
    return core::position2di(intAt(0), intAt(1));
}

// A list without a second corner reuses the first, so the position (5, 7) is read as the empty
// rectangle (5, 7, 5, 7), not as one reaching to (0, 0).
core::recti CNumbersAttribute::getRect()
{
    const s32 left = intAt(0);
    const s32 top = intAt(1);
    return core::recti(left, top, Count > 2 ? intAt(2) : left, Count > 3 ? intAt(3) : top);
}

core::quaternion CNumbersAttribute::getQuaternion()
{
    return core::quaternion(floatAt(0), floatAt(1), floatAt(2), floatAt(3));
}

core::matrix4 CNumbersAttribute::getMatrix()
{
    core::matrix4 matrix;
    // The limit of 16 keeps a longer list from writing past the matrix. With a shorter list the
    // remaining cells keep the values of a default matrix, which is the identity.
    for (u32 k = 0; k < Count && k < 16; ++k)
        matrix[k] = floatAt(k);
    return matrix;
}

core::triangle3df CNumbersAttribute::getTriangle()
{
    return core::triangle3df(core::vector3df(floatAt(0), floatAt(1), floatAt(2)),
                             core::vector3df(floatAt(3), floatAt(4), floatAt(5)),
                             core::vector3df(floatAt(6), floatAt(7), floatAt(8)));
}

core::vector2df CNumbersAttribute::getVector2d()
{
    return core::vector2df(floatAt(0), floatAt(1));
}

core::vector2di CNumbersAttribute::getVector2di()
{
    return core::vector2di(intAt(0), intAt(1));
}

core::line2df CNumbersAttribute::getLine2d()
{
    return core::line2df(floatAt(0), floatAt(1), floatAt(2), floatAt(3));
}

core::line2di CNumbersAttribute::getLine2di()
{
    return core::line2di(intAt(0), intAt(1), intAt(2), intAt(3));
}

core::line3df CNumbersAttribute::getLine3d()
{
    return core::line3df(floatAt(0), floatAt(1), floatAt(2), floatAt(3), floatAt(4), floatAt(5));
}

core::line3di CNumbersAttribute::getLine3di()
{
    return core::line3di(intAt(0), intAt(1), intAt(2), intAt(3), intAt(4), intAt(5));
}

core::dimension2di CNumbersAttribute::getDimension2d()
{
    return core::dimension2di(intAt(0), intAt(1));
}

core::aabbox3df CNumbersAttribute::getBBox()
{
    return core::aabbox3df(floatAt(0), floatAt(1), floatAt(2), floatAt(3), floatAt(4), floatAt(5));
}

core::plane3df CNumbersAttribute::getPlane()
{
    return core::plane3df(floatAt(0), floatAt(1), floatAt(2), floatAt(3));
}

// Follows the same convention as getColorf: fractions in a float list, components scaled by 255 in
// an integer list. The order is red, green, blue, alpha.
void CNumbersAttribute::setColor(video::SColorf color)
{
    if (IsFloat)
        writeElements({color.r, color.g, color.b, color.a});
    else
        writeElements({truncateToInt(color.r * 255.0f), truncateToInt(color.g * 255.0f),
                       truncateToInt(color.b * 255.0f), truncateToInt(color.a * 255.0f)});
}

void CNumbersAttribute::setColor(video::SColor color)
{
    const s32 red = static_cast<s32>(color.getRed());
    const s32 green = static_cast<s32>(color.getGreen());
    const s32 blue = static_cast<s32>(color.getBlue());
    const s32 alpha = static_cast<s32>(color.getAlpha());
    if (IsFloat)
        writeElements({red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f});
    else
        writeElements({red, green, blue, alpha});
}

void CNumbersAttribute::setVector(core::vector3df value)
{
    writeElements({value.X, value.Y, value.Z});
}

void CNumbersAttribute::setPosition(core::position2di value)
{
    writeElements({value.X, value.Y});
}

void CNumbersAttribute::setRect(core::recti value)
{
    writeElements({value.UpperLeftCorner.X, value.UpperLeftCorner.Y, value.LowerRightCorner.X,
                   value.LowerRightCorner.Y});
}

void CNumbersAttribute::setQuaternion(core::quaternion value)
{
    writeElements({value.X, value.Y, value.Z, value.W});
}

void CNumbersAttribute::setMatrix(core::matrix4 value)
{
    clearElements();
    // Shorter lists need no check here, because setElement drops the cells past their count.
    for (u32 k = 0; k < 16; ++k)
        setElement(k, value[k]);
}

void CNumbersAttribute::setTriangle(core::triangle3df value)
{
    setTriangle3d(value);
}

void CNumbersAttribute::setVector2d(core::vector2df value)
{
    writeElements({value.X, value.Y});
}

void CNumbersAttribute::setVector2d(core::vector2di value)
{
    writeElements({value.X, value.Y});
}

void CNumbersAttribute::setLine2d(core::line2df value)
{
    writeElements({value.start.X, value.start.Y, value.end.X, value.end.Y});
}

void CNumbersAttribute::setLine2d(core::line2di value)
{
    writeElements({value.start.X, value.start.Y, value.end.X, value.end.Y});
}

void CNumbersAttribute::setLine3d(core::line3df value)
{
    writeElements(
        {value.start.X, value.start.Y, value.start.Z, value.end.X, value.end.Y, value.end.Z});
}

void CNumbersAttribute::setLine3d(core::line3di value)
{
    writeElements(
        {value.start.X, value.start.Y, value.start.Z, value.end.X, value.end.Y, value.end.Z});
}

void CNumbersAttribute::setDimension2d(core::dimension2di value)
{
    writeElements({value.Width, value.Height});
}

void CNumbersAttribute::setBBox(core::aabbox3df value)
{
    setBoundingBox(value);
}

void CNumbersAttribute::setPlane(core::plane3df value)
{
    writeElements({value.Normal.X, value.Normal.Y, value.Normal.Z, value.D});
}

E_ATTRIBUTE_KIND CNumbersAttribute::getType() const
{
    return IsFloat ? EAK_FLOATARRAY : EAK_INTARRAY;
}

// Asks the virtual getType, so the name always matches the kind reported for this object.
const wchar_t* CNumbersAttribute::getTypeString() const
{
    return getAttributeTypeString(getType());
}

core::array<f32> CNumbersAttribute::getFloatArray()
{
    if (IsFloat)
        return ValueF;
    // The argument reserves room for Count elements but adds none, so the loop has to append.
    core::array<f32> values(Count);
    for (u32 k = 0; k < Count; ++k)
        values.push_back(static_cast<f32>(ValueI[k]));
    return values;
}

core::array<s32> CNumbersAttribute::getIntArray()
{
    if (!IsFloat)
        return ValueI;
    core::array<s32> values(Count);
    for (u32 k = 0; k < Count; ++k)
        values.push_back(truncateToInt(ValueF[k]));
    return values;
}

void CNumbersAttribute::setBoundingBox(core::aabbox3df value)
{
    writeElements({value.MinEdge.X, value.MinEdge.Y, value.MinEdge.Z, value.MaxEdge.X,
                   value.MaxEdge.Y, value.MaxEdge.Z});
}

void CNumbersAttribute::setTriangle3d(core::triangle3df value)
{
    writeElements({value.pointA.X, value.pointA.Y, value.pointA.Z, value.pointB.X, value.pointB.Y,
                   value.pointB.Z, value.pointC.X, value.pointC.Y, value.pointC.Z});
}

void CNumbersAttribute::setFloatArray(const core::array<f32>& values)
{
    clearElements();
    for (u32 k = 0; k < Count && k < values.size(); ++k)
        setElement(k, values[k]);
}

void CNumbersAttribute::setIntArray(const core::array<s32>& values)
{
    clearElements();
    for (u32 k = 0; k < Count && k < values.size(); ++k)
        setElement(k, values[k]);
}

bool CNumbersAttribute::isNumberList()
{
    return true;
}

bool CNumbersAttribute::isFloat()
{
    return IsFloat;
}

CColorfAttribute::CColorfAttribute(const c8* name, video::SColorf value)
    : CNumbersAttribute(name, 4, true, {value.r, value.g, value.b, value.a})
{
}

// The number is one packed colour, so it goes to setInt rather than into each element as in the
// base class.
void CColorfAttribute::setFloat(f32 argb)
{
    setInt(truncateToInt(argb));
}

CColorAttribute::CColorAttribute(const c8* name, video::SColor value)
    : CNumbersAttribute(name, 4, true,
                        {value.getRed() * ColorScale, value.getGreen() * ColorScale,
                         value.getBlue() * ColorScale, value.getAlpha() * ColorScale})
{
}

void CColorAttribute::setFloat(f32 argb)
{
    setInt(truncateToInt(argb));
}

// Opaque red comes out as "ffff0000". The leading zeros keep alpha in the first two digits even
// when it is 0.
core::stringc CColorAttribute::getString()
{
    c8 text[16];
    std::snprintf(text, sizeof(text), "%08x", getPackedColor());
    return core::stringc(text);
}

core::stringw CColorAttribute::getStringW()
{
    return core::stringw(getString());
}

// Null also keeps the colour, unlike the base class, which clears the list. Digits fill from the
// low end, so "ff" is blue 255 with alpha 0.
void CColorAttribute::setString(const c8* text)
{
    unsigned int argb = 0;
    if (text && std::sscanf(text, "%8x", &argb) == 1)
        setColor(video::SColor(argb));
}

CVector3DAttribute::CVector3DAttribute(const c8* name, core::vector3df value)
    : CNumbersAttribute(name, 3, true, {value.X, value.Y, value.Z})
{
}

// Starts from the identity and sets the translation cells 12 to 14. The base version would copy
// the vector into the first three cells instead.
core::matrix4 CVector3DAttribute::getMatrix()
{
    core::matrix4 matrix;
    matrix[12] = floatAt(0);
    matrix[13] = floatAt(1);
    matrix[14] = floatAt(2);
    return matrix;
}

CPosition2DAttribute::CPosition2DAttribute(const c8* name, core::position2di value)
    : CNumbersAttribute(name, 2, false, {value.X, value.Y})
{
}

CRectAttribute::CRectAttribute(const c8* name, core::recti value)
    : CNumbersAttribute(name, 4, false,
                        {value.UpperLeftCorner.X, value.UpperLeftCorner.Y, value.LowerRightCorner.X,
                         value.LowerRightCorner.Y})
{
}

// The empty list names its type because the template can't deduce one from bare braces. The
// sixteen elements start at 0 and setMatrix then fills them.
CMatrixAttribute::CMatrixAttribute(const c8* name, const core::matrix4& value)
    : CNumbersAttribute(name, 16, true, std::initializer_list<f32>{})
{
    setMatrix(value);
}

// Assigning a matrix to a quaternion extracts its rotation; the base version would take the first
// four cells as X, Y, Z, W.
core::quaternion CMatrixAttribute::getQuaternion()
{
    core::quaternion rotation;
    rotation = getMatrix();
    return rotation;
}

CQuaternionAttribute::CQuaternionAttribute(const c8* name, core::quaternion value)
    : CNumbersAttribute(name, 4, true, {value.X, value.Y, value.Z, value.W})
{
}

core::matrix4 CQuaternionAttribute::getMatrix()
{
    return getQuaternion().getMatrix();
}

CBBoxAttribute::CBBoxAttribute(const c8* name, core::aabbox3df value)
    : CNumbersAttribute(name, 6, true,
                        {value.MinEdge.X, value.MinEdge.Y, value.MinEdge.Z, value.MaxEdge.X,
                         value.MaxEdge.Y, value.MaxEdge.Z})
{
}

CPlaneAttribute::CPlaneAttribute(const c8* name, core::plane3df value)
    : CNumbersAttribute(name, 4, true, {value.Normal.X, value.Normal.Y, value.Normal.Z, value.D})
{
}

CTriangleAttribute::CTriangleAttribute(const c8* name, core::triangle3df value)
    : CNumbersAttribute(name, 9, true,
                        {value.pointA.X, value.pointA.Y, value.pointA.Z, value.pointB.X,
                         value.pointB.Y, value.pointB.Z, value.pointC.X, value.pointC.Y,
                         value.pointC.Z})
{
}

// The normal is (C - A) x (B - A) scaled to length 1, and D is chosen so that normal · point + D
// is 0 on the plane. For A (0,0,2), B (1,0,2), C (0,1,2) the normal is (0,0,-1) and D is 2.
// Swapping B and C flips both signs.
core::plane3df CTriangleAttribute::getPlane()
{
    const core::triangle3df triangle = getTriangle();
    const core::vector3df& a = triangle.pointA;
    core::vector3df normal = (triangle.pointC - a).crossProduct(triangle.pointB - a);
    const f32 length = std::sqrt(normal.dotProduct(normal));
    // Points on one line give a zero normal; skipping the division leaves it at zero instead of
    // NaN.
    if (length != 0.0f)
        normal = normal / length;
    return core::plane3df(normal.X, normal.Y, normal.Z, -a.dotProduct(normal));
}

CLine2dAttribute::CLine2dAttribute(const c8* name, core::line2df value)
    : CNumbersAttribute(name, 4, true, {value.start.X, value.start.Y, value.end.X, value.end.Y})
{
}

CLine3dAttribute::CLine3dAttribute(const c8* name, core::line3df value)
    : CNumbersAttribute(
          name, 6, true,
          {value.start.X, value.start.Y, value.start.Z, value.end.X, value.end.Y, value.end.Z})
{
}

} // namespace io
} // namespace irr
