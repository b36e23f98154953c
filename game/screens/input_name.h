// The profile name entry: an on-screen keyboard of 40 character keys in four
// rows, a case key, a space bar, a backspace and an enter key above a
// one-line text box. It adds a profile, renames one, or makes the first
// profile of a first start.
#pragma once

#include "MenuScreen.h"

#include "ui/UTF16String.h"

#include "irrTypes.h"

class ISelfPainter;

class input_name : public MenuScreen
{
public:
    enum InputNameWidget
    {
        Widget_title = 0,
        Widget_back = 1,
        Widget_ok = 2,
        Widget_Board = 3,
        Widget_FirstKey = 4,
        Widget_Space = 44,
        Widget_BackSpace = 45,
        Widget_Enter = 46,
        Widget_CAP = 47,
        Widget_Text = 48,
        Widget_count = 49
    };

    // Why the entry opens: 0 adds a profile, 1 renames the profile list's
    // chosen one, 2 makes the first profile at a first start.
    static inline int InputUsage = 0;
    // The keyboard's case, kept between visits: true shows and types the
    // upper-case labels.
    static inline bool IsUpCap = false;

    // Four rows of 11 key characters, a row ending early at 0xFF; then the
    // text the space bar inserts.
    static constexpr irr::u8 m_KeyMap[56] = {
        '1',  '2',  '3', '4', '5', '6', '7', '8', '9', '0', '.', 'q', 'w',  'e',
        'r',  't',  'y', 'u', 'i', 'o', 'p', '_', '@', 'a', 's', 'd', 'f',  'g',
        'h',  'j',  'k', 'l', '-', 'z', 'x', 'c', 'v', 'b', 'n', 'm', 0xFF, 0xFF,
        0xFF, 0xFF, ' ', 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    0};
    static constexpr int kKeys = 40;
    static constexpr int kRows = 4;
    static constexpr int kColumns = 11;
    // A text holds at most this many characters before a key adds one.
    static constexpr int kMaxLengthBeforeAdd = 7;
    // How long the default name stays before the screen leaves, in ms.
    static constexpr irr::u32 kPauseMs = 2000;

    // Where a character key sits: its row and column, its offset from the
    // keyboard's centre, and the top left corner of its touch rectangle on
    // this screen.
    struct KeyPlace
    {
        int row = 0, column = 0;
        int offsetX = 0, offsetY = 0;
        int x = 0, y = 0;
        char character = 0;
    };
    // Character key `key` (0 to 39) of the key map, read row by row.
    static KeyPlace keyPlace(int key);
    // The label (and typed text) of character key `key` in the given case.
    static int labelText(int key, bool upper) { return (upper ? 320 : 360) + key; }

    input_name();

    void focus() override;
    void update(float dt) override;
    void lose_focus() override;
    // The back button's Escape and the keyboard's keys, until the screen
    // leaves or pauses on the default name (its keys are dead then).
    void listDesktopKeys(platform::MenuKeys& keys) const override;

    void initializeUI();
    bool _m_keypress(const Event& event);
    bool _m_quit(const Event& event);

    // The name being typed.
    const UTF16String& text() const;
    bool isPausing() const { return m_pausing; }

private:
    void setText(const UTF16String& text);
    void buildKeyAnimator(int slot, int keyboardChannel, float h, float f, int frame1, int frame2,
                          int frame3, int key);
    void relabelKeys();
    void startLeave();

    irr::u32 m_pauseStart = 0;
    bool m_pausing = false;
};
