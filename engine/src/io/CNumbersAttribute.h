// The number-list attribute value and its typed forms (colours, vectors,
// positions, rectangles, matrices, quaternions, boxes, planes, triangles,
// lines). Every typed view reads and writes the same list, so a value made
// as one type can be read as another.
#pragma once

#include "IAttribute.h"

#include <initializer_list>

namespace irr
{
namespace io
{

// A fixed number of elements, all floats or all integers.
class CNumbersAttribute : public IAttribute
{
public:
    CNumbersAttribute(const c8* name, const core::array<f32>& values);
    CNumbersAttribute(const c8* name, const core::array<s32>& values);

    using IAttribute::setString;

    s32 getInt() override;
    f32 getFloat() override;
    bool getBool() override;
    // The elements separated by ", ".
    core::stringc getString() override;
    core::stringw getStringW() override;

    void setInt(s32 value) override;
    void setFloat(f32 value) override;
    void setBool(bool value) override;
    // Numbers start at a '-' or a digit; everything else separates them.
    void setString(const c8* text) override;

    video::SColorf getColorf() override;
    video::SColor getColor() override;
    core::vector3df getVector() override;
    core::position2di getPosition() override;
    core::recti getRect() override;
    core::quaternion getQuaternion() override;
    core::matrix4 getMatrix() override;
    core::triangle3df getTriangle() override;
    core::vector2df getVector2d() override;
    core::vector2di getVector2di() override;
    core::line2df getLine2d() override;
    core::line2di getLine2di() override;
    core::line3df getLine3d() override;
    core::line3di getLine3di() override;
    core::dimension2di getDimension2d() override;
    core::aabbox3df getBBox() override;
    core::plane3df getPlane() override;

    void setColor(video::SColorf color) override;
    void setColor(video::SColor color) override;
    void setVector(core::vector3df value) override;
    void setPosition(core::position2di value) override;
    void setRect(core::recti value) override;
    void setQuaternion(core::quaternion value) override;
    void setMatrix(core::matrix4 value) override;
    void setTriangle(core::triangle3df value) override;
    void setVector2d(core::vector2df value) override;
    void setVector2d(core::vector2di value) override;
    void setLine2d(core::line2df value) override;
    void setLine2d(core::line2di value) override;
    void setLine3d(core::line3df value) override;
    void setLine3d(core::line3di value) override;
    void setDimension2d(core::dimension2di value) override;
    void setBBox(core::aabbox3df value) override;
    void setPlane(core::plane3df value) override;

    E_ATTRIBUTE_KIND getType() const override;
    const wchar_t* getTypeString() const override;

    virtual core::array<f32> getFloatArray();
    virtual core::array<s32> getIntArray();
    virtual void setBoundingBox(core::aabbox3df value);
    virtual void setTriangle3d(core::triangle3df value);
    // Elements beyond the array become 0; values beyond the count are dropped.
    virtual void setFloatArray(const core::array<f32>& values);
    virtual void setIntArray(const core::array<s32>& values);
    virtual bool isNumberList();
    virtual bool isFloat();

protected:
    // `count` elements of 0, then the components in element order.
    template <class T>
    CNumbersAttribute(const c8* name, u32 count, bool isFloat, std::initializer_list<T> values)
        : Count(count), IsFloat(isFloat)
    {
        Name = name;
        allocateElements();
        writeElements(values);
    }

    // Element k converted; 0 beyond the count.
    f32 floatAt(u32 k) const;
    s32 intAt(u32 k) const;

    // Every element becomes 0, then component k goes to element k.
    template <class T> void writeElements(std::initializer_list<T> components)
    {
        clearElements();
        u32 k = 0;
        for (T component : components)
            setElement(k++, component);
    }

    // The colour as one ARGB number, alpha in the top byte.
    u32 getPackedColor();
    // The four floats from the ARGB number; the colour values hold four floats.
    void setPackedColor(u32 argb);

private:
    void allocateElements();
    void clearElements();
    void setElement(u32 k, f32 value);
    void setElement(u32 k, s32 value);

    core::array<s32> ValueI;
    core::array<f32> ValueF;
    u32 Count;
    bool IsFloat;
};

class CColorfAttribute : public CNumbersAttribute
{
public:
    CColorfAttribute(const c8* name, video::SColorf value);

    s32 getInt() override { return static_cast<s32>(getPackedColor()); }
    f32 getFloat() override { return static_cast<f32>(getPackedColor()); }
    void setInt(s32 argb) override { setPackedColor(static_cast<u32>(argb)); }
    void setFloat(f32 argb) override;

    E_ATTRIBUTE_KIND getType() const override { return EAK_COLORF; }
    const wchar_t* getTypeString() const override { return getAttributeTypeString(EAK_COLORF); }
};

class CColorAttribute : public CNumbersAttribute
{
public:
    CColorAttribute(const c8* name, video::SColor value);

    using CNumbersAttribute::setString;

    s32 getInt() override { return static_cast<s32>(getPackedColor()); }
    f32 getFloat() override { return static_cast<f32>(getPackedColor()); }
    void setInt(s32 argb) override { setPackedColor(static_cast<u32>(argb)); }
    void setFloat(f32 argb) override;
    // Eight lower-case hexadecimal digits, alpha first.
    core::stringc getString() override;
    core::stringw getStringW() override;
    // Up to eight hexadecimal digits; a text without them keeps the colour.
    void setString(const c8* text) override;

    E_ATTRIBUTE_KIND getType() const override { return EAK_COLOR; }
    const wchar_t* getTypeString() const override { return getAttributeTypeString(EAK_COLOR); }
};

class CVector3DAttribute : public CNumbersAttribute
{
public:
    CVector3DAttribute(const c8* name, core::vector3df value);

    // A translation by the vector.
    core::matrix4 getMatrix() override;

    E_ATTRIBUTE_KIND getType() const override { return EAK_VECTOR3D; }
    const wchar_t* getTypeString() const override { return getAttributeTypeString(EAK_VECTOR3D); }
};

class CPosition2DAttribute : public CNumbersAttribute
{
public:
    CPosition2DAttribute(const c8* name, core::position2di value);

    E_ATTRIBUTE_KIND getType() const override { return EAK_POSITION2D; }
    const wchar_t* getTypeString() const override { return getAttributeTypeString(EAK_POSITION2D); }
};

class CRectAttribute : public CNumbersAttribute
{
public:
    CRectAttribute(const c8* name, core::recti value);

    E_ATTRIBUTE_KIND getType() const override { return EAK_RECT; }
    const wchar_t* getTypeString() const override { return getAttributeTypeString(EAK_RECT); }
};

class CMatrixAttribute : public CNumbersAttribute
{
public:
    CMatrixAttribute(const c8* name, const core::matrix4& value);

    // The rotation of the matrix.
    core::quaternion getQuaternion() override;

    E_ATTRIBUTE_KIND getType() const override { return EAK_MATRIX; }
    const wchar_t* getTypeString() const override { return getAttributeTypeString(EAK_MATRIX); }
};

class CQuaternionAttribute : public CNumbersAttribute
{
public:
    CQuaternionAttribute(const c8* name, core::quaternion value);

    // The rotation matrix of the quaternion.
    core::matrix4 getMatrix() override;

    E_ATTRIBUTE_KIND getType() const override { return EAK_QUATERNION; }
    const wchar_t* getTypeString() const override { return getAttributeTypeString(EAK_QUATERNION); }
};

class CBBoxAttribute : public CNumbersAttribute
{
public:
    CBBoxAttribute(const c8* name, core::aabbox3df value);

    E_ATTRIBUTE_KIND getType() const override { return EAK_BBOX; }
    const wchar_t* getTypeString() const override { return getAttributeTypeString(EAK_BBOX); }
};

class CPlaneAttribute : public CNumbersAttribute
{
public:
    CPlaneAttribute(const c8* name, core::plane3df value);

    E_ATTRIBUTE_KIND getType() const override { return EAK_PLANE; }
    const wchar_t* getTypeString() const override { return getAttributeTypeString(EAK_PLANE); }
};

class CTriangleAttribute : public CNumbersAttribute
{
public:
    CTriangleAttribute(const c8* name, core::triangle3df value);

    // The plane through the three points.
    core::plane3df getPlane() override;

    E_ATTRIBUTE_KIND getType() const override { return EAK_TRIANGLE3D; }
    const wchar_t* getTypeString() const override { return getAttributeTypeString(EAK_TRIANGLE3D); }
};

class CLine2dAttribute : public CNumbersAttribute
{
public:
    CLine2dAttribute(const c8* name, core::line2df value);

    E_ATTRIBUTE_KIND getType() const override { return EAK_LINE2D; }
    const wchar_t* getTypeString() const override { return getAttributeTypeString(EAK_LINE2D); }
};

class CLine3dAttribute : public CNumbersAttribute
{
public:
    CLine3dAttribute(const c8* name, core::line3df value);

    E_ATTRIBUTE_KIND getType() const override { return EAK_LINE3D; }
    const wchar_t* getTypeString() const override { return getAttributeTypeString(EAK_LINE3D); }
};

} // namespace io
} // namespace irr
