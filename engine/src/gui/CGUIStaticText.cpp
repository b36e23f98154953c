/*
 * Draws a text box in layers: background, border, text lines and then the child elements. Font and
 * text colour are the override values where set and otherwise come from the skin at each draw, so
 * a changed skin takes effect at once. The background colour, in contrast, is copied from the skin
 * on construction. An override font holds one reference until it is replaced or the element is
 * destroyed.
 */
#include "CGUIStaticText.h"

#include "IGUIEnvironment.h"
#include "IGUIFont.h"

namespace irr::gui
{

CGUIStaticText::CGUIStaticText(const wchar_t* text, bool border, IGUIEnvironment* environment,
                               IGUIElement* parent, s32 id, const core::rect<s32>& rectangle,
                               bool background)
    : IGUIStaticText(environment, parent, id, rectangle), Border(border), Background(background)
{
    Text = text;
    if (IGUISkin* skin = environment ? environment->getSkin() : nullptr)
        BackgroundColor = skin->getColor(EGDC_3D_FACE);
}

CGUIStaticText::~CGUIStaticText()
{
    if (OverrideFont)
        OverrideFont->drop();
}

IGUIFont* CGUIStaticText::activeFont() const
{
    if (OverrideFont)
        return OverrideFont;
    IGUISkin* skin = Environment ? Environment->getSkin() : nullptr;
    return skin ? skin->getFont() : nullptr;
}

void CGUIStaticText::draw()
{
    if (!IsVisible)
        return;
    IGUISkin* skin = Environment ? Environment->getSkin() : nullptr;
    if (skin && Background)
        skin->draw2DRectangle(this, BackgroundColor, AbsoluteRect, &AbsoluteClippingRect);
    // The pane is told not to fill, since it is drawn after the background and would cover it.
    if (skin && Border)
        skin->draw3DSunkenPane(this, 0, true, false, AbsoluteRect, &AbsoluteClippingRect);
    IGUIFont* font = activeFont();
    // Even an override font draws nothing without a skin, because the text distances and the
    // default colour come from there.
    if (skin && font)
    {
        const video::SColor color =
            OverrideColorEnabled ? OverrideColor : skin->getColor(EGDC_BUTTON_TEXT);
        core::rect<s32> area = AbsoluteRect;
        area.UpperLeftCorner.X += skin->getSize(EGDS_TEXT_DISTANCE_X);
        area.UpperLeftCorner.Y += skin->getSize(EGDS_TEXT_DISTANCE_Y);
        // The height of an empty text is the step from one line to the next.
        const s32 lineHeight = font->getDimension(L"").Height;
        core::stringw line;
        // The loop also visits the terminator, so the last line is drawn without a closing line
        // break. A text of a, two breaks and b gives three lines, the middle one empty.
        for (const wchar_t* c = Text.c_str();; ++c)
        {
            if (*c && *c != L'\n')
            {
                line += *c;
                continue;
            }
            font->draw(line.c_str(), area, color, false, false, &AbsoluteClippingRect);
            area.UpperLeftCorner.Y += lineHeight;
            line = L"";
            if (!*c)
                break;
        }
    }
    IGUIElement::draw();
}

void CGUIStaticText::setOverrideFont(IGUIFont* font)
{
    // Grabbed before the old font is dropped, so that setting the same font again cannot destroy
    // it.
    if (font)
        font->grab();
    if (OverrideFont)
        OverrideFont->drop();
    OverrideFont = font;
}

void CGUIStaticText::setOverrideColor(video::SColor color)
{
    OverrideColor = color;
    OverrideColorEnabled = true;
}

void CGUIStaticText::setBackgroundColor(video::SColor color)
{
    BackgroundColor = color;
    // Choosing a colour also switches the background on; setDrawBackground can switch it off
    // again.
    Background = true;
}

s32 CGUIStaticText::getTextHeight() const
{
    IGUIFont* font = activeFont();
    // Measures the text alone, without the EGDS_TEXT_DISTANCE_Y that draw adds above it.
    return font ? font->getDimension(Text.c_str()).Height : 0;
}

} // namespace irr::gui
