/*
 * Creates a font the first time its sprite index is asked for and keeps it in a map that owns it,
 * so a pointer handed out earlier dangles once that font is unloaded.
 */
#include "ASpriteFontManager.h"

#include "ASpriteFont.h"

ASpriteFontManager& ASpriteFontManager::getInstance()
{
    static ASpriteFontManager instance;
    return instance;
}

ASpriteFontManager::~ASpriteFontManager()
{
    UnloadAll();
}

ASpriteFont* ASpriteFontManager::operator[](int index)
{
    const auto found = m_fonts.find(index);
    // The map's own operator[] would insert a null entry for an unknown index.
    if (found != m_fonts.end())
        return found->second;
    ASpriteFont* font = new ASpriteFont();
    font->Initialize(index, 0);
    m_fonts[index] = font;
    return font;
}

ASpriteFont* ASpriteFontManager::LoadASpriteFont(int index, int)
{
    return (*this)[index];
}

void ASpriteFontManager::UnloadASpriteFont(int index)
{
    const auto found = m_fonts.find(index);
    if (found == m_fonts.end())
        return;
    delete found->second;
    m_fonts.erase(found);
}

void ASpriteFontManager::UnloadAll()
{
    for (auto& [index, font] : m_fonts)
        delete font;
    m_fonts.clear();
}
