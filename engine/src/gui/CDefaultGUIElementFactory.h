// The environment's element factory. The stock widget set is not part of
// this engine: the factory makes the static text and refuses other types.
#pragma once

#include "IGUIElementFactory.h"

namespace irr::gui
{

class IGUIEnvironment;

class CDefaultGUIElementFactory : public IGUIElementFactory
{
public:
    // The environment is not counted: it owns the factory.
    explicit CDefaultGUIElementFactory(IGUIEnvironment* environment);

    IGUIElement* addGUIElement(EGUI_ELEMENT_TYPE type, IGUIElement* parent = nullptr) override;
    IGUIElement* addGUIElement(const c8* typeName, IGUIElement* parent = nullptr) override;

    s32 getCreatableGUIElementTypeCount() const override;
    EGUI_ELEMENT_TYPE getCreateableGUIElementType(s32 index) const override;
    const c8* getCreateableGUIElementTypeName(s32 index) const override;
    const c8* getCreateableGUIElementTypeName(EGUI_ELEMENT_TYPE type) const override;

private:
    IGUIEnvironment* Environment;
};

} // namespace irr::gui
