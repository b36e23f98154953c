// A sprite font: frame 0 of a sprite holds one frame-module per character of
// the shared character list "charTable.txt".
#pragma once

#include "UTF16String.h"

#include <climits>
#include <map>

class ASprite;

class ASpriteFont
{
public:
    static constexpr int MAX_STRING = 2048;

    // Loads the font's sprite through the sprite cache and, the first time,
    // the character list.
    void Initialize(int spriteIndex, int unused);

    // Draws the first `length` characters of the text.
    void DrawString(const UTF16String& text, unsigned length, float x, float y, float rotation,
                    float scaleX, float scaleY, int colour, int flags);
    // Lays the text out: glyph, x, y and highlight flag per placed glyph into
    // arrays of MAX_STRING entries; count receives the number placed. The
    // result is the number of lines.
    int ArrangString(const UTF16String& text, int length, int flags, int* glyphs, int* xs, int* ys,
                     int* highlighted, int& count);

    // The font's sprite from the cache; null once the sprite was unloaded.
    ASprite* getSprite() const;
    int getSpriteIndex() const { return m_spriteIndex; }
    int getWrapWidth() const { return m_wrapWidth; }
    void setWrapWidth(int width) { m_wrapWidth = width; }
    int getLetterSpacing() const { return m_letterSpacing; }
    void setLetterSpacing(int spacing) { m_letterSpacing = spacing; }
    // Height of one line: the height of the module of frame 0's first frame-module.
    int getLineHeight() const;

    // Lines are broken so as not to exceed it; INT_MAX means no wrapping.
    int m_wrapWidth = INT_MAX;
    // Added after every character.
    int m_letterSpacing = 0;

    // The character list, shared by every font and filled once.
    static std::map<irr::u16, int> m_CharIndexTable;
    // Height and widest line of the text laid out last.
    static int _text_h;
    static int _text_w;

    // Fills the character list from the file's bytes (two leading bytes,
    // then UTF-16LE characters).
    static void fillCharIndexTable(const unsigned char* bytes, long size);

private:
    int m_spriteIndex = -1;
};
