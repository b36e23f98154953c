/*
 * Creates GUI elements by type or type name and reports which types it can create. CreatableTypes
 * serves the queries, while addGUIElement tests for the static text on its own, so a new type has
 * to be added in both places.
 */
#include "CDefaultGUIElementFactory.h"

#include "IGUIEnvironment.h"
#include "IGUIStaticText.h"
#include "irrString.h"
#include "os.h"

namespace irr::gui
{

static constexpr EGUI_ELEMENT_TYPE CreatableTypes[] = {EGUIET_STATIC_TEXT};
static constexpr s32 CreatableTypeCount = sizeof(CreatableTypes) / sizeof(CreatableTypes[0]);

CDefaultGUIElementFactory::CDefaultGUIElementFactory(IGUIEnvironment* environment)
    : Environment(environment)
{
}

IGUIElement* CDefaultGUIElementFactory::addGUIElement(EGUI_ELEMENT_TYPE type, IGUIElement* parent)
{
    // The element starts without text, with a 100 by 100 rectangle and the id -1; the caller sets
    // the rest.
    if (type == EGUIET_STATIC_TEXT)
        return Environment->addStaticText(nullptr, core::rect<s32>(0, 0, 100, 100), false, true,
                                          parent, -1, false);
    // Values from EGUIET_COUNT upwards have no entry in the name table and are logged with an
    // empty hint.
    os::Printer::log("GUI element type not supported by this engine",
                     type < EGUIET_COUNT ? GUIElementTypeNames[type] : "", ELL_INFORMATION);
    return nullptr;
}

IGUIElement* CDefaultGUIElementFactory::addGUIElement(const c8* typeName, IGUIElement* parent)
{
    const core::stringc name(typeName);
    // An unknown name gives null without a message, while a known but unsupported one reaches the
    // other overload and is logged there.
    for (u32 i = 0; i < EGUIET_COUNT; ++i)
        if (name == GUIElementTypeNames[i])
            return addGUIElement(static_cast<EGUI_ELEMENT_TYPE>(i), parent);
    return nullptr;
}

s32 CDefaultGUIElementFactory::getCreatableGUIElementTypeCount() const
{
    return CreatableTypeCount;
}

EGUI_ELEMENT_TYPE CDefaultGUIElementFactory::getCreateableGUIElementType(s32 index) const
{
    // EGUIET_COUNT stands for an invalid index; with one creatable type only index 0 is valid.
    return index >= 0 && index < CreatableTypeCount ? CreatableTypes[index] : EGUIET_COUNT;
}

const c8* CDefaultGUIElementFactory::getCreateableGUIElementTypeName(s32 index) const
{
    return index >= 0 && index < CreatableTypeCount ? GUIElementTypeNames[CreatableTypes[index]]
                                                    : nullptr;
}

const c8* CDefaultGUIElementFactory::getCreateableGUIElementTypeName(EGUI_ELEMENT_TYPE type) const
{
    for (EGUI_ELEMENT_TYPE creatable : CreatableTypes)
        if (creatable == type)
            return GUIElementTypeNames[type];
    return nullptr;
}

} // namespace irr::gui
