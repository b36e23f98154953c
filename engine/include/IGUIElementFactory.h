// Makes GUI elements by type or type name, for the GUI loader.
#pragma once

#include "EGUIElementTypes.h"
#include "IReferenceCounted.h"

namespace irr::gui
{

class IGUIElement;

// Registered with the GUI environment, which grabs it; the elements it adds
// belong to their parent.
class IGUIElementFactory : public virtual IReferenceCounted
{
public:
    // The element belongs to its parent; the caller gets no reference.
    virtual IGUIElement* addGUIElement(EGUI_ELEMENT_TYPE type, IGUIElement* parent = nullptr) = 0;
    virtual IGUIElement* addGUIElement(const c8* typeName, IGUIElement* parent = nullptr) = 0;

    virtual s32 getCreatableGUIElementTypeCount() const = 0;
    virtual EGUI_ELEMENT_TYPE getCreateableGUIElementType(s32 index) const = 0;
    // Null for an index or type the factory does not make.
    virtual const c8* getCreateableGUIElementTypeName(s32 index) const = 0;
    virtual const c8* getCreateableGUIElementTypeName(EGUI_ELEMENT_TYPE type) const = 0;

    virtual ~IGUIElementFactory() = default;
};

} // namespace irr::gui
