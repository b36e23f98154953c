// A text element; the GUI environment shows its tool tips with one.
#pragma once

#include "IGUIElement.h"
#include "SColor.h"

namespace irr::gui
{

class IGUIFont;

class IGUIStaticText : public IGUIElement
{
public:
    IGUIStaticText(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                   const core::rect<s32>& rectangle)
        : IGUIElement(EGUIET_STATIC_TEXT, environment, parent, id, rectangle)
    {
    }

    // Null goes back to the skin's font.
    virtual void setOverrideFont(IGUIFont* font = nullptr) = 0;
    virtual void setOverrideColor(video::SColor color) = 0;
    virtual void setBackgroundColor(video::SColor color) = 0;
    virtual void setDrawBackground(bool draw) = 0;
    virtual void setDrawBorder(bool draw) = 0;
    virtual void setWordWrap(bool enable) = 0;
    virtual bool isWordWrapEnabled() const = 0;
    // The height of the text laid out in the element's width.
    virtual s32 getTextHeight() const = 0;
};

} // namespace irr::gui
