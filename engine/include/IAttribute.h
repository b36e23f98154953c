// One named, typed value of an attribute set, readable and writable as any type.
#pragma once

#include "EAttributes.h"
#include "IReferenceCounted.h"
#include "SColor.h"
#include "aabbox3d.h"
#include "dimension2d.h"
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
#include "vector2d.h"
#include "vector3d.h"

namespace irr
{
namespace video
{
// A declaration is enough here because textures pass through this interface only as pointers.
class ITexture;
} // namespace video

namespace io
{

// Each value class answers what makes sense for its type and converts where
// it can; everything else falls through to these fixed answers, and writes of
// unsupported types are ignored.
class IAttribute : public virtual IReferenceCounted
{
public:
    virtual ~IAttribute() = default;

    virtual s32 getInt() { return 0; }
    virtual f32 getFloat() { return 0.0f; }
    // Opaque white, the same colour as the 0xFFFFFFFF that getColor answers, so both colour reads
    // agree by default.
    virtual video::SColorf getColorf() { return video::SColorf(1.0f, 1.0f, 1.0f, 1.0f); }
    virtual video::SColor getColor() { return video::SColor(0xFFFFFFFFu); }
    // Narrows whatever getStringW yields, so a class that overrides only the wide read gets both.
    // An override of getStringW must not call this default, or the two recurse without end.
    virtual core::stringc getString() { return core::stringc(getStringW()); }
    virtual core::stringw getStringW() { return core::stringw(); }
    virtual core::array<core::stringw> getArray() { return core::array<core::stringw>(); }
    virtual bool getBool() { return false; }
    // The default leaves the buffer untouched, so a caller has to initialise it before the call.
    virtual void getBinary(void* /*outData*/, s32 /*maxLength*/) {}
    virtual core::vector3df getVector() { return core::vector3df(0, 0, 0); }
    virtual core::position2di getPosition() { return core::position2di(0, 0); }
    virtual core::recti getRect() { return core::recti(0, 0, 0, 0); }
    // The identity rotation (W is 1), unlike the 0, 1, 0, 0 that a set answers for a missing name.
    virtual core::quaternion getQuaternion() { return core::quaternion(0, 0, 0, 1); }
    virtual core::matrix4 getMatrix() { return core::matrix4(); }
    virtual core::triangle3df getTriangle()
    {
        return core::triangle3df(core::vector3df(0, 0, 0), core::vector3df(0, 0, 0),
                                 core::vector3df(0, 0, 0));
    }
    virtual core::vector2df getVector2d() { return core::vector2df(0, 0); }
    virtual core::vector2di getVector2di() { return core::vector2di(0, 0); }
    // The line defaults run from 0 to 1 on each axis, so they have a direction and a length above
    // zero.
    virtual core::line2df getLine2d() { return core::line2df(0, 0, 1, 1); }
    virtual core::line2di getLine2di() { return core::line2di(0, 0, 1, 1); }
    virtual core::line3df getLine3d() { return core::line3df(0, 0, 0, 1, 1, 1); }
    virtual core::line3di getLine3di() { return core::line3di(0, 0, 0, 1, 1, 1); }
    virtual core::dimension2di getDimension2d() { return core::dimension2di(0, 0); }
    // A cube of side 2 centred on the origin, not an empty box.
    virtual core::aabbox3df getBBox() { return core::aabbox3df(-1, -1, -1, 1, 1, 1); }
    virtual core::plane3df getPlane() { return core::plane3df(0, 1, 0, -0.0f); }
    virtual video::ITexture* getTexture() { return nullptr; }
    // Null unless overridden, so test the result before using it as text.
    virtual const c8* getEnum() { return nullptr; }
    virtual void* getUserPointer() { return nullptr; }

    virtual void setInt(s32 /*value*/) {}
    virtual void setFloat(f32 /*value*/) {}
    virtual void setString(const c8* /*text*/) {}
    // Writes funnel the opposite way to reads: wide text is narrowed and handed to the c8
    // overload. The temporary string dies when this call ends, so an override of the narrow form
    // must copy the text, not keep the pointer.
    virtual void setString(const wchar_t* text) { setString(core::stringc(text).c_str()); }
    virtual void setArray(core::array<core::stringw> /*value*/) {}
    // The two colour overloads do not forward to each other; a class that overrides one still
    // ignores writes through the other.
    virtual void setColor(video::SColorf /*color*/) {}
    virtual void setColor(video::SColor /*color*/) {}
    virtual void setBool(bool /*value*/) {}
    virtual void setBinary(void* /*data*/, s32 /*length*/) {}
    virtual void setVector(core::vector3df /*value*/) {}
    virtual void setPosition(core::position2di /*value*/) {}
    virtual void setRect(core::recti /*value*/) {}
    virtual void setQuaternion(core::quaternion /*value*/) {}
    virtual void setMatrix(core::matrix4 /*value*/) {}
    virtual void setTriangle(core::triangle3df /*value*/) {}
    // The float and integer writes share one name, while the reads need two because C++ cannot
    // overload on return type alone.
    virtual void setVector2d(core::vector2df /*value*/) {}
    virtual void setVector2d(core::vector2di /*value*/) {}
    virtual void setLine2d(core::line2df /*value*/) {}
    virtual void setLine2d(core::line2di /*value*/) {}
    virtual void setLine3d(core::line3df /*value*/) {}
    virtual void setLine3d(core::line3di /*value*/) {}
    virtual void setDimension2d(core::dimension2di /*value*/) {}
    virtual void setBBox(core::aabbox3df /*value*/) {}
    virtual void setPlane(core::plane3df /*value*/) {}
    virtual void setUserPointer(void* /*pointer*/) {}
    virtual void setEnum(const c8* /*literal*/, const c8* const* /*literals*/) {}
    virtual void setTexture(video::ITexture* /*texture*/) {}

    // This and getTypeString have no default, so every concrete value class must supply both and
    // keep them in agreement.
    virtual E_ATTRIBUTE_KIND getType() const = 0;
    virtual const wchar_t* getTypeString() const = 0;

    const core::stringc& getName() const { return Name; }

protected:
    // There is no public setter; a derived class fills this in.
    core::stringc Name;
};

} // namespace io
} // namespace irr
