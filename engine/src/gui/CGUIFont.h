// The bitmap font: glyphs are sprites of a sprite bank, read from an image
// whose marker pixels frame every glyph or from a font XML file.
#pragma once

#include "IGUIFontBitmap.h"
#include "irrArray.h"
#include "irrMap.h"
#include "irrXML.h"

namespace irr
{
namespace io
{
class IReadFile;
} // namespace io

namespace video
{
class IImage;
class IVideoDriver;
} // namespace video

namespace gui
{

class IGUIEnvironment;

class CGUIFont : public IGUIFontBitmap
{
public:
    // Asks the environment for an empty sprite bank under the file name.
    CGUIFont(IGUIEnvironment* environment, const c8* fileName);
    ~CGUIFont() override;

    // A font image by name or open file, or a font XML file from its reader.
    bool load(const c8* fileName);
    bool load(io::IReadFile* file);
    bool load(io::IIrrXMLReader<wchar_t>* xml);

    void draw(const wchar_t* text, const core::rect<s32>& position, video::SColor color,
              bool hcenter = false, bool vcenter = false,
              const core::rect<s32>* clip = nullptr) override;
    void draw(const c8*, const core::rect<s32>&, video::SColor, bool = false, bool = false,
              const core::rect<s32>* = nullptr) override
    {
    }
    void drawInTexture(const wchar_t*, video::ITexture*, const core::rect<s32>&, video::SColor,
                       bool = false, bool = false) override
    {
    }
    void drawInTexture(const c8*, video::ITexture*, const core::rect<s32>&, video::SColor,
                       bool = false, bool = false) override
    {
    }

    core::dimension2d<s32> getDimension(const wchar_t* text) const override;
    core::dimension2d<s32> getDimension(const c8*) const override { return {0, 0}; }
    s32 getCharacterFromPos(const wchar_t* text, s32 pixelX) const override;
    EGUI_FONT_TYPE getType() const override { return EGFT_BITMAP; }

    void setKerningWidth(s32 kerning) override { GlobalKerningWidth = kerning; }
    void setKerningHeight(s32 kerning) override { GlobalKerningHeight = kerning; }
    void setBorder(u32, video::SColor) override {}
    s32 getKerningWidth(const wchar_t* thisLetter = nullptr,
                        const wchar_t* previousLetter = nullptr) const override;
    s32 getKerningHeight() const override { return GlobalKerningHeight; }
    void setTracking(s32) override {}

    IGUISpriteBank* getSpriteBank() const override { return SpriteBank; }
    u32 getSpriteNoFromChar(const wchar_t* c) const override;

private:
    struct SFontArea
    {
        s32 underhang = 0;
        s32 overhang = 0;
        s32 width = 0;
        u32 spriteno = 0;
    };

    // Null when the font has no area for the character (it never loaded).
    const SFontArea* areaOf(wchar_t c) const;
    bool loadTexture(video::IImage* image, const c8* name);
    void readPositions32bit(video::IImage* image, s32& lowerRightPositions);
    void readPositions16bit(video::IImage* image, s32& lowerRightPositions);
    void addGlyph(const core::rect<s32>& rectangle, u32 rectNumber, u32 areaNumber,
                  wchar_t character);
    bool readTextureElement(io::IIrrXMLReader<wchar_t>* xml);
    void readCharacterElement(io::IIrrXMLReader<wchar_t>* xml);
    void finishLoad();

    core::array<SFontArea> Areas;
    core::map<wchar_t, s32> CharacterMap;
    video::IVideoDriver* Driver = nullptr;
    IGUISpriteBank* SpriteBank = nullptr;
    IGUIEnvironment* Environment;
    u32 WrongCharacter = 0;
    s32 MaxHeight = 0;
    s32 GlobalKerningWidth = 0;
    s32 GlobalKerningHeight = 0;
};

} // namespace gui
} // namespace irr
