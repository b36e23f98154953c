// A minimal text element: a background, a border and the text, one line per
// line break. The environment's tool tips are made of it.
#pragma once

#include "IGUIStaticText.h"

namespace irr::gui
{

class CGUIStaticText : public IGUIStaticText
{
public:
    CGUIStaticText(const wchar_t* text, bool border, IGUIEnvironment* environment,
                   IGUIElement* parent, s32 id, const core::rect<s32>& rectangle,
                   bool background = false);
    ~CGUIStaticText() override;

    void draw() override;

    void setOverrideFont(IGUIFont* font = nullptr) override;
    void setOverrideColor(video::SColor color) override;
    void setBackgroundColor(video::SColor color) override;
    void setDrawBackground(bool draw) override { Background = draw; }
    void setDrawBorder(bool draw) override { Border = draw; }
    void setWordWrap(bool enable) override { WordWrap = enable; }
    bool isWordWrapEnabled() const override { return WordWrap; }
    s32 getTextHeight() const override;

private:
    IGUIFont* activeFont() const;

    IGUIFont* OverrideFont = nullptr;
    video::SColor OverrideColor;
    video::SColor BackgroundColor;
    bool OverrideColorEnabled = false;
    bool Border;
    bool Background;
    bool WordWrap = false;
};

} // namespace irr::gui
