// The look of the GUI: colours, sizes, icons, fonts, texts and the panes
// that elements draw themselves with.
#pragma once

#include "EGUIAlignment.h"
#include "IAttributeExchangingObject.h"
#include "SColor.h"
#include "rect.h"

namespace irr::gui
{

class IGUIElement;
class IGUIFont;
class IGUISpriteBank;

enum EGUI_SKIN_TYPE : u32
{
    EGST_WINDOWS_CLASSIC = 0,
    EGST_WINDOWS_METALLIC,
    EGST_BURNING_SKIN,
    EGST_UNKNOWN,
    EGST_COUNT
};

inline constexpr const c8* GUISkinTypeNames[] = {"windowsClassic", "windowsMetallic", "burning",
                                                 "unknown", nullptr};

enum EGUI_DEFAULT_COLOR : u32
{
    EGDC_3D_DARK_SHADOW = 0,
    EGDC_3D_SHADOW,
    EGDC_3D_FACE,
    EGDC_3D_HIGH_LIGHT,
    EGDC_3D_LIGHT,
    EGDC_ACTIVE_BORDER,
    EGDC_ACTIVE_CAPTION,
    EGDC_APP_WORKSPACE,
    EGDC_BUTTON_TEXT,
    EGDC_GRAY_TEXT,
    EGDC_HIGH_LIGHT,
    EGDC_HIGH_LIGHT_TEXT,
    EGDC_INACTIVE_BORDER,
    EGDC_INACTIVE_CAPTION,
    EGDC_TOOLTIP,
    EGDC_TOOLTIP_BACKGROUND,
    EGDC_SCROLLBAR,
    EGDC_WINDOW,
    EGDC_WINDOW_SYMBOL,
    EGDC_ICON,
    EGDC_ICON_HIGH_LIGHT,
    EGDC_COUNT
};

inline constexpr const c8* GUISkinColorNames[] = {
    "3DDarkShadow",      "3DShadow",      "3DFace",         "3DHighlight",     "3DLight",
    "ActiveBorder",      "ActiveCaption", "AppWorkspace",   "ButtonText",      "GrayText",
    "Highlight",         "HighlightText", "InactiveBorder", "InactiveCaption", "ToolTip",
    "ToolTipBackground", "ScrollBar",     "Window",         "WindowSymbol",    "Icon",
    "IconHighlight",     nullptr};

enum EGUI_DEFAULT_SIZE : u32
{
    EGDS_SCROLLBAR_SIZE = 0,
    EGDS_MENU_HEIGHT,
    EGDS_WINDOW_BUTTON_WIDTH,
    EGDS_CHECK_BOX_WIDTH,
    EGDS_MESSAGE_BOX_WIDTH,
    EGDS_MESSAGE_BOX_HEIGHT,
    EGDS_BUTTON_WIDTH,
    EGDS_BUTTON_HEIGHT,
    EGDS_TEXT_DISTANCE_X,
    EGDS_TEXT_DISTANCE_Y,
    EGDS_COUNT
};

inline constexpr const c8* GUISkinSizeNames[] = {"ScrollBarSize",
                                                 "MenuHeight",
                                                 "WindowButtonWidth",
                                                 "CheckBoxWidth",
                                                 "MessageBoxWidth",
                                                 "MessageBoxHeight",
                                                 "ButtonWidth",
                                                 "ButtonHeight",
                                                 "TextDistanceX",
                                                 "TextDistanceY",
                                                 nullptr};

enum EGUI_DEFAULT_TEXT : u32
{
    EGDT_MSG_BOX_OK = 0,
    EGDT_MSG_BOX_CANCEL,
    EGDT_MSG_BOX_YES,
    EGDT_MSG_BOX_NO,
    EGDT_WINDOW_CLOSE,
    EGDT_WINDOW_MAXIMIZE,
    EGDT_WINDOW_MINIMIZE,
    EGDT_WINDOW_RESTORE,
    EGDT_COUNT
};

inline constexpr const c8* GUISkinTextNames[] = {
    "MessageBoxOkay",       "MessageBoxCancel",    "MessageBoxYes",
    "MessageBoxNo",         "WindowButtonClose",   "WindowButtonMaximize",
    "WindowButtonMinimize", "WindowButtonRestore", nullptr};

enum EGUI_DEFAULT_ICON : u32
{
    EGDI_WINDOW_MAXIMIZE = 0,
    EGDI_WINDOW_RESTORE,
    EGDI_WINDOW_CLOSE,
    EGDI_WINDOW_MINIMIZE,
    EGDI_WINDOW_RESIZE,
    EGDI_CURSOR_UP,
    EGDI_CURSOR_DOWN,
    EGDI_CURSOR_LEFT,
    EGDI_CURSOR_RIGHT,
    EGDI_MENU_MORE,
    EGDI_CHECK_BOX_CHECKED,
    EGDI_DROP_DOWN,
    EGDI_SMALL_CURSOR_UP,
    EGDI_SMALL_CURSOR_DOWN,
    EGDI_RADIO_BUTTON_CHECKED,
    EGDI_MORE_LEFT,
    EGDI_MORE_RIGHT,
    EGDI_MORE_UP,
    EGDI_MORE_DOWN,
    EGDI_EXPAND,
    EGDI_COLLAPSE,
    EGDI_FILE,
    EGDI_DIRECTORY,
    EGDI_COUNT
};

inline constexpr const c8* GUISkinIconNames[] = {
    "windowMaximize", "windowRestore",   "windowClose",
    "windowMinimize", "windowResize",    "cursorUp",
    "cursorDown",     "cursorLeft",      "cursorRight",
    "menuMore",       "checkBoxChecked", "dropDown",
    "smallCursorUp",  "smallCursorDown", "radioButtonChecked",
    "moreLeft",       "moreRight",       "moreUp",
    "moreDown",       "expand",          "collapse",
    "file",           "directory",       nullptr};

enum EGUI_DEFAULT_FONT : u32
{
    EGDF_DEFAULT = 0,
    EGDF_BUTTON,
    EGDF_WINDOW,
    EGDF_MENU,
    EGDF_TOOLTIP,
    EGDF_COUNT
};

// Made by the environment's createSkin (the caller owns it) and installed
// with setSkin. Sizes are pixels; an out-of-range colour, size or icon reads
// as 0. Fonts and the sprite bank set on it are grabbed and returned without
// a reference.
// A colour or size out of its enumeration's range reads as 0, a text as the
// message box's OK text, and none of them is written. Sizes are pixels.
class IGUISkin : public virtual io::IAttributeExchangingObject
{
public:
    virtual ~IGUISkin() = default;

    virtual video::SColor getColor(EGUI_DEFAULT_COLOR color) const = 0;
    virtual void setColor(EGUI_DEFAULT_COLOR which, video::SColor newColor) = 0;
    virtual s32 getSize(EGUI_DEFAULT_SIZE size) const = 0;
    virtual const wchar_t* getDefaultText(EGUI_DEFAULT_TEXT text) const = 0;
    // The text is copied.
    virtual void setDefaultText(EGUI_DEFAULT_TEXT which, const wchar_t* newText) = 0;
    virtual void setSize(EGUI_DEFAULT_SIZE which, s32 size) = 0;
    // An empty slot answers the default font.
    virtual IGUIFont* getFont(EGUI_DEFAULT_FONT which = EGDF_DEFAULT) const = 0;
    // The skin holds a reference on its fonts and sprite bank.
    virtual void setFont(IGUIFont* font, EGUI_DEFAULT_FONT which = EGDF_DEFAULT) = 0;
    virtual IGUISpriteBank* getSpriteBank() const = 0;
    virtual void setSpriteBank(IGUISpriteBank* bank) = 0;
    // The sprite index in the sprite bank.
    virtual u32 getIcon(EGUI_DEFAULT_ICON icon) const = 0;
    virtual void setIcon(EGUI_DEFAULT_ICON icon, u32 index) = 0;

    // The element is not used; the clip rectangle goes to every driver call.
    virtual void draw3DButtonPaneStandard(IGUIElement* element, const core::rect<s32>& rectangle,
                                          const core::rect<s32>* clip = nullptr) = 0;
    virtual void draw3DButtonPanePressed(IGUIElement* element, const core::rect<s32>& rectangle,
                                         const core::rect<s32>* clip = nullptr) = 0;
    virtual void draw3DSunkenPane(IGUIElement* element, video::SColor background, bool flat,
                                  bool fillBackground, const core::rect<s32>& rectangle,
                                  const core::rect<s32>* clip = nullptr) = 0;
    // Returns the title bar's rectangle, drawn or not.
    virtual core::rect<s32> draw3DWindowBackground(IGUIElement* element, bool drawTitleBar,
                                                   video::SColor titleBarColor,
                                                   const core::rect<s32>& rectangle,
                                                   const core::rect<s32>* clip = nullptr) = 0;
    virtual void draw3DMenuPane(IGUIElement* element, const core::rect<s32>& rectangle,
                                const core::rect<s32>* clip = nullptr) = 0;
    virtual void draw3DToolBar(IGUIElement* element, const core::rect<s32>& rectangle,
                               const core::rect<s32>* clip = nullptr) = 0;
    virtual void draw3DTabButton(IGUIElement* element, bool active,
                                 const core::rect<s32>& rectangle,
                                 const core::rect<s32>* clip = nullptr,
                                 EGUI_ALIGNMENT alignment = EGUIA_UPPERLEFT) = 0;
    // A tab height of -1 stands for the button height.
    virtual void draw3DTabBody(IGUIElement* element, bool border, bool background,
                               const core::rect<s32>& rectangle,
                               const core::rect<s32>* clip = nullptr, s32 tabHeight = -1,
                               EGUI_ALIGNMENT alignment = EGUIA_UPPERLEFT) = 0;
    // The icon's sprite at the time currentTime (ms) of an animation begun at
    // startTime; nothing without a sprite bank.
    virtual void drawIcon(IGUIElement* element, EGUI_DEFAULT_ICON icon,
                          const core::position2d<s32> position, u32 startTime = 0,
                          u32 currentTime = 0, bool loop = false,
                          const core::rect<s32>* clip = nullptr) = 0;
    virtual void draw2DRectangle(IGUIElement* element, const video::SColor& color,
                                 const core::rect<s32>& rectangle,
                                 const core::rect<s32>* clip = nullptr) = 0;

    virtual EGUI_SKIN_TYPE getType() const = 0;
};

} // namespace irr::gui
