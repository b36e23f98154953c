// An ordered set of named, typed values.
#pragma once

#include "EAttributes.h"
#include "IReferenceCounted.h"
#include "SColor.h"
#include "aabbox3d.h"
#include "irrArray.h"
#include "irrString.h"
#include "line2d.h"
#include "line3d.h"
#include "matrix4.h"
#include "plane3d.h"
#include "position2d.h"
#include "quaternion.h"
#include "rect.h"
#include "triangle3d.h"
#include "vector3d.h"

namespace irr
{
namespace video
{
class ITexture;
} // namespace video

namespace io
{

template <class char_type> class IIrrXMLReader;
class IXMLWriter;

// Entries keep their insertion order and their value class; names are not
// unique, and every operation by name acts on the first entry of that name.
// A value of another type given to an entry is converted by the entry. Reads
// of a missing name or an out-of-range position give a fixed default.
// Each type below has the same five calls: add appends an entry even when the
// name is taken; set by name writes the first entry of the name, or adds one;
// set by position writes only an entry that exists.
class IAttributes : public virtual IReferenceCounted
{
public:
    virtual ~IAttributes() = default;

    virtual u32 getAttributeCount() const = 0;
    // Null for an out-of-range position.
    virtual const c8* getAttributeName(s32 index) = 0;
    // EAK_UNKNOWN and "unknown" for an entry the set does not hold.
    virtual E_ATTRIBUTE_KIND getAttributeType(const c8* attributeName) = 0;
    virtual E_ATTRIBUTE_KIND getAttributeType(s32 index) = 0;
    virtual const wchar_t* getAttributeTypeString(const c8* attributeName) = 0;
    virtual const wchar_t* getAttributeTypeString(s32 index) = 0;
    virtual bool existsAttribute(const c8* attributeName) = 0;
    // The position of the first entry of that name, or -1.
    virtual s32 findAttribute(const c8* attributeName) = 0;
    virtual void clear() = 0;

    // Empties the set and fills it from the entry elements inside the element
    // `elementName` ("attributes" when null).
    virtual bool read(IIrrXMLReader<wchar_t>* reader, bool readCurrentElementOnly = false,
                      const wchar_t* elementName = nullptr) = 0;
    // One element `elementName` ("attributes" when null) with an empty
    // element per entry.
    virtual bool write(IXMLWriter* writer, bool writeXMLHeader = false,
                       const wchar_t* elementName = nullptr) = 0;

    virtual void addInt(const c8* attributeName, s32 value) = 0;
    virtual void setAttribute(const c8* attributeName, s32 value) = 0;
    virtual s32 getAttributeAsInt(const c8* attributeName) = 0;
    virtual s32 getAttributeAsInt(s32 index) = 0;
    virtual void setAttribute(s32 index, s32 value) = 0;

    virtual void addFloat(const c8* attributeName, f32 value) = 0;
    virtual void setAttribute(const c8* attributeName, f32 value) = 0;
    virtual f32 getAttributeAsFloat(const c8* attributeName) = 0;
    virtual f32 getAttributeAsFloat(s32 index) = 0;
    virtual void setAttribute(s32 index, f32 value) = 0;

    virtual void addString(const c8* attributeName, const c8* value) = 0;
    // A null text removes the entry.
    virtual void setAttribute(const c8* attributeName, const c8* value) = 0;
    virtual core::stringc getAttributeAsString(const c8* attributeName) = 0;
    // Writes at most targetSize characters with the terminator.
    virtual void getAttributeAsString(const c8* attributeName, c8* target, s32 targetSize) = 0;
    virtual core::stringc getAttributeAsString(s32 index) = 0;
    virtual void setAttribute(s32 index, const c8* value) = 0;

    virtual void addString(const c8* attributeName, const wchar_t* value) = 0;
    // A null text removes the entry.
    virtual void setAttribute(const c8* attributeName, const wchar_t* value) = 0;
    virtual core::stringw getAttributeAsStringW(const c8* attributeName) = 0;
    // Writes at most targetSize characters with the terminator.
    virtual void getAttributeAsStringW(const c8* attributeName, wchar_t* target,
                                       s32 targetSize) = 0;
    virtual core::stringw getAttributeAsStringW(s32 index) = 0;
    virtual void setAttribute(s32 index, const wchar_t* value) = 0;

    // Binary data is kept as hexadecimal text (the data is copied); a read
    // fills maxSizeInBytes, zeros past the stored bytes.
    virtual void addBinary(const c8* attributeName, void* data, s32 dataSizeInBytes) = 0;
    virtual void setAttribute(const c8* attributeName, void* data, s32 dataSizeInBytes) = 0;
    virtual void getAttributeAsBinaryData(const c8* attributeName, void* outData,
                                          s32 maxSizeInBytes) = 0;
    virtual void getAttributeAsBinaryData(s32 index, void* outData, s32 maxSizeInBytes) = 0;
    virtual void setAttribute(s32 index, void* data, s32 dataSizeInBytes) = 0;

    virtual void addArray(const c8* attributeName, core::array<core::stringw> value) = 0;
    virtual void setAttribute(const c8* attributeName, core::array<core::stringw> value) = 0;
    virtual core::array<core::stringw> getAttributeAsArray(const c8* attributeName) = 0;
    virtual core::array<core::stringw> getAttributeAsArray(s32 index) = 0;
    virtual void setAttribute(s32 index, core::array<core::stringw> value) = 0;

    virtual void addBool(const c8* attributeName, bool value) = 0;
    virtual void setAttribute(const c8* attributeName, bool value) = 0;
    virtual bool getAttributeAsBool(const c8* attributeName) = 0;
    virtual bool getAttributeAsBool(s32 index) = 0;
    virtual void setAttribute(s32 index, bool value) = 0;

    // A literal list is an array of texts ended by a null pointer.
    virtual void addEnum(const c8* attributeName, const c8* enumValue,
                         const c8* const* enumerationLiterals) = 0;
    virtual void addEnum(const c8* attributeName, s32 enumValue,
                         const c8* const* enumerationLiterals) = 0;
    virtual void setAttribute(const c8* attributeName, const c8* enumValue,
                              const c8* const* enumerationLiterals) = 0;
    // The current literal, owned by the entry; null for a missing name.
    virtual const c8* getAttributeAsEnumeration(const c8* attributeName) = 0;
    // The position of the current literal in the given list, or -1.
    virtual s32 getAttributeAsEnumeration(const c8* attributeName,
                                          const c8* const* enumerationLiteralsToUse) = 0;
    virtual s32 getAttributeAsEnumeration(s32 index, const c8* const* enumerationLiteralsToUse) = 0;
    virtual const c8* getAttributeAsEnumeration(s32 index) = 0;
    // Leaves `outLiterals` as it is unless the entry is an enumeration.
    virtual void
    getAttributeEnumerationLiteralsOfEnumeration(const c8* attributeName,
                                                 core::array<core::stringc>& outLiterals) = 0;
    virtual void
    getAttributeEnumerationLiteralsOfEnumeration(s32 index,
                                                 core::array<core::stringc>& outLiterals) = 0;
    virtual void setAttribute(s32 index, const c8* enumValue,
                              const c8* const* enumerationLiterals) = 0;

    virtual void addColor(const c8* attributeName, video::SColor value) = 0;
    virtual void setAttribute(const c8* attributeName, video::SColor value) = 0;
    virtual video::SColor getAttributeAsColor(const c8* attributeName) = 0;
    virtual video::SColor getAttributeAsColor(s32 index) = 0;
    virtual void setAttribute(s32 index, video::SColor value) = 0;

    virtual void addColorf(const c8* attributeName, video::SColorf value) = 0;
    virtual void setAttribute(const c8* attributeName, video::SColorf value) = 0;
    virtual video::SColorf getAttributeAsColorf(const c8* attributeName) = 0;
    virtual video::SColorf getAttributeAsColorf(s32 index) = 0;
    virtual void setAttribute(s32 index, video::SColorf value) = 0;

    virtual void addVector3d(const c8* attributeName, core::vector3df value) = 0;
    virtual void setAttribute(const c8* attributeName, core::vector3df value) = 0;
    virtual core::vector3df getAttributeAsVector3d(const c8* attributeName) = 0;
    virtual core::vector3df getAttributeAsVector3d(s32 index) = 0;
    virtual void setAttribute(s32 index, core::vector3df value) = 0;

    virtual void addPosition2d(const c8* attributeName, core::position2di value) = 0;
    virtual void setAttribute(const c8* attributeName, core::position2di value) = 0;
    virtual core::position2di getAttributeAsPosition2d(const c8* attributeName) = 0;
    virtual core::position2di getAttributeAsPosition2d(s32 index) = 0;
    virtual void setAttribute(s32 index, core::position2di value) = 0;

    virtual void addRect(const c8* attributeName, core::recti value) = 0;
    virtual void setAttribute(const c8* attributeName, core::recti value) = 0;
    virtual core::recti getAttributeAsRect(const c8* attributeName) = 0;
    virtual core::recti getAttributeAsRect(s32 index) = 0;
    virtual void setAttribute(s32 index, core::recti value) = 0;

    virtual void addMatrix(const c8* attributeName, const core::matrix4& value) = 0;
    virtual void setAttribute(const c8* attributeName, const core::matrix4& value) = 0;
    virtual core::matrix4 getAttributeAsMatrix(const c8* attributeName) = 0;
    virtual core::matrix4 getAttributeAsMatrix(s32 index) = 0;
    virtual void setAttribute(s32 index, const core::matrix4& value) = 0;

    virtual void addQuaternion(const c8* attributeName, core::quaternion value) = 0;
    virtual void setAttribute(const c8* attributeName, core::quaternion value) = 0;
    // A missing name gives X 0, Y 1, Z 0, W 0.
    virtual core::quaternion getAttributeAsQuaternion(const c8* attributeName) = 0;
    virtual core::quaternion getAttributeAsQuaternion(s32 index) = 0;
    virtual void setAttribute(s32 index, core::quaternion value) = 0;

    virtual void addBox3d(const c8* attributeName, core::aabbox3df value) = 0;
    virtual void setAttribute(const c8* attributeName, core::aabbox3df value) = 0;
    virtual core::aabbox3df getAttributeAsBox3d(const c8* attributeName) = 0;
    virtual core::aabbox3df getAttributeAsBox3d(s32 index) = 0;
    virtual void setAttribute(s32 index, core::aabbox3df value) = 0;

    virtual void addPlane3d(const c8* attributeName, core::plane3df value) = 0;
    virtual void setAttribute(const c8* attributeName, core::plane3df value) = 0;
    virtual core::plane3df getAttributeAsPlane3d(const c8* attributeName) = 0;
    virtual core::plane3df getAttributeAsPlane3d(s32 index) = 0;
    virtual void setAttribute(s32 index, core::plane3df value) = 0;

    virtual void addTriangle3d(const c8* attributeName, core::triangle3df value) = 0;
    virtual void setAttribute(const c8* attributeName, core::triangle3df value) = 0;
    virtual core::triangle3df getAttributeAsTriangle3d(const c8* attributeName) = 0;
    virtual core::triangle3df getAttributeAsTriangle3d(s32 index) = 0;
    virtual void setAttribute(s32 index, core::triangle3df value) = 0;

    virtual void addLine2d(const c8* attributeName, core::line2df value) = 0;
    virtual void setAttribute(const c8* attributeName, core::line2df value) = 0;
    virtual core::line2df getAttributeAsLine2d(const c8* attributeName) = 0;
    virtual core::line2df getAttributeAsLine2d(s32 index) = 0;
    virtual void setAttribute(s32 index, core::line2df value) = 0;

    virtual void addLine3d(const c8* attributeName, core::line3df value) = 0;
    virtual void setAttribute(const c8* attributeName, core::line3df value) = 0;
    virtual core::line3df getAttributeAsLine3d(const c8* attributeName) = 0;
    virtual core::line3df getAttributeAsLine3d(s32 index) = 0;
    virtual void setAttribute(s32 index, core::line3df value) = 0;

    // The entry holds a reference on the texture.
    virtual void addTexture(const c8* attributeName, video::ITexture* texture) = 0;
    virtual void setAttribute(const c8* attributeName, video::ITexture* texture) = 0;
    virtual video::ITexture* getAttributeAsTexture(const c8* attributeName) = 0;
    virtual video::ITexture* getAttributeAsTexture(s32 index) = 0;
    virtual void setAttribute(s32 index, video::ITexture* texture) = 0;

    // The pointer is the caller's; the set never owns or follows it.
    virtual void addUserPointer(const c8* attributeName, void* userPointer) = 0;
    virtual void setAttribute(const c8* attributeName, void* userPointer) = 0;
    virtual void* getAttributeAsUserPointer(const c8* attributeName) = 0;
    virtual void* getAttributeAsUserPointer(s32 index) = 0;
    virtual void setAttribute(s32 index, void* userPointer) = 0;
};

} // namespace io
} // namespace irr
