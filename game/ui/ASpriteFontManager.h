// The sprite-font cache, keyed by the asset-list index of the font's sprite.
#pragma once

#include <map>

class ASpriteFont;

class ASpriteFontManager
{
public:
    static ASpriteFontManager& getInstance();

    // The cached font, or a new one over sprite `index`.
    ASpriteFont* operator[](int index);
    ASpriteFont* LoadASpriteFont(int index, int unused);
    // Deletes the font; its sprite stays cached.
    void UnloadASpriteFont(int index);
    void UnloadAll();

    ~ASpriteFontManager();
    ASpriteFontManager(const ASpriteFontManager&) = delete;
    ASpriteFontManager& operator=(const ASpriteFontManager&) = delete;

private:
    ASpriteFontManager() = default;

    std::map<int, ASpriteFont*> m_fonts;
};
