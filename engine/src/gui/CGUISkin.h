// The GUI's skin: tables of colours, sizes, icons, fonts and texts, and the
// pane primitives drawn with the video driver.
#pragma once

#include "IGUISkin.h"
#include "irrString.h"

namespace irr
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace gui
{

// Each table has one slot per enumerator of its skin enum, so an enumerator serves directly as the
// index. The public calls fill in the IGUISkin interface, and the private helpers share its
// convention of passing the clip rectangle as a pointer that may be null.
class CGUISkin : public IGUISkin
{
public:
    // The driver is not counted.
    CGUISkin(EGUI_SKIN_TYPE type, video::IVideoDriver* driver);
    ~CGUISkin() override;

    video::SColor getColor(EGUI_DEFAULT_COLOR color) const override;
    void setColor(EGUI_DEFAULT_COLOR which, video::SColor newColor) override;
    s32 getSize(EGUI_DEFAULT_SIZE size) const override;
    const wchar_t* getDefaultText(EGUI_DEFAULT_TEXT text) const override;
    void setDefaultText(EGUI_DEFAULT_TEXT which, const wchar_t* newText) override;
    void setSize(EGUI_DEFAULT_SIZE which, s32 size) override;
    IGUIFont* getFont(EGUI_DEFAULT_FONT which = EGDF_DEFAULT) const override;
    void setFont(IGUIFont* font, EGUI_DEFAULT_FONT which = EGDF_DEFAULT) override;
    // Hands out the stored pointer without taking a reference, and null as long as no bank is
    // stored. A caller that keeps the bank must grab it.
    IGUISpriteBank* getSpriteBank() const override { return SpriteBank; }
    void setSpriteBank(IGUISpriteBank* bank) override;
    u32 getIcon(EGUI_DEFAULT_ICON icon) const override;
    void setIcon(EGUI_DEFAULT_ICON icon, u32 index) override;

    void draw3DButtonPaneStandard(IGUIElement* element, const core::rect<s32>& rectangle,
                                  const core::rect<s32>* clip = nullptr) override;
    void draw3DButtonPanePressed(IGUIElement* element, const core::rect<s32>& rectangle,
                                 const core::rect<s32>* clip = nullptr) override;
    // CGUIStaticText draws its border with this call, flat and with fillBackground false, so that
    // a background it has drawn before stays visible.
    void draw3DSunkenPane(IGUIElement* element, video::SColor background, bool flat,
                          bool fillBackground, const core::rect<s32>& rectangle,
                          const core::rect<s32>* clip = nullptr) override;
    // The one draw call here with a result: it hands a rectangle back to the caller, while the
    // others return nothing.
    core::rect<s32> draw3DWindowBackground(IGUIElement* element, bool drawTitleBar,
                                           video::SColor titleBarColor,
                                           const core::rect<s32>& rectangle,
                                           const core::rect<s32>* clip = nullptr) override;
    void draw3DMenuPane(IGUIElement* element, const core::rect<s32>& rectangle,
                        const core::rect<s32>* clip = nullptr) override;
    void draw3DToolBar(IGUIElement* element, const core::rect<s32>& rectangle,
                       const core::rect<s32>* clip = nullptr) override;
    void draw3DTabButton(IGUIElement* element, bool active, const core::rect<s32>& rectangle,
                         const core::rect<s32>* clip = nullptr,
                         EGUI_ALIGNMENT alignment = EGUIA_UPPERLEFT) override;
    void draw3DTabBody(IGUIElement* element, bool border, bool background,
                       const core::rect<s32>& rectangle, const core::rect<s32>* clip = nullptr,
                       s32 tabHeight = -1, EGUI_ALIGNMENT alignment = EGUIA_UPPERLEFT) override;
    // The time parameters mirror those of the sprite bank's draw2DSprite, but loop defaults to
    // false here and to true there, so pass it explicitly when the two must agree.
    void drawIcon(IGUIElement* element, EGUI_DEFAULT_ICON icon,
                  const core::position2d<s32> position, u32 startTime = 0, u32 currentTime = 0,
                  bool loop = false, const core::rect<s32>* clip = nullptr) override;
    void draw2DRectangle(IGUIElement* element, const video::SColor& color,
                         const core::rect<s32>& rectangle,
                         const core::rect<s32>* clip = nullptr) override;

    EGUI_SKIN_TYPE getType() const override { return Type; }

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    // The two fill overloads differ only in the colour argument. An EGDC_ enumerator matches this
    // one exactly, so it is taken as a skin colour and not converted to a colour value.
    void fill(s32 left, s32 top, s32 right, s32 bottom, EGUI_DEFAULT_COLOR color,
              const core::rect<s32>* clip);
    // Takes a finished colour, for shades that are computed and have no slot in the colour table.
    void fill(s32 left, s32 top, s32 right, s32 bottom, video::SColor color,
              const core::rect<s32>* clip);
    void verticalGradient(const core::rect<s32>& area, video::SColor top, video::SColor bottom,
                          const core::rect<s32>* clip);
    void horizontalGradient(const core::rect<s32>& area, video::SColor left, video::SColor right,
                            const core::rect<s32>* clip);
    // The face of a button or menu: a gradient towards `shade`, or flat.
    void face(const core::rect<s32>& area, video::SColor shade, const core::rect<s32>* clip);
    void raisedFrame(const core::rect<s32>& rectangle, const core::rect<s32>* clip);

    video::SColor Colors[EGDC_COUNT];
    // Has no initialiser, and neither has Icons, so the slots are indeterminate until written. The
    // constructor has to give each one a value, including that of an enumerator added later.
    s32 Sizes[EGDS_COUNT];
    u32 Icons[EGDI_COUNT];
    // The empty braces make each slot null, so a font that was never set can be told from a set
    // one.
    IGUIFont* Fonts[EGDF_COUNT] = {};
    IGUISpriteBank* SpriteBank = nullptr;
    // These strings own their characters, so a text stored here does not depend on the caller's
    // buffer.
    core::stringw Texts[EGDT_COUNT];
    // As no reference is held, the driver's owner has to keep it alive for as long as the skin
    // draws.
    video::IVideoDriver* Driver;
    // Like Type, this has no default and must be set by the constructor before it is read.
    bool UseGradient;
    EGUI_SKIN_TYPE Type;
};

// Each 8-bit channel of c weighted by d plus that of other by 1 - d, with d
// limited to 0 to 1.
video::SColor mixColors(video::SColor c, video::SColor other, f32 d);

} // namespace gui
} // namespace irr
