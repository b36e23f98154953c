// A font whose glyphs are sprites of a sprite bank.
#pragma once

#include "IGUIFont.h"

namespace irr::gui
{

class IGUISpriteBank;

class IGUIFontBitmap : public IGUIFont
{
public:
    virtual IGUISpriteBank* getSpriteBank() const = 0;
    virtual u32 getSpriteNoFromChar(const wchar_t* c) const = 0;
};

} // namespace irr::gui
