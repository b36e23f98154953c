// The type codes of attribute values and their type strings.
#pragma once

namespace irr
{
namespace io
{

enum E_ATTRIBUTE_KIND
{
    EAK_INT = 0,
    EAK_FLOAT = 1,
    EAK_STRING = 2,
    EAK_BOOL = 3,
    EAK_ENUM = 4,
    EAK_COLOR = 5,
    EAK_COLORF = 6,
    EAK_VECTOR3D = 7,
    EAK_POSITION2D = 8,
    // Code 9 is not used by any value.
    EAK_RECT = 10,
    EAK_MATRIX = 11,
    EAK_QUATERNION = 12,
    EAK_BBOX = 13,
    EAK_PLANE = 14,
    EAK_TRIANGLE3D = 15,
    EAK_LINE2D = 16,
    EAK_LINE3D = 17,
    EAK_STRINGWARRAY = 18,
    EAK_FLOATARRAY = 19,
    EAK_INTARRAY = 20,
    EAK_BINARY = 21,
    EAK_TEXTURE = 22,
    EAK_USER_POINTER = 23,
    // What an attribute set answers for a name or position it does not hold.
    EAK_UNKNOWN = 25
};

// Indexed by type code; null where a code names no value.
inline constexpr const wchar_t* AttributeTypeStrings[] = {
    L"int",      L"float",    L"string",      L"bool",   L"enum",         L"color",      L"colorf",
    L"vector3d", L"position", nullptr,        L"rect",   L"matrix",       L"quaternion", L"box3d",
    L"plane",    L"triangle", L"line2d",      L"line3d", L"stringwarray", L"floatlist",  L"intlist",
    L"binary",   L"texture",  L"userPointer", nullptr,   L"unknown"};

constexpr const wchar_t* getAttributeTypeString(E_ATTRIBUTE_KIND kind)
{
    const auto code = static_cast<unsigned>(kind);
    if (code >= sizeof(AttributeTypeStrings) / sizeof(AttributeTypeStrings[0]) ||
        !AttributeTypeStrings[code])
        return L"unknown";
    return AttributeTypeStrings[code];
}

} // namespace io
} // namespace irr
