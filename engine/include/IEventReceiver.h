// The engine's event record and the interface of everything that receives events.
#pragma once

#include "ILogger.h"
#include "irrTypes.h"

#include <cstdint>

namespace irr
{

namespace gui
{
class IGUIElement;

enum EGUI_EVENT_TYPE : u32
{
    EGET_ELEMENT_FOCUS_LOST = 0,
    EGET_ELEMENT_FOCUSED = 1,
    EGET_ELEMENT_HOVERED = 2,
    EGET_ELEMENT_LEFT = 3
};
} // namespace gui

enum EEVENT_TYPE : u32
{
    EET_GUI_EVENT = 0,
    EET_MOUSE_INPUT_EVENT = 1,
    EET_KEY_INPUT_EVENT = 2,
    EET_LOG_TEXT_EVENT = 3,
    EET_USER_EVENT = 4
};

enum EMOUSE_INPUT_EVENT : u32
{
    EMIE_LMOUSE_PRESSED_DOWN = 0,
    EMIE_RMOUSE_PRESSED_DOWN,
    EMIE_MMOUSE_PRESSED_DOWN,
    EMIE_LMOUSE_LEFT_UP,
    EMIE_RMOUSE_LEFT_UP,
    EMIE_MMOUSE_LEFT_UP,
    EMIE_MOUSE_MOVED,
    EMIE_MOUSE_WHEEL
};

// Virtual key codes of the keys the engine names.
enum EKEY_CODE : u32
{
    KEY_BACK = 0x08,
    KEY_TAB = 0x09,
    KEY_RETURN = 0x0D,
    KEY_SHIFT = 0x10,
    KEY_CONTROL = 0x11,
    KEY_ESCAPE = 0x1B,
    KEY_SPACE = 0x20,
    KEY_LEFT = 0x25,
    KEY_UP = 0x26,
    KEY_RIGHT = 0x27,
    KEY_DOWN = 0x28,
    KEY_DELETE = 0x2E
};

// Passed by const reference and never stored: the pointers it carries are
// valid only during the call.
struct SEvent
{
    struct SGUIEvent
    {
        gui::IGUIElement* Caller;
        gui::IGUIElement* Element;
        gui::EGUI_EVENT_TYPE EventType;
    };

    // In pixels of the GUI; nothing in the desktop build posts these (the
    // mouse reaches the game as touches).
    struct SMouseInput
    {
        s32 X;
        s32 Y;
        f32 Wheel;
        EMOUSE_INPUT_EVENT Event;
    };

    struct SKeyInput
    {
        wchar_t Char;
        EKEY_CODE Key;
        bool PressedDown;
        bool Shift;
        bool Control;
    };

    struct SLogEvent
    {
        const c8* Text;
        ELOG_LEVEL Level;
    };

    // Touches travel as user events: the phase in the first word, the address
    // of the touch record in the second, which is wide enough for a pointer.
    struct SUserEvent
    {
        s32 UserData1;
        std::intptr_t UserData2;
    };

    EEVENT_TYPE EventType;
    union
    {
        SGUIEvent GUIEvent;
        SMouseInput MouseInput;
        SKeyInput KeyInput;
        SLogEvent LogEvent;
        SUserEvent UserEvent;
    };
};

// Receivers are not counted: whoever installs one keeps it alive as long as
// it is installed.
class IEventReceiver
{
public:
    virtual ~IEventReceiver() = default;

    // True when the event was absorbed.
    virtual bool OnEvent(const SEvent& event) = 0;
};

} // namespace irr
