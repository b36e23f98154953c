/*
 * Paints GUI widgets from palettes of colours, sizes, texts and icon indices that are copied into
 * each skin at construction, so later setters and attribute loads change that skin alone. The skin
 * type picks the starting palette and, through UseGradient, whether faces are shaded or flat.
 * Panes are composed from filled rectangles sent to the driver, mostly overlapping or as one-pixel
 * strips, so the order of the calls decides the visible edges. The pane methods return early
 * without a driver; the small helpers they share rely on that test. Fonts and the sprite bank are
 * shared by reference counting.
 */
#include "CGUISkin.h"

#include "IAttributes.h"
#include "IGUIFont.h"
#include "IGUISpriteBank.h"
#include "IVideoDriver.h"

namespace irr::gui
{

// Set A serves the two Windows looks, set B the others.
static constexpr u32 ColorsA[EGDC_COUNT] = {
    0x65323232, 0x65828282, 0x65D2D2D2, 0x65FFFFFF, 0x65D2D2D2, 0x65100E73, 0xC8FFFFFF,
    0x65646464, 0xF00A0A0A, 0xF0828282, 0x6508246B, 0xF0FFFFFF, 0x65A5A5A5, 0x65D2D2D2,
    0xC8000000, 0xC8FFFFE1, 0x65E6E6E6, 0x65FFFFFF, 0xC80A0A0A, 0xC8FFFFFF, 0xC808246B};
// Position in the table is the enum value, so the order must follow EGDC_. If the enum grows, the
// missing entries become 0 without a compile error. The top byte is alpha: 0x60767982 has alpha
// 0x60, so the fills blend with what lies beneath.
static constexpr u32 ColorsB[EGDC_COUNT] = {
    0x60767982, 0x50E4E8F1, 0xC0CBD2D9, 0x40C7CCDC, 0x802E313A, 0x80404040, 0xF0D0D0D0,
    0xC0646464, 0xD0161616, 0x3C141414, 0x6C606060, 0xD0E0E0E0, 0xF0A5A5A5, 0xF0D2D2D2,
    0xF00F2033, 0xC0CBD2D9, 0xF0E0E0E0, 0xF0F0F0F0, 0xD0161616, 0xD0161616, 0xD0606060};
static constexpr s32 SizesA[EGDS_COUNT] = {14, 30, 15, 18, 500, 200, 80, 30, 2, 0};
static constexpr s32 SizesB[EGDS_COUNT] = {14, 48, 15, 18, 500, 200, 80, 30, 3, 2};
// Indices into the sprite bank, in EGDI_ order. The repeated 232 gives two icons the same sprite.
static constexpr u32 DefaultIcons[EGDI_COUNT] = {225, 226, 227, 228, 242, 229, 230, 231,
                                                 232, 232, 233, 234, 235, 236, 237, 238,
                                                 239, 240, 241, 243, 244, 245, 246};
static constexpr const wchar_t* DefaultTexts[EGDT_COUNT] = {
    L"OK", L"Cancel", L"Yes", L"No", L"Close", L"Maximize", L"Minimize", L"Restore"};

static constexpr video::SColor White = 0xFFFFFFFF;
static constexpr video::SColor OpaqueBlack = 0xFF000000;
// Weight of the face colour in the lower shade of a button: with channels 210 for the face and 50
// for the dark shadow, the result is 84 + 30 = 114.
static constexpr f32 FaceShade = 0.4f;

// Blends all four channels, alpha included. d is the share of c, not of other: 1 gives c and 0
// gives other. The fraction is cut off, so 100 mixed with 255 at 0.9 is 115.5 and becomes 115.
video::SColor mixColors(video::SColor c, video::SColor other, f32 d)
{
    // Outside 0 to 1 one of the weights would be negative, and converting a negative float to u32
    // is undefined.
    d = d < 0.0f ? 0.0f : (d > 1.0f ? 1.0f : d);
    const f32 e = 1.0f - d;
    const auto channel = [d, e](u32 a, u32 b)
    { return static_cast<u32>(static_cast<f32>(a) * d + static_cast<f32>(b) * e); };
    return video::SColor(
        channel(c.getAlpha(), other.getAlpha()), channel(c.getRed(), other.getRed()),
        channel(c.getGreen(), other.getGreen()), channel(c.getBlue(), other.getBlue()));
}

// UseGradient and the palette are chosen separately: the burning skin has gradients but takes set
// B, while the classic look takes set A with flat faces. The driver is stored without a grab and
// the destructor does not drop it, so it has to outlive the drawing.
CGUISkin::CGUISkin(EGUI_SKIN_TYPE type, video::IVideoDriver* driver)
    : Driver(driver), UseGradient(type == EGST_WINDOWS_METALLIC || type == EGST_BURNING_SKIN),
      Type(type)
{
    const bool windowsLook = type == EGST_WINDOWS_CLASSIC || type == EGST_WINDOWS_METALLIC;
    for (u32 i = 0; i < EGDC_COUNT; ++i)
        Colors[i] = windowsLook ? ColorsA[i] : ColorsB[i];
    for (u32 i = 0; i < EGDS_COUNT; ++i)
        Sizes[i] = windowsLook ? SizesA[i] : SizesB[i];
    for (u32 i = 0; i < EGDI_COUNT; ++i)
        Icons[i] = DefaultIcons[i];
    for (u32 i = 0; i < EGDT_COUNT; ++i)
        Texts[i] = DefaultTexts[i];
}

// Gives back the references that setFont and setSpriteBank took; empty slots are skipped.
CGUISkin::~CGUISkin()
{
    for (IGUIFont* font : Fonts)
        if (font)
            font->drop();
    if (SpriteBank)
        SpriteBank->drop();
}

// An index out of range yields colour 0, which is fully transparent.
video::SColor CGUISkin::getColor(EGUI_DEFAULT_COLOR color) const
{
    return color < EGDC_COUNT ? Colors[color] : video::SColor(0);
}

void CGUISkin::setColor(EGUI_DEFAULT_COLOR which, video::SColor newColor)
{
    if (which < EGDC_COUNT)
        Colors[which] = newColor;
}

s32 CGUISkin::getSize(EGUI_DEFAULT_SIZE size) const
{
    return size < EGDS_COUNT ? Sizes[size] : 0;
}

void CGUISkin::setSize(EGUI_DEFAULT_SIZE which, s32 size)
{
    if (which < EGDS_COUNT)
        Sizes[which] = size;
}

// An index out of range falls back to the OK text. The pointer refers to the skin's own string, so
// don't keep it across setDefaultText or deserializeAttributes.
const wchar_t* CGUISkin::getDefaultText(EGUI_DEFAULT_TEXT text) const
{
    return Texts[text < EGDT_COUNT ? text : EGDT_MSG_BOX_OK].c_str();
}

void CGUISkin::setDefaultText(EGUI_DEFAULT_TEXT which, const wchar_t* newText)
{
    if (which < EGDT_COUNT)
        Texts[which] = newText;
}

// An unset or out of range slot falls back to the default font, which can itself be null, so
// callers must test the result.
IGUIFont* CGUISkin::getFont(EGUI_DEFAULT_FONT which) const
{
    if (which < EGDF_COUNT && Fonts[which])
        return Fonts[which];
    return Fonts[EGDF_DEFAULT];
}

// Null empties the slot, after which getFont falls back to the default font.
void CGUISkin::setFont(IGUIFont* font, EGUI_DEFAULT_FONT which)
{
    if (which >= EGDF_COUNT)
        return;
    // Grab comes before drop: when the same font is set again and the skin holds its last
    // reference, dropping first would delete it.
    if (font)
        font->grab();
    if (Fonts[which])
        Fonts[which]->drop();
    Fonts[which] = font;
}

// Null removes the bank, and drawIcon then draws nothing. The new bank is grabbed before the old
// one is dropped, for the same reason as in setFont.
void CGUISkin::setSpriteBank(IGUISpriteBank* bank)
{
    if (bank)
        bank->grab();
    if (SpriteBank)
        SpriteBank->drop();
    SpriteBank = bank;
}

u32 CGUISkin::getIcon(EGUI_DEFAULT_ICON icon) const
{
    return icon < EGDI_COUNT ? Icons[icon] : 0;
}

void CGUISkin::setIcon(EGUI_DEFAULT_ICON icon, u32 index)
{
    if (icon < EGDI_COUNT)
        Icons[icon] = index;
}

// Right and bottom are exclusive, so fill(L, T, R, T + 1) paints one row of pixels. The caller
// must have checked Driver.
void CGUISkin::fill(s32 left, s32 top, s32 right, s32 bottom, video::SColor color,
                    const core::rect<s32>* clip)
{
    Driver->draw2DRectangle(color, core::rect<s32>(left, top, right, bottom), clip);
}

// The index goes straight into Colors, so it must be below EGDC_COUNT.
void CGUISkin::fill(s32 left, s32 top, s32 right, s32 bottom, EGUI_DEFAULT_COLOR color,
                    const core::rect<s32>* clip)
{
    fill(left, top, right, bottom, Colors[color], clip);
}

void CGUISkin::verticalGradient(const core::rect<s32>& area, video::SColor top,
                                video::SColor bottom, const core::rect<s32>* clip)
{
    // The driver takes the corner colours as upper left, upper right, lower left, lower right;
    // equal pairs make the blend run in one direction.
    Driver->draw2DRectangle(area, top, top, bottom, bottom, clip);
}

void CGUISkin::horizontalGradient(const core::rect<s32>& area, video::SColor left,
                                  video::SColor right, const core::rect<s32>* clip)
{
    Driver->draw2DRectangle(area, left, right, left, right, clip);
}

// Fills a pane's interior with the face colour. The shade is the bottom colour of the gradient and
// is ignored by flat skins.
void CGUISkin::face(const core::rect<s32>& area, video::SColor shade, const core::rect<s32>* clip)
{
    if (UseGradient)
        verticalGradient(area, Colors[EGDC_3D_FACE], shade, clip);
    else
        Driver->draw2DRectangle(Colors[EGDC_3D_FACE], area, clip);
}

void CGUISkin::draw3DButtonPaneStandard(IGUIElement* element, const core::rect<s32>& r,
                                        const core::rect<s32>* clip)
{
    if (!Driver)
        return;
    const s32 L = r.UpperLeftCorner.X, T = r.UpperLeftCorner.Y;
    const s32 R = r.LowerRightCorner.X, B = r.LowerRightCorner.Y;
    if (Type == EGST_BURNING_SKIN)
    {
        // The pane is grown by one pixel on each side, so the sunken pane's two-pixel edge lies
        // half outside r. The background is 90% window colour and 10% white.
        draw3DSunkenPane(element, mixColors(Colors[EGDC_WINDOW], White, 0.9f), false, true,
                         core::rect<s32>(L - 1, T - 1, R + 1, B + 1), clip);
        return;
    }
    // Each fill leaves a strip of the previous one visible. For a pane from (0, 0) to (100, 20),
    // dark shadow stays at x = 99 and y = 19, highlight at x = 0 and y = 0, shadow at x = 98 and y
    // = 18, and the face takes x 1 to 97 and y 1 to 17.
    fill(L, T, R, B, EGDC_3D_DARK_SHADOW, clip);
    fill(L, T, R - 1, B - 1, EGDC_3D_HIGH_LIGHT, clip);
    fill(L + 1, T + 1, R - 1, B - 1, EGDC_3D_SHADOW, clip);
    face(core::rect<s32>(L + 1, T + 1, R - 2, B - 2),
         mixColors(Colors[EGDC_3D_FACE], Colors[EGDC_3D_DARK_SHADOW], FaceShade), clip);
}

void CGUISkin::draw3DButtonPanePressed(IGUIElement* /*element*/, const core::rect<s32>& r,
                                       const core::rect<s32>* clip)
{
    if (!Driver)
        return;
    const s32 L = r.UpperLeftCorner.X, T = r.UpperLeftCorner.Y;
    const s32 R = r.LowerRightCorner.X, B = r.LowerRightCorner.Y;
    // The layers of the standard pane with light and dark swapped: the dark edge is now left and
    // top. The face keeps its size but sits one pixel further right and down, which makes the
    // button look pushed in.
    fill(L, T, R, B, EGDC_3D_HIGH_LIGHT, clip);
    fill(L, T, R - 1, B - 1, EGDC_3D_DARK_SHADOW, clip);
    fill(L + 1, T + 1, R - 1, B - 1, EGDC_3D_SHADOW, clip);
    face(core::rect<s32>(L + 2, T + 2, R - 1, B - 1),
         mixColors(Colors[EGDC_3D_FACE], Colors[EGDC_3D_DARK_SHADOW], FaceShade), clip);
}

void CGUISkin::draw3DSunkenPane(IGUIElement* /*element*/, video::SColor background, bool flat,
                                bool fillBackground, const core::rect<s32>& r,
                                const core::rect<s32>* clip)
{
    if (!Driver)
        return;
    const s32 L = r.UpperLeftCorner.X, T = r.UpperLeftCorner.Y;
    const s32 R = r.LowerRightCorner.X, B = r.LowerRightCorner.Y;
    // The flat form has a single one-pixel edge, drawn after the background so that it stays on
    // top.
    if (flat)
    {
        if (fillBackground)
            fill(L, T, R, B, background, clip);
        fill(L, T, R, T + 1, EGDC_3D_SHADOW, clip);
        fill(L, T, L + 1, B, EGDC_3D_SHADOW, clip);
        fill(R - 1, T, R, B, EGDC_3D_HIGH_LIGHT, clip);
        fill(L, B - 1, R, B, EGDC_3D_HIGH_LIGHT, clip);
        return;
    }
    if (fillBackground)
        fill(L, T, R, B, EGDC_3D_HIGH_LIGHT, clip);
    // These fills shrink in turn. What stays visible is shadow at the left and top, light at the
    // inner right and bottom, dark shadow at the inner left and top, and the background in the
    // rest.
    fill(L, T, R - 1, B - 1, EGDC_3D_SHADOW, clip);
    fill(L + 1, T + 1, R - 1, B - 1, EGDC_3D_LIGHT, clip);
    fill(L + 1, T + 1, R - 2, B - 2, EGDC_3D_DARK_SHADOW, clip);
    fill(L + 2, T + 2, R - 2, B - 2, background, clip);
}

// Draws edges only: one pixel at the left and top, two at the right and bottom. Callers fill the
// inside as (L + 1, T + 1, R - 2, B - 2) to match. The dark strips come later and cover the
// highlight where they meet at the corners.
void CGUISkin::raisedFrame(const core::rect<s32>& r, const core::rect<s32>* clip)
{
    const s32 L = r.UpperLeftCorner.X, T = r.UpperLeftCorner.Y;
    const s32 R = r.LowerRightCorner.X, B = r.LowerRightCorner.Y;
    fill(L, T, R, T + 1, EGDC_3D_HIGH_LIGHT, clip);
    fill(L, T, L + 1, B, EGDC_3D_HIGH_LIGHT, clip);
    fill(R - 1, T, R, B, EGDC_3D_DARK_SHADOW, clip);
    fill(R - 2, T + 1, R - 1, B - 1, EGDC_3D_SHADOW, clip);
    fill(L, B - 1, R, B, EGDC_3D_DARK_SHADOW, clip);
    fill(L + 1, B - 2, R - 1, B - 1, EGDC_3D_SHADOW, clip);
}

// Returns the title bar rectangle even when drawTitleBar is false, so the caller can place things
// in it. Without a driver it returns r unchanged.
core::rect<s32> CGUISkin::draw3DWindowBackground(IGUIElement* /*element*/, bool drawTitleBar,
                                                 video::SColor titleBarColor,
                                                 const core::rect<s32>& r,
                                                 const core::rect<s32>* clip)
{
    if (!Driver)
        return r;
    const s32 L = r.UpperLeftCorner.X, T = r.UpperLeftCorner.Y;
    const s32 R = r.LowerRightCorner.X, B = r.LowerRightCorner.Y;
    raisedFrame(r, clip);

    const core::rect<s32> inner(L + 1, T + 1, R - 2, B - 2);
    const video::SColor faceColor = Colors[EGDC_3D_FACE];
    if (!UseGradient)
        Driver->draw2DRectangle(faceColor, inner, clip);
    else if (Type == EGST_BURNING_SKIN)
        verticalGradient(inner, mixColors(Colors[EGDC_WINDOW], White, 0.9f),
                         mixColors(Colors[EGDC_WINDOW], White, 0.8f), clip);
    else
        Driver->draw2DRectangle(inner, faceColor, faceColor, faceColor, Colors[EGDC_3D_SHADOW],
                                clip);

    // Two pixels in from the left, top and right. With a button width of 15 and r from (0, 0) to
    // (200, 100), it is (2, 2) to (198, 19).
    const core::rect<s32> titleBar(L + 2, T + 2, R - 2,
                                   T + 2 + Sizes[EGDS_WINDOW_BUTTON_WIDTH] + 2);
    if (drawTitleBar)
    {
        if (Type == EGST_BURNING_SKIN)
            verticalGradient(titleBar, titleBarColor, mixColors(titleBarColor, White, 0.8f), clip);
        else
            horizontalGradient(titleBar, titleBarColor, mixColors(titleBarColor, OpaqueBlack, 0.2f),
                               clip);
    }
    return titleBar;
}

void CGUISkin::draw3DMenuPane(IGUIElement* element, const core::rect<s32>& r,
                              const core::rect<s32>* clip)
{
    if (!Driver)
        return;
    const s32 L = r.UpperLeftCorner.X, T = r.UpperLeftCorner.Y;
    const s32 R = r.LowerRightCorner.X, B = r.LowerRightCorner.Y;
    if (Type == EGST_BURNING_SKIN)
    {
        // The top moves up by 3, and the button pane adds one more pixel on each side: with T = 50
        // the painting starts at 46.
        draw3DButtonPaneStandard(element, core::rect<s32>(L, T - 3, R, B), clip);
        return;
    }
    raisedFrame(r, clip);
    face(core::rect<s32>(L + 1, T + 1, R - 2, B - 2), Colors[EGDC_3D_SHADOW], clip);
}

void CGUISkin::draw3DToolBar(IGUIElement* /*element*/, const core::rect<s32>& r,
                             const core::rect<s32>* clip)
{
    if (!Driver)
        return;
    const s32 L = r.UpperLeftCorner.X, T = r.UpperLeftCorner.Y;
    const s32 R = r.LowerRightCorner.X, B = r.LowerRightCorner.Y;
    fill(L, B - 1, R, B, EGDC_3D_SHADOW, clip);
    if (!UseGradient)
        fill(L, T, R, B - 1, EGDC_3D_FACE, clip);
    else if (Type == EGST_BURNING_SKIN)
        horizontalGradient(r, Colors[EGDC_3D_FACE].color | 0xF0000000,
                           Colors[EGDC_3D_SHADOW].color | 0xF0000000, clip);
    else
        verticalGradient(core::rect<s32>(L, T, R, B - 1), Colors[EGDC_3D_FACE],
                         Colors[EGDC_3D_SHADOW], clip);
}

void CGUISkin::draw3DTabButton(IGUIElement* /*element*/, bool /*active*/, const core::rect<s32>& r,
                               const core::rect<s32>* clip, EGUI_ALIGNMENT alignment)
{
    if (!Driver)
        return;
    const s32 L = r.UpperLeftCorner.X, T = r.UpperLeftCorner.Y;
    const s32 R = r.LowerRightCorner.X, B = r.LowerRightCorner.Y;
    // A tab on top of its body: highlight at the top and left, two darker columns at the right,
    // and no bottom line, so it opens into the body. Pixel (L, T) is left unpainted, which rounds
    // the corner.
    if (alignment == EGUIA_UPPERLEFT)
    {
        fill(L + 1, T, R - 2, T + 1, EGDC_3D_HIGH_LIGHT, clip);
        fill(L, T + 1, L + 1, B, EGDC_3D_HIGH_LIGHT, clip);
        fill(L + 1, T + 1, R - 2, B, EGDC_3D_FACE, clip);
        fill(R - 2, T + 1, R - 1, B, EGDC_3D_SHADOW, clip);
        fill(R - 1, T + 2, R, B, EGDC_3D_DARK_SHADOW, clip);
        return;
    }
    // The mirrored form for tabs under the body. Face and right-hand columns start at T - 1, one
    // row above r.
    fill(L + 1, B - 1, R - 2, B, EGDC_3D_HIGH_LIGHT, clip);
    fill(L, T, L + 1, B - 1, EGDC_3D_HIGH_LIGHT, clip);
    fill(L + 1, T - 1, R - 2, B - 1, EGDC_3D_FACE, clip);
    fill(R - 2, T - 1, R - 1, B - 1, EGDC_3D_SHADOW, clip);
    fill(R - 1, T - 1, R, B - 2, EGDC_3D_DARK_SHADOW, clip);
}

void CGUISkin::draw3DTabBody(IGUIElement* /*element*/, bool border, bool background,
                             const core::rect<s32>& r, const core::rect<s32>* clip, s32 tabHeight,
                             EGUI_ALIGNMENT alignment)
{
    if (!Driver)
        return;
    const s32 L = r.UpperLeftCorner.X, T = r.UpperLeftCorner.Y;
    const s32 R = r.LowerRightCorner.X, B = r.LowerRightCorner.Y;
    // A height of -1 stands for the skin's button height. Other values are used as given, 0
    // included.
    const s32 h = tabHeight == -1 ? Sizes[EGDS_BUTTON_HEIGHT] : tabHeight;
    const bool above = alignment == EGUIA_UPPERLEFT;
    if (border && above)
    {
        // The border skips the tab row plus two pixels: with T = 0 and h = 30 the sides start at y
        // = 32. The edge facing the tabs gets no line in either alignment.
        fill(L, T + h + 2, L + 1, B, EGDC_3D_HIGH_LIGHT, clip);
        fill(R - 1, T + h + 2, R, B, EGDC_3D_SHADOW, clip);
        fill(L, B - 1, R, B, EGDC_3D_SHADOW, clip);
    }
    else if (border)
    {
        fill(L, T, L + 1, B - h - 2, EGDC_3D_HIGH_LIGHT, clip);
        fill(R - 1, T, R, B - h - 2, EGDC_3D_SHADOW, clip);
        fill(L, T, R, T + 1, EGDC_3D_HIGH_LIGHT, clip);
    }
    if (!background)
        return;
    const core::rect<s32> area = above ? core::rect<s32>(L + 1, T + h + 2, R - 1, B - 1)
                                       : core::rect<s32>(L + 1, T - 1, R - 1, B - h - 2);
    face(area, Colors[EGDC_3D_SHADOW], clip);
}

// The position is the centre of the icon, since the last argument asks the bank to centre the
// sprite. The range test must come before Icons is read.
void CGUISkin::drawIcon(IGUIElement* /*element*/, EGUI_DEFAULT_ICON icon,
                        const core::position2d<s32> position, u32 startTime, u32 currentTime,
                        bool loop, const core::rect<s32>* clip)
{
    if (!Driver || !SpriteBank || icon >= EGDI_COUNT)
        return;
    SpriteBank->draw2DSprite(Icons[icon], position, clip, OpaqueBlack, startTime, currentTime, loop,
                             true);
}

void CGUISkin::draw2DRectangle(IGUIElement* /*element*/, const video::SColor& color,
                               const core::rect<s32>& rectangle, const core::rect<s32>* clip)
{
    if (Driver)
        Driver->draw2DRectangle(color, rectangle, clip);
}

// Values are stored under the names in the GUISkin...Names tables, which must follow the enum
// order. Fonts, the sprite bank and the skin type are not written.
void CGUISkin::serializeAttributes(io::IAttributes* out,
                                   io::SAttributeReadWriteOptions* /*options*/) const
{
    for (u32 i = 0; i < EGDC_COUNT; ++i)
        out->addColor(GUISkinColorNames[i], Colors[i]);
    for (u32 i = 0; i < EGDS_COUNT; ++i)
        out->addInt(GUISkinSizeNames[i], Sizes[i]);
    for (u32 i = 0; i < EGDT_COUNT; ++i)
        out->addString(GUISkinTextNames[i], Texts[i].c_str());
    for (u32 i = 0; i < EGDI_COUNT; ++i)
        out->addInt(GUISkinIconNames[i], static_cast<s32>(Icons[i]));
}

// Assigns every entry whatever the lookup returns, without testing that the name exists, so a
// partial set does not keep the current values of the entries it omits. Icons come back through
// the same signed cast that serializeAttributes applied.
void CGUISkin::deserializeAttributes(io::IAttributes* in,
                                     io::SAttributeReadWriteOptions* /*options*/)
{
    for (u32 i = 0; i < EGDC_COUNT; ++i)
        Colors[i] = in->getAttributeAsColor(GUISkinColorNames[i]);
    for (u32 i = 0; i < EGDS_COUNT; ++i)
        Sizes[i] = in->getAttributeAsInt(GUISkinSizeNames[i]);
    for (u32 i = 0; i < EGDT_COUNT; ++i)
        Texts[i] = in->getAttributeAsStringW(GUISkinTextNames[i]);
    for (u32 i = 0; i < EGDI_COUNT; ++i)
        Icons[i] = static_cast<u32>(in->getAttributeAsInt(GUISkinIconNames[i]));
}

} // namespace irr::gui
