/*
 * Keeps an ordered list of named, typed values and stores it as XML. Calls by name use the first
 * entry of that name, calls by index go through getAttributeAt, and a miss gives null, so getters
 * return a default and setters by index do nothing. Setters by name append a missing entry, apart
 * from null texts, while the add calls append without looking for duplicates. Conversion is left
 * to the entry, which keeps its type whatever is written into it. The set holds one reference to
 * each entry.
 */
#include "CAttributes.h"

#include "CAttributeImpl.h"
#include "CBinaryAttribute.h"
#include "CBoolAttribute.h"
#include "CEnumAttribute.h"
#include "CFloatAttribute.h"
#include "CIntAttribute.h"
#include "CNumbersAttribute.h"
#include "CStringAttribute.h"
#include "CStringWArrayAttribute.h"
#include "CTextureAttribute.h"
#include "CUserPointerAttribute.h"
#include "IVideoDriver.h"
#include "IXMLWriter.h"
#include "irrMemory.h"
#include "irrXML.h"
#include "os.h"

#include <cstring>
#include <cwchar>
#include <type_traits>

namespace irr
{
namespace io
{

CAttributes::CAttributes(video::IVideoDriver* driver) : Driver(driver)
{
    if (Driver)
        Driver->grab();
}

CAttributes::~CAttributes()
{
    // Entries go first, while this set still holds the driver that addTexture passed to some of
    // them.
    clear();
    if (Driver)
        Driver->drop();
}

// Byte for byte over the whole name: case matters and nothing is trimmed.
static bool sameName(const core::stringc& name, const c8* other)
{
    // A null name matches nothing, so it never reaches strcmp.
    return other && std::strcmp(name.c_str(), other) == 0;
}

IAttribute* CAttributes::getAttributeP(const c8* attributeName) const
{
    if (!attributeName)
        return nullptr;
    // A linear search that stops at the first match. Entries added later under the same name are
    // reachable by index only, until the first one is removed.
    for (u32 i = 0; i < Attributes.size(); ++i)
        if (sameName(Attributes[i]->getName(), attributeName))
            return Attributes[i];
    return nullptr;
}

IAttribute* CAttributes::getAttributeAt(s32 index) const
{
    // Covers the -1 that findAttribute gives for an unknown name, so its result can be passed on
    // unchecked.
    if (index < 0 || static_cast<u32>(index) >= Attributes.size())
        return nullptr;
    return Attributes[static_cast<u32>(index)];
}

void CAttributes::append(IAttribute* attribute)
{
    // Takes over the reference that new gave the entry. No grab is needed, and the caller must not
    // drop it.
    Attributes.push_back(attribute);
}

void CAttributes::removeAt(u32 index)
{
    // Does not check the index, so callers have to pass a valid one. Entries behind it move down
    // by one, which changes their indexes.
    Attributes[index]->drop();
    Attributes.erase(index);
}

u32 CAttributes::getAttributeCount() const
{
    return Attributes.size();
}

const c8* CAttributes::getAttributeName(s32 index)
{
    IAttribute* attribute = getAttributeAt(index);
    // Null tells an index outside the set from an entry whose name is empty.
    return attribute ? attribute->getName().c_str() : nullptr;
}

E_ATTRIBUTE_KIND CAttributes::getAttributeType(const c8* attributeName)
{
    IAttribute* attribute = getAttributeP(attributeName);
    // A missing entry is reported as a type of its own and not as an error.
    return attribute ? attribute->getType() : EAK_UNKNOWN;
}

E_ATTRIBUTE_KIND CAttributes::getAttributeType(s32 index)
{
    IAttribute* attribute = getAttributeAt(index);
    return attribute ? attribute->getType() : EAK_UNKNOWN;
}

const wchar_t* CAttributes::getAttributeTypeString(const c8* attributeName)
{
    IAttribute* attribute = getAttributeP(attributeName);
    // The io:: is needed: inside the class, the plain name finds only the member functions, which
    // hide the free function.
    return attribute ? attribute->getTypeString() : io::getAttributeTypeString(EAK_UNKNOWN);
}

const wchar_t* CAttributes::getAttributeTypeString(s32 index)
{
    IAttribute* attribute = getAttributeAt(index);
    return attribute ? attribute->getTypeString() : io::getAttributeTypeString(EAK_UNKNOWN);
}

bool CAttributes::existsAttribute(const c8* attributeName)
{
    return getAttributeP(attributeName) != nullptr;
}

s32 CAttributes::findAttribute(const c8* attributeName)
{
    if (!attributeName)
        return -1;
    // The same search as getAttributeP, but giving the position, which removal needs. Both must
    // agree on the first match.
    for (u32 i = 0; i < Attributes.size(); ++i)
        if (sameName(Attributes[i]->getName(), attributeName))
            return static_cast<s32>(i);
    return -1;
}

void CAttributes::clear()
{
    // The array holds plain pointers, so clearing it alone would release nothing.
    for (u32 i = 0; i < Attributes.size(); ++i)
        Attributes[i]->drop();
    Attributes.clear();
}

// A read of the entry, or the family's answer when there is none.
template <class Value>
static Value readOr(IAttribute* attribute, Value (IAttribute::*read)(),
                    std::type_identity_t<Value> fallback)
{
    // type_identity_t keeps the fallback out of template deduction, so Value comes from the member
    // pointer alone. This lets the texture and user pointer getters pass a bare nullptr.
    return attribute ? (attribute->*read)() : fallback;
}

// Behind the setters by index. An index carries no name to create an entry under, so a miss is
// ignored.
template <class Value>
static void writeTo(IAttribute* attribute, void (IAttribute::*write)(Value), Value value)
{
    if (attribute)
        (attribute->*write)(value);
}

// Writes into the first entry of that name, or appends a new entry.
template <class Value, class AddValue>
static void writeOrAdd(CAttributes& set, const c8* name, void (IAttribute::*write)(Value),
                       void (CAttributes::*add)(const c8*, AddValue), Value value)
{
    // AddValue is separate from Value because an add call may take its argument differently from
    // the setter: addMatrix takes a const reference, while the setter used here takes its value by
    // copy.
    if (IAttribute* attribute = set.getAttributeP(name))
        (attribute->*write)(value);
    else
        (set.*add)(name, value);
}

// integer

void CAttributes::addInt(const c8* attributeName, s32 value)
{
    // Appends even if the name is taken. After adding 1 and then 2 under one name, reads by name
    // still give 1; setAttribute is the call that changes the existing entry.
    append(new (EMH_DEFAULT) CIntAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, s32 value)
{
    // An existing entry of another type is not replaced: the number goes to that entry's own
    // setInt, and the type stays what it was.
    writeOrAdd(*this, attributeName, &IAttribute::setInt, &CAttributes::addInt, value);
}

s32 CAttributes::getAttributeAsInt(const c8* attributeName)
{
    // A missing entry and a stored 0 look the same to the caller; existsAttribute tells them
    // apart.
    return readOr(getAttributeP(attributeName), &IAttribute::getInt, 0);
}

s32 CAttributes::getAttributeAsInt(s32 index)
{
    return readOr(getAttributeAt(index), &IAttribute::getInt, 0);
}

void CAttributes::setAttribute(s32 index, s32 value)
{
    writeTo(getAttributeAt(index), &IAttribute::setInt, value);
}

// float

void CAttributes::addFloat(const c8* attributeName, f32 value)
{
    append(new (EMH_DEFAULT) CFloatAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, f32 value)
{
    // Follows the same rule as the integer setter: the first entry of that name is written through
    // its own setFloat, and a float entry is created only when there is none.
    writeOrAdd(*this, attributeName, &IAttribute::setFloat, &CAttributes::addFloat, value);
}

f32 CAttributes::getAttributeAsFloat(const c8* attributeName)
{
    return readOr(getAttributeP(attributeName), &IAttribute::getFloat, 0.0f);
}

f32 CAttributes::getAttributeAsFloat(s32 index)
{
    return readOr(getAttributeAt(index), &IAttribute::getFloat, 0.0f);
}

void CAttributes::setAttribute(s32 index, f32 value)
{
    writeTo(getAttributeAt(index), &IAttribute::setFloat, value);
}

// 8-bit and wide text

void CAttributes::addString(const c8* attributeName, const c8* value)
{
    append(new (EMH_DEFAULT) CStringAttribute(attributeName, value));
}

// A null text removes the entry; a new entry is a string in the text's width.
template <class Char> void CAttributes::writeTextByName(const c8* attributeName, const Char* value)
{
    // Works with the index, not the pointer, because removeAt needs it.
    const s32 index = findAttribute(attributeName);
    if (index < 0)
    {
        // Char selects the 8-bit or the wide addString. A null text without an entry leaves the
        // set unchanged. Where there is one, null removes just the first of that name, so a later
        // duplicate then answers for it.
        if (value)
            addString(attributeName, value);
    }
    else if (value)
        Attributes[static_cast<u32>(index)]->setString(value);
    else
        removeAt(static_cast<u32>(index));
}

void CAttributes::setAttribute(const c8* attributeName, const c8* value)
{
    writeTextByName(attributeName, value);
}

core::stringc CAttributes::getAttributeAsString(const c8* attributeName)
{
    IAttribute* attribute = getAttributeP(attributeName);
    // Entries of other types answer too, through their own getString. An empty result may also
    // mean that there is no such entry.
    return attribute ? attribute->getString() : core::stringc();
}

void CAttributes::getAttributeAsString(const c8* attributeName, c8* target, s32 targetSize)
{
    // The size bounds the copy: an unbounded copy of a long entry would run
    // past the caller's buffer.
    copyText(getAttributeAsString(attributeName), target, targetSize);
}

core::stringc CAttributes::getAttributeAsString(s32 index)
{
    IAttribute* attribute = getAttributeAt(index);
    return attribute ? attribute->getString() : core::stringc();
}

void CAttributes::setAttribute(s32 index, const c8* value)
{
    // Unlike the setter by name, this does not remove the entry for a null text; the pointer goes
    // to setString as it is.
    if (IAttribute* attribute = getAttributeAt(index))
        attribute->setString(value);
}

void CAttributes::addString(const c8* attributeName, const wchar_t* value)
{
    append(new (EMH_DEFAULT) CStringAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, const wchar_t* value)
{
    writeTextByName(attributeName, value);
}

core::stringw CAttributes::getAttributeAsStringW(const c8* attributeName)
{
    IAttribute* attribute = getAttributeP(attributeName);
    // The entry chooses how to widen its value, so this is the call to use when text may lie
    // outside the 8-bit range.
    return attribute ? attribute->getStringW() : core::stringw();
}

void CAttributes::getAttributeAsStringW(const c8* attributeName, wchar_t* target, s32 targetSize)
{
    // The size bounds the copy: an unbounded copy of a long entry would run
    // past the caller's buffer.
    copyText(getAttributeAsStringW(attributeName), target, targetSize);
}

core::stringw CAttributes::getAttributeAsStringW(s32 index)
{
    IAttribute* attribute = getAttributeAt(index);
    return attribute ? attribute->getStringW() : core::stringw();
}

void CAttributes::setAttribute(s32 index, const wchar_t* value)
{
    if (IAttribute* attribute = getAttributeAt(index))
        attribute->setString(value);
}

// raw data

void CAttributes::addBinary(const c8* attributeName, void* data, s32 dataSizeInBytes)
{
    append(new (EMH_DEFAULT) CBinaryAttribute(attributeName, data, dataSizeInBytes));
}

void CAttributes::setAttribute(const c8* attributeName, void* data, s32 dataSizeInBytes)
{
    // Spelled out because writeOrAdd passes a single value, while raw data needs a pointer and a
    // size.
    if (IAttribute* attribute = getAttributeP(attributeName))
        attribute->setBinary(data, dataSizeInBytes);
    else
        addBinary(attributeName, data, dataSizeInBytes);
}

void CAttributes::getAttributeAsBinaryData(const c8* attributeName, void* outData,
                                           s32 maxSizeInBytes)
{
    // Without such an entry the output is not touched, so the caller should fill the buffer
    // beforehand if it has to tell.
    if (IAttribute* attribute = getAttributeP(attributeName))
        attribute->getBinary(outData, maxSizeInBytes);
}

void CAttributes::getAttributeAsBinaryData(s32 index, void* outData, s32 maxSizeInBytes)
{
    // A bad index leaves the output as it was, just as an unknown name does above.
    if (IAttribute* attribute = getAttributeAt(index))
        attribute->getBinary(outData, maxSizeInBytes);
}

void CAttributes::setAttribute(s32 index, void* data, s32 dataSizeInBytes)
{
    if (IAttribute* attribute = getAttributeAt(index))
        attribute->setBinary(data, dataSizeInBytes);
}

// string array

void CAttributes::addArray(const c8* attributeName, core::array<core::stringw> value)
{
    append(new (EMH_DEFAULT) CStringWArrayAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, core::array<core::stringw> value)
{
    // The array is passed by value, so the caller's array is not changed by what happens to the
    // entry.
    writeOrAdd(*this, attributeName, &IAttribute::setArray, &CAttributes::addArray, value);
}

core::array<core::stringw> CAttributes::getAttributeAsArray(const c8* attributeName)
{
    // The fallback is an empty array, so callers can loop over the result without a check.
    return readOr(getAttributeP(attributeName), &IAttribute::getArray,
                  core::array<core::stringw>());
}

core::array<core::stringw> CAttributes::getAttributeAsArray(s32 index)
{
    return readOr(getAttributeAt(index), &IAttribute::getArray, core::array<core::stringw>());
}

void CAttributes::setAttribute(s32 index, core::array<core::stringw> value)
{
    writeTo(getAttributeAt(index), &IAttribute::setArray, value);
}

// bool

void CAttributes::addBool(const c8* attributeName, bool value)
{
    append(new (EMH_DEFAULT) CBoolAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, bool value)
{
    writeOrAdd(*this, attributeName, &IAttribute::setBool, &CAttributes::addBool, value);
}

bool CAttributes::getAttributeAsBool(const c8* attributeName)
{
    // A missing entry reads as false, so a flag whose default is true has to be checked with
    // existsAttribute first.
    return readOr(getAttributeP(attributeName), &IAttribute::getBool, false);
}

bool CAttributes::getAttributeAsBool(s32 index)
{
    return readOr(getAttributeAt(index), &IAttribute::getBool, false);
}

void CAttributes::setAttribute(s32 index, bool value)
{
    writeTo(getAttributeAt(index), &IAttribute::setBool, value);
}

// enumeration

void CAttributes::addEnum(const c8* attributeName, const c8* enumValue,
                          const c8* const* enumerationLiterals)
{
    append(new (EMH_DEFAULT) CEnumAttribute(attributeName, enumValue, enumerationLiterals));
}

void CAttributes::addEnum(const c8* attributeName, s32 enumValue,
                          const c8* const* enumerationLiterals)
{
    // The entry is first created with the literals, which setInt needs to find the text for the
    // number.
    addEnum(attributeName, "", enumerationLiterals);
    // The new entry is the last one. A search by name could find an older entry that uses the same
    // name.
    Attributes.getLast()->setInt(enumValue);
}

void CAttributes::setAttribute(const c8* attributeName, const c8* enumValue,
                               const c8* const* enumerationLiterals)
{
    // Passes the literals along with the text, which is why this cannot go through writeOrAdd
    // either.
    if (IAttribute* attribute = getAttributeP(attributeName))
        attribute->setEnum(enumValue, enumerationLiterals);
    else
        addEnum(attributeName, enumValue, enumerationLiterals);
}

const c8* CAttributes::getAttributeAsEnumeration(const c8* attributeName)
{
    IAttribute* attribute = getAttributeP(attributeName);
    // Null when there is no entry, where the overloads that take a list of literals give -1.
    return attribute ? attribute->getEnum() : nullptr;
}

static s32 findLiteral(IAttribute* attribute, const c8* const* literals)
{
    // Gives the position of the entry's current text in the caller's list. For the literals a, b,
    // c and the text c the answer is 2. A missing entry, list or text gives -1, as does a text
    // that is not in the list.
    if (!attribute || !literals)
        return -1;
    const c8* current = attribute->getEnum();
    if (!current)
        return -1;
    // Only a null pointer ends the list, so each table of literals must close with one. The
    // comparison is exact, case included.
    for (s32 i = 0; literals[i]; ++i)
        if (std::strcmp(literals[i], current) == 0)
            return i;
    return -1;
}

s32 CAttributes::getAttributeAsEnumeration(const c8* attributeName,
                                           const c8* const* enumerationLiteralsToUse)
{
    // Searches the caller's list, not the literals stored in the entry, so the number follows the
    // caller's own enumeration order.
    return findLiteral(getAttributeP(attributeName), enumerationLiteralsToUse);
}

s32 CAttributes::getAttributeAsEnumeration(s32 index, const c8* const* enumerationLiteralsToUse)
{
    return findLiteral(getAttributeAt(index), enumerationLiteralsToUse);
}

const c8* CAttributes::getAttributeAsEnumeration(s32 index)
{
    IAttribute* attribute = getAttributeAt(index);
    return attribute ? attribute->getEnum() : nullptr;
}

static void copyLiterals(IAttribute* attribute, core::array<core::stringc>& outLiterals)
{
    // The type is checked before the cast, since only an enum entry is a CEnumAttribute. In all
    // other cases the output array keeps what it held.
    if (attribute && attribute->getType() == EAK_ENUM)
        outLiterals = static_cast<CEnumAttribute*>(attribute)->getLiterals();
}

void CAttributes::getAttributeEnumerationLiteralsOfEnumeration(
    const c8* attributeName, core::array<core::stringc>& outLiterals)
{
    copyLiterals(getAttributeP(attributeName), outLiterals);
}

void CAttributes::getAttributeEnumerationLiteralsOfEnumeration(
    s32 index, core::array<core::stringc>& outLiterals)
{
    copyLiterals(getAttributeAt(index), outLiterals);
}

void CAttributes::setAttribute(s32 index, const c8* enumValue, const c8* const* enumerationLiterals)
{
    if (IAttribute* attribute = getAttributeAt(index))
        attribute->setEnum(enumValue, enumerationLiterals);
}

// colour

void CAttributes::addColor(const c8* attributeName, video::SColor value)
{
    append(new (EMH_DEFAULT) CColorAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, video::SColor value)
{
    // setColor is overloaded for both colour types. The value argument fixes Value, and that picks
    // the overload.
    writeOrAdd(*this, attributeName, &IAttribute::setColor, &CAttributes::addColor, value);
}

video::SColor CAttributes::getAttributeAsColor(const c8* attributeName)
{
    // The fallback has all four channels at 0, alpha included, so a missing colour is fully
    // transparent black.
    return readOr(getAttributeP(attributeName), &IAttribute::getColor, video::SColor(0));
}

video::SColor CAttributes::getAttributeAsColor(s32 index)
{
    return readOr(getAttributeAt(index), &IAttribute::getColor, video::SColor(0));
}

void CAttributes::setAttribute(s32 index, video::SColor value)
{
    writeTo(getAttributeAt(index), &IAttribute::setColor, value);
}

// float colour

void CAttributes::addColorf(const c8* attributeName, video::SColorf value)
{
    append(new (EMH_DEFAULT) CColorfAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, video::SColorf value)
{
    writeOrAdd(*this, attributeName, &IAttribute::setColor, &CAttributes::addColorf, value);
}

video::SColorf CAttributes::getAttributeAsColorf(const c8* attributeName)
{
    // The fallback is black with alpha 1, opaque unlike the one for 8-bit colours. Reading a
    // missing entry with the other getter therefore gives another alpha.
    return readOr(getAttributeP(attributeName), &IAttribute::getColorf, video::SColorf(0, 0, 0, 1));
}

video::SColorf CAttributes::getAttributeAsColorf(s32 index)
{
    return readOr(getAttributeAt(index), &IAttribute::getColorf, video::SColorf(0, 0, 0, 1));
}

void CAttributes::setAttribute(s32 index, video::SColorf value)
{
    // Writes through the setColor overload for float colours; the entry decides whether it stores
    // floats or 8-bit channels.
    writeTo(getAttributeAt(index), &IAttribute::setColor, value);
}

// 3D vector

void CAttributes::addVector3d(const c8* attributeName, core::vector3df value)
{
    append(new (EMH_DEFAULT) CVector3DAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, core::vector3df value)
{
    writeOrAdd(*this, attributeName, &IAttribute::setVector, &CAttributes::addVector3d, value);
}

core::vector3df CAttributes::getAttributeAsVector3d(const c8* attributeName)
{
    // A missing vector reads as the origin, which is no sign of an error by itself.
    return readOr(getAttributeP(attributeName), &IAttribute::getVector, core::vector3df(0, 0, 0));
}

core::vector3df CAttributes::getAttributeAsVector3d(s32 index)
{
    return readOr(getAttributeAt(index), &IAttribute::getVector, core::vector3df(0, 0, 0));
}

void CAttributes::setAttribute(s32 index, core::vector3df value)
{
    writeTo(getAttributeAt(index), &IAttribute::setVector, value);
}

// 2D position

void CAttributes::addPosition2d(const c8* attributeName, core::position2di value)
{
    append(new (EMH_DEFAULT) CPosition2DAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, core::position2di value)
{
    // Integer positions have their own entry type. IGUIElement also stores its minimum and maximum
    // size this way, with the width as X and the height as Y.
    writeOrAdd(*this, attributeName, &IAttribute::setPosition, &CAttributes::addPosition2d, value);
}

core::position2di CAttributes::getAttributeAsPosition2d(const c8* attributeName)
{
    return readOr(getAttributeP(attributeName), &IAttribute::getPosition, core::position2di(0, 0));
}

core::position2di CAttributes::getAttributeAsPosition2d(s32 index)
{
    return readOr(getAttributeAt(index), &IAttribute::getPosition, core::position2di(0, 0));
}

void CAttributes::setAttribute(s32 index, core::position2di value)
{
    writeTo(getAttributeAt(index), &IAttribute::setPosition, value);
}

// rectangle

void CAttributes::addRect(const c8* attributeName, core::recti value)
{
    append(new (EMH_DEFAULT) CRectAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, core::recti value)
{
    writeOrAdd(*this, attributeName, &IAttribute::setRect, &CAttributes::addRect, value);
}

core::recti CAttributes::getAttributeAsRect(const c8* attributeName)
{
    // A missing rectangle has no area, so an element laid out from it falls back on its minimum
    // size.
    return readOr(getAttributeP(attributeName), &IAttribute::getRect, core::recti(0, 0, 0, 0));
}

core::recti CAttributes::getAttributeAsRect(s32 index)
{
    return readOr(getAttributeAt(index), &IAttribute::getRect, core::recti(0, 0, 0, 0));
}

void CAttributes::setAttribute(s32 index, core::recti value)
{
    writeTo(getAttributeAt(index), &IAttribute::setRect, value);
}

// matrix

void CAttributes::addMatrix(const c8* attributeName, const core::matrix4& value)
{
    append(new (EMH_DEFAULT) CMatrixAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, const core::matrix4& value)
{
    // The value arrives as a const reference and is copied when handed to the entry's setter.
    writeOrAdd(*this, attributeName, &IAttribute::setMatrix, &CAttributes::addMatrix, value);
}

core::matrix4 CAttributes::getAttributeAsMatrix(const c8* attributeName)
{
    // A default matrix4 is the identity, so a missing entry transforms nothing.
    return readOr(getAttributeP(attributeName), &IAttribute::getMatrix, core::matrix4());
}

core::matrix4 CAttributes::getAttributeAsMatrix(s32 index)
{
    return readOr(getAttributeAt(index), &IAttribute::getMatrix, core::matrix4());
}

void CAttributes::setAttribute(s32 index, const core::matrix4& value)
{
    writeTo(getAttributeAt(index), &IAttribute::setMatrix, value);
}

// quaternion

void CAttributes::addQuaternion(const c8* attributeName, core::quaternion value)
{
    append(new (EMH_DEFAULT) CQuaternionAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, core::quaternion value)
{
    writeOrAdd(*this, attributeName, &IAttribute::setQuaternion, &CAttributes::addQuaternion,
               value);
}

core::quaternion CAttributes::getAttributeAsQuaternion(const c8* attributeName)
{
    return readOr(getAttributeP(attributeName), &IAttribute::getQuaternion,
                  core::quaternion(0, 1, 0, 0));
}

core::quaternion CAttributes::getAttributeAsQuaternion(s32 index)
{
    return readOr(getAttributeAt(index), &IAttribute::getQuaternion, core::quaternion(0, 1, 0, 0));
}

void CAttributes::setAttribute(s32 index, core::quaternion value)
{
    writeTo(getAttributeAt(index), &IAttribute::setQuaternion, value);
}

// box

void CAttributes::addBox3d(const c8* attributeName, core::aabbox3df value)
{
    append(new (EMH_DEFAULT) CBBoxAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, core::aabbox3df value)
{
    writeOrAdd(*this, attributeName, &IAttribute::setBBox, &CAttributes::addBox3d, value);
}

core::aabbox3df CAttributes::getAttributeAsBox3d(const c8* attributeName)
{
    // A missing box is a single point at the origin, while a box3d element being read starts as a
    // box from -1 to 1.
    return readOr(getAttributeP(attributeName), &IAttribute::getBBox,
                  core::aabbox3df(0, 0, 0, 0, 0, 0));
}

core::aabbox3df CAttributes::getAttributeAsBox3d(s32 index)
{
    return readOr(getAttributeAt(index), &IAttribute::getBBox, core::aabbox3df(0, 0, 0, 0, 0, 0));
}

void CAttributes::setAttribute(s32 index, core::aabbox3df value)
{
    writeTo(getAttributeAt(index), &IAttribute::setBBox, value);
}

// plane

void CAttributes::addPlane3d(const c8* attributeName, core::plane3df value)
{
    append(new (EMH_DEFAULT) CPlaneAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, core::plane3df value)
{
    writeOrAdd(*this, attributeName, &IAttribute::setPlane, &CAttributes::addPlane3d, value);
}

core::plane3df CAttributes::getAttributeAsPlane3d(const c8* attributeName)
{
    // The same plane that a plane element starts from in the table of entry elements below.
    return readOr(getAttributeP(attributeName), &IAttribute::getPlane,
                  core::plane3df(0, 1, 0, -0.0f));
}

core::plane3df CAttributes::getAttributeAsPlane3d(s32 index)
{
    return readOr(getAttributeAt(index), &IAttribute::getPlane, core::plane3df(0, 1, 0, -0.0f));
}

void CAttributes::setAttribute(s32 index, core::plane3df value)
{
    writeTo(getAttributeAt(index), &IAttribute::setPlane, value);
}

// triangle

static core::triangle3df zeroTriangle()
{
    // Shared by both getters, so that a missing triangle gives the same three corners at the
    // origin by name and by index.
    const core::vector3df zero(0, 0, 0);
    return core::triangle3df(zero, zero, zero);
}

void CAttributes::addTriangle3d(const c8* attributeName, core::triangle3df value)
{
    append(new (EMH_DEFAULT) CTriangleAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, core::triangle3df value)
{
    writeOrAdd(*this, attributeName, &IAttribute::setTriangle, &CAttributes::addTriangle3d, value);
}

core::triangle3df CAttributes::getAttributeAsTriangle3d(const c8* attributeName)
{
    return readOr(getAttributeP(attributeName), &IAttribute::getTriangle, zeroTriangle());
}

core::triangle3df CAttributes::getAttributeAsTriangle3d(s32 index)
{
    return readOr(getAttributeAt(index), &IAttribute::getTriangle, zeroTriangle());
}

void CAttributes::setAttribute(s32 index, core::triangle3df value)
{
    writeTo(getAttributeAt(index), &IAttribute::setTriangle, value);
}

// 2D line

void CAttributes::addLine2d(const c8* attributeName, core::line2df value)
{
    append(new (EMH_DEFAULT) CLine2dAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, core::line2df value)
{
    writeOrAdd(*this, attributeName, &IAttribute::setLine2d, &CAttributes::addLine2d, value);
}

core::line2df CAttributes::getAttributeAsLine2d(const c8* attributeName)
{
    // A missing line has no length. A line2d element starts instead as the line from (0, 0) to (1,
    // 1).
    return readOr(getAttributeP(attributeName), &IAttribute::getLine2d, core::line2df(0, 0, 0, 0));
}

core::line2df CAttributes::getAttributeAsLine2d(s32 index)
{
    return readOr(getAttributeAt(index), &IAttribute::getLine2d, core::line2df(0, 0, 0, 0));
}

void CAttributes::setAttribute(s32 index, core::line2df value)
{
    writeTo(getAttributeAt(index), &IAttribute::setLine2d, value);
}

// 3D line

void CAttributes::addLine3d(const c8* attributeName, core::line3df value)
{
    append(new (EMH_DEFAULT) CLine3dAttribute(attributeName, value));
}

void CAttributes::setAttribute(const c8* attributeName, core::line3df value)
{
    writeOrAdd(*this, attributeName, &IAttribute::setLine3d, &CAttributes::addLine3d, value);
}

core::line3df CAttributes::getAttributeAsLine3d(const c8* attributeName)
{
    // Without an entry both ends lie at the origin, so a caller that needs a direction has to
    // check the length first.
    return readOr(getAttributeP(attributeName), &IAttribute::getLine3d,
                  core::line3df(0, 0, 0, 0, 0, 0));
}

core::line3df CAttributes::getAttributeAsLine3d(s32 index)
{
    return readOr(getAttributeAt(index), &IAttribute::getLine3d, core::line3df(0, 0, 0, 0, 0, 0));
}

void CAttributes::setAttribute(s32 index, core::line3df value)
{
    writeTo(getAttributeAt(index), &IAttribute::setLine3d, value);
}

// texture

void CAttributes::addTexture(const c8* attributeName, video::ITexture* texture)
{
    // The set's driver is passed along with the texture. It is null when the set was created
    // without one.
    append(new (EMH_DEFAULT) CTextureAttribute(attributeName, texture, Driver));
}

void CAttributes::setAttribute(const c8* attributeName, video::ITexture* value)
{
    writeOrAdd(*this, attributeName, &IAttribute::setTexture, &CAttributes::addTexture, value);
}

video::ITexture* CAttributes::getAttributeAsTexture(const c8* attributeName)
{
    // No reference is taken here, so a caller that keeps the texture has to grab it.
    return readOr(getAttributeP(attributeName), &IAttribute::getTexture, nullptr);
}

video::ITexture* CAttributes::getAttributeAsTexture(s32 index)
{
    return readOr(getAttributeAt(index), &IAttribute::getTexture, nullptr);
}

void CAttributes::setAttribute(s32 index, video::ITexture* value)
{
    writeTo(getAttributeAt(index), &IAttribute::setTexture, value);
}

// user pointer

void CAttributes::addUserPointer(const c8* attributeName, void* userPointer)
{
    append(new (EMH_DEFAULT) CUserPointerAttribute(attributeName, userPointer));
}

void CAttributes::setAttribute(const c8* attributeName, void* value)
{
    // The same void pointer given with a size selects the raw data overload above. Without a size,
    // the address itself is the value.
    writeOrAdd(*this, attributeName, &IAttribute::setUserPointer, &CAttributes::addUserPointer,
               value);
}

void* CAttributes::getAttributeAsUserPointer(const c8* attributeName)
{
    // The type of the object behind the pointer is not recorded, so the caller has to know what to
    // cast it to.
    return readOr(getAttributeP(attributeName), &IAttribute::getUserPointer, nullptr);
}

void* CAttributes::getAttributeAsUserPointer(s32 index)
{
    return readOr(getAttributeAt(index), &IAttribute::getUserPointer, nullptr);
}

void CAttributes::setAttribute(s32 index, void* value)
{
    writeTo(getAttributeAt(index), &IAttribute::setUserPointer, value);
}

// XML form

static constexpr const wchar_t* DefaultElementName = L"attributes";

// More elements than any set holds; a larger count in a file would make the
// reader allocate from an unchecked number.
static constexpr s32 MaxStringArrayCount = 65536;

static bool sameWideName(const wchar_t* left, const wchar_t* right)
{
    // Null never equals anything, not even another null, so a node without a name cannot pass for
    // the enclosing element.
    return left && right && std::wcscmp(left, right) == 0;
}

bool CAttributes::read(IIrrXMLReader<wchar_t>* reader, bool readCurrentElementOnly,
                       const wchar_t* elementName)
{
    if (!reader)
        return false;
    // Earlier entries are gone even if the check below then fails, so a false result from there
    // leaves an empty set.
    clear();
    const wchar_t* enclosing = elementName ? elementName : DefaultElementName;
    // In this mode the reader must already stand on the enclosing element, and nothing further is
    // read if it does not.
    if (readCurrentElementOnly && !sameWideName(reader->getNodeName(), enclosing))
        return false;
    // Without that mode the enclosing element itself may come by here. Its default name is in no
    // row of EntryElements, so it adds nothing.
    while (reader->read())
    {
        switch (reader->getNodeType())
        {
        case EXNT_ELEMENT:
            readAttributeFromXML(reader);
            break;
        case EXNT_ELEMENT_END:
            // Stops right at the closing tag, so the caller can go on reading whatever follows
            // this set in the same file.
            if (sameWideName(reader->getNodeName(), enclosing))
                return true;
            break;
        default:
            break;
        }
    }
    // Running out of input before the closing tag also counts as success, and the entries read so
    // far are kept.
    return true;
}

// Each entry element read back, in the order the names are compared, with
// the add operation and the starting value its "value" text is applied to.
struct SEntryElement
{
    const wchar_t* ElementName;
    // A plain function pointer. Lambdas without captures convert to it, which lets the whole table
    // be constexpr.
    void (*Add)(CAttributes& set, const c8* name);
};

// A row's name has to equal the type string that write uses for the same entry, or a written entry
// is not found again on reading. The starting value fixes the entry's class, and the text is
// applied to it afterwards.
static constexpr SEntryElement EntryElements[] = {
    {L"enum", [](CAttributes& set, const c8* name)
     { set.addEnum(name, static_cast<const c8*>(nullptr), nullptr); }},
    {L"color", [](CAttributes& set, const c8* name) { set.addColor(name, video::SColor(0)); }},
    {L"colorf",
     [](CAttributes& set, const c8* name) { set.addColorf(name, video::SColorf(0, 0, 0, 1)); }},
    {L"float", [](CAttributes& set, const c8* name) { set.addFloat(name, 0.0f); }},
    {L"int", [](CAttributes& set, const c8* name) { set.addInt(name, 0); }},
    {L"bool", [](CAttributes& set, const c8* name) { set.addBool(name, false); }},
    {L"string", [](CAttributes& set, const c8* name) { set.addString(name, ""); }},
    {L"texture", [](CAttributes& set, const c8* name) { set.addTexture(name, nullptr); }},
    {L"vector3d",
     [](CAttributes& set, const c8* name) { set.addVector3d(name, core::vector3df(0, 0, 0)); }},
    {L"position",
     [](CAttributes& set, const c8* name) { set.addPosition2d(name, core::position2di(0, 0)); }},
    {L"rect", [](CAttributes& set, const c8* name) { set.addRect(name, core::recti(0, 0, 0, 0)); }},
    {L"matrix", [](CAttributes& set, const c8* name) { set.addMatrix(name, core::matrix4()); }},
    {L"quaternion", [](CAttributes& set, const c8* name)
     { set.addQuaternion(name, core::quaternion(0, 0, 0, 1)); }},
    {L"box3d", [](CAttributes& set, const c8* name)
     { set.addBox3d(name, core::aabbox3df(-1, -1, -1, 1, 1, 1)); }},
    {L"plane", [](CAttributes& set, const c8* name)
     { set.addPlane3d(name, core::plane3df(0, 1, 0, -0.0f)); }},
    {L"triangle",
     [](CAttributes& set, const c8* name)
     {
         const core::vector3df zero(0, 0, 0);
         set.addTriangle3d(name, core::triangle3df(zero, zero, zero));
     }},
    {L"line2d",
     [](CAttributes& set, const c8* name) { set.addLine2d(name, core::line2df(0, 0, 1, 1)); }},
    {L"line3d", [](CAttributes& set, const c8* name)
     { set.addLine3d(name, core::line3df(0, 0, 0, 1, 1, 1)); }},
};

void CAttributes::readAttributeFromXML(IIrrXMLReader<wchar_t>* reader)
{
    const wchar_t* elementName = reader->getNodeName();
    if (!elementName)
        return;
    // Narrowed to 8 bits, because names inside the set are held and compared in that width.
    const core::stringc name(reader->getAttributeValue(L"name"));
    for (const SEntryElement& entry : EntryElements)
    {
        if (std::wcscmp(elementName, entry.ElementName) != 0)
            continue;
        // An int element named Id with the value 5 becomes addInt with 0, followed by setString
        // with the text 5, so each entry class parses its own text.
        entry.Add(*this, name.c_str());
        // Addresses the entry just appended. Looking it up by name would overwrite an earlier
        // entry when a file repeats a name.
        Attributes.getLast()->setString(reader->getAttributeValue(L"value"));
        return;
    }
    // Arrays stand apart from the table because they spread over several XML attributes instead of
    // one value. Elements with other names are skipped.
    if (std::wcscmp(elementName, io::getAttributeTypeString(EAK_STRINGWARRAY)) == 0)
        readStringArrayFromXML(reader, name.c_str());
}

// The position n of an attribute named "value" and n in decimal as written,
// or -1.
static s32 stringArrayPosition(const wchar_t* attributeName)
{
    static constexpr wchar_t Prefix[] = L"value";
    // The array size includes the terminator, so 6 - 1 leaves the 5 characters of the prefix.
    constexpr u32 prefixLength = sizeof(Prefix) / sizeof(Prefix[0]) - 1;
    if (!attributeName || std::wcsncmp(attributeName, Prefix, prefixLength) != 0)
        return -1;
    const wchar_t* digits = attributeName + prefixLength;
    // Refuses a bare prefix and leading zeros, so each position has a single spelling: value1 is
    // accepted, value01 is not.
    if (!digits[0] || (digits[0] == L'0' && digits[1]))
        return -1;
    s64 position = 0;
    for (; *digits; ++digits)
    {
        // Testing the position before each step keeps it below 655370, however many digits follow,
        // so it cannot overflow.
        if (*digits < L'0' || *digits > L'9' || position > MaxStringArrayCount)
            return -1;
        position = position * 10 + (*digits - L'0');
    }
    // The highest name accepted is value65535; value65536 gives -1.
    return position < MaxStringArrayCount ? static_cast<s32>(position) : -1;
}

void CAttributes::readStringArrayFromXML(IIrrXMLReader<wchar_t>* reader, const c8* name)
{
    s32 count = reader->getAttributeValueAsInt(L"count");
    // Limits the count before anything is allocated from it. The entry is still read, with the
    // texts up to the limit.
    if (count > MaxStringArrayCount)
    {
        os::Printer::log("String array count too large, cut to the limit", name, ELL_WARNING);
        count = MaxStringArrayCount;
    }
    core::array<core::stringw> texts;
    core::array<u8> found;
    // A negative count would become a huge unsigned size in the casts below; it is treated like 0
    // instead.
    if (count > 0)
    {
        texts.set_used(static_cast<u32>(count));
        found.set_used(static_cast<u32>(count));
        // Cleared by hand, because these marks decide below whether a position has been filled,
        // and a stray value would lose its text.
        for (s32 n = 0; n < count; ++n)
            found[static_cast<u32>(n)] = 0;
    }
    // One pass over the element's attributes, so that a large count does
    // not search them once per position; the first of a repeated name wins.
    const s32 attributeCount = reader->getAttributeCount();
    for (s32 i = 0; i < attributeCount; ++i)
    {
        const s32 n = stringArrayPosition(reader->getAttributeName(i));
        // The attributes name and count give -1 here and are passed over. With a count of 2,
        // value5 is dropped as well, which keeps the index inside both arrays.
        if (n < 0 || n >= count || found[static_cast<u32>(n)])
            continue;
        found[static_cast<u32>(n)] = 1;
        texts[static_cast<u32>(n)] = reader->getAttributeValue(i);
    }
    // Also runs for a count of 0, so an empty array survives being written and read back.
    addArray(name, texts);
}

static void writeStringArray(IXMLWriter* writer, IAttribute* attribute)
{
    // Fetched once, so that the count written and the texts that follow come from the same array.
    const core::array<core::stringw> texts = attribute->getArray();
    core::array<core::stringw> names;
    core::array<core::stringw> values;
    // The two extra places are for name and count.
    names.reallocate(texts.size() + 2);
    values.reallocate(texts.size() + 2);
    // The arrays run in parallel, with each name belonging to the value at the same position, so
    // every push to one needs its partner. An array Items of a and b gives name Items, count 2,
    // value0 a and value1 b.
    names.push_back(core::stringw(L"name"));
    values.push_back(core::stringw(attribute->getName()));
    names.push_back(core::stringw(L"count"));
    values.push_back(core::stringw(texts.size()));
    for (u32 n = 0; n < texts.size(); ++n)
    {
        core::stringw valueName(L"value");
        // Appends n in decimal without leading zeros, the only form that stringArrayPosition
        // accepts.
        valueName += n;
        names.push_back(valueName);
        values.push_back(texts[n]);
    }
    writer->writeElement(attribute->getTypeString(), true, names, values);
}

bool CAttributes::write(IXMLWriter* writer, bool writeXMLHeader, const wchar_t* elementName)
{
    if (!writer)
        return false;
    if (writeXMLHeader)
        writer->writeXMLHeader();
    // read has to be given the same name. With another one it would not recognise the closing tag
    // and would go on to the end of the input.
    const wchar_t* enclosing = elementName ? elementName : DefaultElementName;
    // The false leaves the element open, so the entries become its children until writeClosingTag
    // ends it. Entries themselves are written with true and close at once.
    writer->writeElement(enclosing, false);
    writer->writeLineBreak();
    for (u32 i = 0; i < Attributes.size(); ++i)
    {
        IAttribute* attribute = Attributes[i];
        // An array needs one XML attribute per text and so cannot use the single value form below,
        // which relies on the entry's getStringW.
        if (attribute->getType() == EAK_STRINGWARRAY)
            writeStringArray(writer, attribute);
        else
            writer->writeElement(attribute->getTypeString(), true, L"name",
                                 core::stringw(attribute->getName()).c_str(), L"value",
                                 attribute->getStringW().c_str());
        writer->writeLineBreak();
    }
    writer->writeClosingTag(enclosing);
    writer->writeLineBreak();
    // Reports only that there was a writer; the results of the single writes are not looked at.
    return true;
}

} // namespace io
} // namespace irr
