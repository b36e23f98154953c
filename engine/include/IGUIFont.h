// A font that draws and measures text.
#pragma once

#include "IReferenceCounted.h"
#include "SColor.h"
#include "rect.h"

namespace irr
{
namespace video
{
class ITexture;
} // namespace video

namespace gui
{

enum EGUI_FONT_TYPE : u32
{
    EGFT_BITMAP = 0,
    EGFT_VECTOR,
    EGFT_OS,
    EGFT_CUSTOM
};

// Fonts come from the GUI environment, which owns them. Sizes and positions
// are pixels. The one font kind of this engine is the bitmap font: it draws
// and measures wide text only, and the narrow-text calls, drawInTexture,
// setBorder and setTracking do nothing (measures of narrow text are 0 by 0).
class IGUIFont : public virtual IReferenceCounted
{
public:
    // The clip rectangle goes to every glyph; it does not cut the text short.
    virtual void draw(const wchar_t* text, const core::rect<s32>& position, video::SColor color,
                      bool hcenter = false, bool vcenter = false,
                      const core::rect<s32>* clip = nullptr) = 0;
    virtual void draw(const c8* text, const core::rect<s32>& position, video::SColor color,
                      bool hcenter = false, bool vcenter = false,
                      const core::rect<s32>* clip = nullptr) = 0;
    virtual void drawInTexture(const wchar_t* text, video::ITexture* target,
                               const core::rect<s32>& position, video::SColor color,
                               bool hcenter = false, bool vcenter = false) = 0;
    virtual void drawInTexture(const c8* text, video::ITexture* target,
                               const core::rect<s32>& position, video::SColor color,
                               bool hcenter = false, bool vcenter = false) = 0;

    virtual core::dimension2d<s32> getDimension(const wchar_t* text) const = 0;
    virtual core::dimension2d<s32> getDimension(const c8* text) const = 0;

    // The index of the character at the pixel position, -1 past the end.
    virtual s32 getCharacterFromPos(const wchar_t* text, s32 pixelX) const = 0;

    virtual EGUI_FONT_TYPE getType() const = 0;

    // Extra pixels between letters and between lines.
    virtual void setKerningWidth(s32 kerning) = 0;
    virtual void setKerningHeight(s32 kerning) = 0;
    virtual void setBorder(u32 size, video::SColor color) = 0;
    // The extra width plus, given the letters, this one's overhang and the
    // previous one's underhang.
    virtual s32 getKerningWidth(const wchar_t* thisLetter = nullptr,
                                const wchar_t* previousLetter = nullptr) const = 0;
    virtual s32 getKerningHeight() const = 0;
    virtual void setTracking(s32 tracking) = 0;

    virtual ~IGUIFont() = default;
};

} // namespace gui
} // namespace irr
