// The attribute set: entries in insertion order, found by a linear scan.
#pragma once

#include "IAttributes.h"

namespace irr
{
namespace video
{
// A forward declaration is enough because this header only stores and passes a pointer to the
// driver. Code that calls it needs the full definition.
class IVideoDriver;
} // namespace video

namespace io
{

// The set keeps pointers to entries, so the type can stay incomplete here. Any source that deletes
// an entry must see the full class, because deleting an incomplete type can skip its destructor.
class IAttribute;

// Every typed group below offers access by name and by position. Declaring any overload of a name
// here hides all the base's overloads of that name, so the full list must be repeated, and
// override turns a signature that drifts from IAttributes into a compile error.
class CAttributes : public IAttributes
{
public:
    // The driver, which may be null, resolves the names of texture entries;
    // the set holds a reference on it.
    explicit CAttributes(video::IVideoDriver* driver = nullptr);
    // Overrides a virtual destructor, so deleting through an IAttributes pointer reaches it. The
    // reference held on the driver has to be given back here, and only when the driver is not
    // null.
    ~CAttributes() override;

    // The count is unsigned while positions are signed, so cast one of them when comparing. With
    // three entries the valid positions are 0, 1 and 2.
    u32 getAttributeCount() const override;
    // Returns a pointer and not a copy. Copy the text before changing or clearing the set if it is
    // needed for longer.
    const c8* getAttributeName(s32 index) override;
    E_ATTRIBUTE_KIND getAttributeType(const c8* attributeName) override;
    E_ATTRIBUTE_KIND getAttributeType(s32 index) override;
    const wchar_t* getAttributeTypeString(const c8* attributeName) override;
    const wchar_t* getAttributeTypeString(s32 index) override;
    bool existsAttribute(const c8* attributeName) override;
    // The result is a position in insertion order. It holds only until an entry before it is
    // removed, so look it up again after a removal and do not store it.
    s32 findAttribute(const c8* attributeName) override;
    void clear() override;

    // Default arguments are taken from the static type at the call, not from the override that
    // runs. Keep these equal to the ones in IAttributes, or the same call would behave differently
    // through a base pointer.
    bool read(IIrrXMLReader<wchar_t>* reader, bool readCurrentElementOnly = false,
              const wchar_t* elementName = nullptr) override;
    bool write(IXMLWriter* writer, bool writeXMLHeader = false,
               const wchar_t* elementName = nullptr) override;

    void addInt(const c8* attributeName, s32 value) override;
    // The C++ type of the value alone selects the overload. A plain 5 comes here, but 5u converts
    // equally well to s32, f32 and bool, so that call does not compile without a cast.
    void setAttribute(const c8* attributeName, s32 value) override;
    // Any s32 can be a stored value, so the result cannot by itself tell a missing name from a
    // real number. Ask existsAttribute first where that matters.
    s32 getAttributeAsInt(const c8* attributeName) override;
    s32 getAttributeAsInt(s32 index) override;
    // A literal 0 as the first argument selects this positional form, since it is an exact match
    // for s32. It does not count as a null name.
    void setAttribute(s32 index, s32 value) override;

    void addFloat(const c8* attributeName, f32 value) override;
    // Needs a float literal: 1.5f matches exactly, while the double 1.5 is ambiguous between f32,
    // s32 and bool.
    void setAttribute(const c8* attributeName, f32 value) override;
    f32 getAttributeAsFloat(const c8* attributeName) override;
    f32 getAttributeAsFloat(s32 index) override;
    void setAttribute(s32 index, f32 value) override;

    void addString(const c8* attributeName, const c8* value) override;
    // A bare nullptr is ambiguous here, as the wide text, texture and user pointer overloads
    // accept it too. Cast it to the pointer type that is meant.
    void setAttribute(const c8* attributeName, const c8* value) override;
    core::stringc getAttributeAsString(const c8* attributeName) override;
    // Has no return value, so the call itself does not report whether the name was found or the
    // text fitted. targetSize must not exceed the room in target.
    void getAttributeAsString(const c8* attributeName, c8* target, s32 targetSize) override;
    core::stringc getAttributeAsString(s32 index) override;
    void setAttribute(s32 index, const c8* value) override;

    void addString(const c8* attributeName, const wchar_t* value) override;
    void setAttribute(const c8* attributeName, const wchar_t* value) override;
    core::stringw getAttributeAsStringW(const c8* attributeName) override;
    void getAttributeAsStringW(const c8* attributeName, wchar_t* target, s32 targetSize) override;
    core::stringw getAttributeAsStringW(s32 index) override;
    void setAttribute(s32 index, const wchar_t* value) override;

    void addBinary(const c8* attributeName, void* data, s32 dataSizeInBytes) override;
    void setAttribute(const c8* attributeName, void* data, s32 dataSizeInBytes) override;
    // maxSizeInBytes is the capacity of outData. The stored size is not returned, so the caller
    // must know it by other means.
    void getAttributeAsBinaryData(const c8* attributeName, void* outData,
                                  s32 maxSizeInBytes) override;
    void getAttributeAsBinaryData(s32 index, void* outData, s32 maxSizeInBytes) override;
    void setAttribute(s32 index, void* data, s32 dataSizeInBytes) override;

    void addArray(const c8* attributeName, core::array<core::stringw> value) override;
    void setAttribute(const c8* attributeName, core::array<core::stringw> value) override;
    // Returns the array by value, which copies every string in it. Fetch it once before a loop,
    // not on each pass.
    core::array<core::stringw> getAttributeAsArray(const c8* attributeName) override;
    core::array<core::stringw> getAttributeAsArray(s32 index) override;
    void setAttribute(s32 index, core::array<core::stringw> value) override;

    void addBool(const c8* attributeName, bool value) override;
    // A pointer to const that is not text, such as a const ITexture*, cannot become void* and
    // converts to bool instead. It compiles and arrives here as true when not null.
    void setAttribute(const c8* attributeName, bool value) override;
    bool getAttributeAsBool(const c8* attributeName) override;
    bool getAttributeAsBool(s32 index) override;
    void setAttribute(s32 index, bool value) override;

    // No length is passed with the literals. Irrlicht's literal tables end with a null pointer, as
    // in {"a", "b", "c", 0}, where "b" has the value 1.
    void addEnum(const c8* attributeName, const c8* enumValue,
                 const c8* const* enumerationLiterals) override;
    void addEnum(const c8* attributeName, s32 enumValue,
                 const c8* const* enumerationLiterals) override;
    void setAttribute(const c8* attributeName, const c8* enumValue,
                      const c8* const* enumerationLiterals) override;
    const c8* getAttributeAsEnumeration(const c8* attributeName) override;
    // The literal table decides the number: the same text gives a different value with a table in
    // another order. Pass the table that matches the enum the result is cast to.
    s32 getAttributeAsEnumeration(const c8* attributeName,
                                  const c8* const* enumerationLiteralsToUse) override;
    s32 getAttributeAsEnumeration(s32 index, const c8* const* enumerationLiteralsToUse) override;
    const c8* getAttributeAsEnumeration(s32 index) override;
    // The output holds stringc objects that own their text, so the list stays usable after the
    // entry is gone.
    void
    getAttributeEnumerationLiteralsOfEnumeration(const c8* attributeName,
                                                 core::array<core::stringc>& outLiterals) override;
    void
    getAttributeEnumerationLiteralsOfEnumeration(s32 index,
                                                 core::array<core::stringc>& outLiterals) override;
    void setAttribute(s32 index, const c8* enumValue,
                      const c8* const* enumerationLiterals) override;

    void addColor(const c8* attributeName, video::SColor value) override;
    void setAttribute(const c8* attributeName, video::SColor value) override;
    video::SColor getAttributeAsColor(const c8* attributeName) override;
    video::SColor getAttributeAsColor(s32 index) override;
    void setAttribute(s32 index, video::SColor value) override;

    // The channel order differs between the two colour types: opaque red is SColor(255, 255, 0, 0)
    // with alpha first, but SColorf(1, 0, 0, 1) with alpha last.
    void addColorf(const c8* attributeName, video::SColorf value) override;
    void setAttribute(const c8* attributeName, video::SColorf value) override;
    video::SColorf getAttributeAsColorf(const c8* attributeName) override;
    video::SColorf getAttributeAsColorf(s32 index) override;
    void setAttribute(s32 index, video::SColorf value) override;

    void addVector3d(const c8* attributeName, core::vector3df value) override;
    void setAttribute(const c8* attributeName, core::vector3df value) override;
    core::vector3df getAttributeAsVector3d(const c8* attributeName) override;
    core::vector3df getAttributeAsVector3d(s32 index) override;
    void setAttribute(s32 index, core::vector3df value) override;

    void addPosition2d(const c8* attributeName, core::position2di value) override;
    void setAttribute(const c8* attributeName, core::position2di value) override;
    core::position2di getAttributeAsPosition2d(const c8* attributeName) override;
    core::position2di getAttributeAsPosition2d(s32 index) override;
    void setAttribute(s32 index, core::position2di value) override;

    void addRect(const c8* attributeName, core::recti value) override;
    void setAttribute(const c8* attributeName, core::recti value) override;
    core::recti getAttributeAsRect(const c8* attributeName) override;
    core::recti getAttributeAsRect(s32 index) override;
    void setAttribute(s32 index, core::recti value) override;

    // Passed by const reference, unlike the smaller values around it, to spare copying sixteen
    // floats.
    void addMatrix(const c8* attributeName, const core::matrix4& value) override;
    void setAttribute(const c8* attributeName, const core::matrix4& value) override;
    core::matrix4 getAttributeAsMatrix(const c8* attributeName) override;
    core::matrix4 getAttributeAsMatrix(s32 index) override;
    void setAttribute(s32 index, const core::matrix4& value) override;

    void addQuaternion(const c8* attributeName, core::quaternion value) override;
    void setAttribute(const c8* attributeName, core::quaternion value) override;
    core::quaternion getAttributeAsQuaternion(const c8* attributeName) override;
    core::quaternion getAttributeAsQuaternion(s32 index) override;
    void setAttribute(s32 index, core::quaternion value) override;

    void addBox3d(const c8* attributeName, core::aabbox3df value) override;
    void setAttribute(const c8* attributeName, core::aabbox3df value) override;
    core::aabbox3df getAttributeAsBox3d(const c8* attributeName) override;
    core::aabbox3df getAttributeAsBox3d(s32 index) override;
    void setAttribute(s32 index, core::aabbox3df value) override;

    // A plane3df holds a normal and a distance D with normal·p + D = 0. The level plane through y
    // = 5 with normal (0, 1, 0) therefore has D = -5.
    void addPlane3d(const c8* attributeName, core::plane3df value) override;
    void setAttribute(const c8* attributeName, core::plane3df value) override;
    core::plane3df getAttributeAsPlane3d(const c8* attributeName) override;
    core::plane3df getAttributeAsPlane3d(s32 index) override;
    void setAttribute(s32 index, core::plane3df value) override;

    // The order of the corners matters: swapping two of them flips the triangle's normal.
    void addTriangle3d(const c8* attributeName, core::triangle3df value) override;
    void setAttribute(const c8* attributeName, core::triangle3df value) override;
    core::triangle3df getAttributeAsTriangle3d(const c8* attributeName) override;
    core::triangle3df getAttributeAsTriangle3d(s32 index) override;
    void setAttribute(s32 index, core::triangle3df value) override;

    void addLine2d(const c8* attributeName, core::line2df value) override;
    void setAttribute(const c8* attributeName, core::line2df value) override;
    core::line2df getAttributeAsLine2d(const c8* attributeName) override;
    core::line2df getAttributeAsLine2d(s32 index) override;
    void setAttribute(s32 index, core::line2df value) override;

    void addLine3d(const c8* attributeName, core::line3df value) override;
    void setAttribute(const c8* attributeName, core::line3df value) override;
    core::line3df getAttributeAsLine3d(const c8* attributeName) override;
    core::line3df getAttributeAsLine3d(s32 index) override;
    void setAttribute(s32 index, core::line3df value) override;

    void addTexture(const c8* attributeName, video::ITexture* texture) override;
    void setAttribute(const c8* attributeName, video::ITexture* texture) override;
    // By Irrlicht's naming rule only create methods hand over a reference. Do not drop this
    // result, and grab it if it must outlive the set.
    video::ITexture* getAttributeAsTexture(const c8* attributeName) override;
    video::ITexture* getAttributeAsTexture(s32 index) override;
    void setAttribute(s32 index, video::ITexture* texture) override;

    void addUserPointer(const c8* attributeName, void* userPointer) override;
    // Any other pointer to non-const data converts to void* and lands here without a warning. The
    // type is lost, so the reader must cast back to exactly what was stored.
    void setAttribute(const c8* attributeName, void* userPointer) override;
    void* getAttributeAsUserPointer(const c8* attributeName) override;
    void* getAttributeAsUserPointer(s32 index) override;
    void setAttribute(s32 index, void* userPointer) override;

    // The first entry of that name, or null.
    IAttribute* getAttributeP(const c8* attributeName) const;
    // Appends the entry that the reader's current element describes, when
    // its element name is one of the entry types read back.
    void readAttributeFromXML(IIrrXMLReader<wchar_t>* reader);

private:
    // The method is const but returns a modifiable entry, because constness covers the array and
    // not the objects it points to.
    IAttribute* getAttributeAt(s32 index) const;
    // Adding at the end leaves the existing positions unchanged. With two entries present, the new
    // one gets position 2.
    void append(IAttribute* attribute);
    // Later entries move down by one: removing position 1 of four turns old 2 into 1. The index is
    // unsigned, so a signed -1 would arrive as 4294967295 and must be ruled out before the call.
    void removeAt(u32 index);
    // One body can serve both c8 and wchar_t text. As only the declaration is here, the definition
    // must be visible wherever it is instantiated.
    template <class Char> void writeTextByName(const c8* attributeName, const Char* value);
    // The name is narrow although the reader yields wide text, so the caller has to convert it
    // first.
    void readStringArrayFromXML(IIrrXMLReader<wchar_t>* reader, const c8* name);

    // The array frees only its own storage, not the entries it points to. Where two entries share
    // a name, getAttributeP finds the earlier one, and the later one is reached by position.
    core::array<IAttribute*> Attributes;
    // Null when the constructor's default is used, so test it before every call.
    video::IVideoDriver* Driver;
};

} // namespace io
} // namespace irr
