// The sprite font cache. Placeholder until the 2D interface exists: loads nothing.
#pragma once

class ASpriteFont;

class ASpriteFontManager
{
public:
    static ASpriteFontManager& getInstance()
    {
        static ASpriteFontManager instance;
        return instance;
    }

    ASpriteFont* LoadASpriteFont(int, int) { return nullptr; }
    ASpriteFont* operator[](int) { return nullptr; }
};
