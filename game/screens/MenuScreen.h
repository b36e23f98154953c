// The shape every menu screen shares: tables of widgets, animators and
// painters by widget index, a root frame that listens for touches, the
// builders that give a widget its animator and clips, the frame update, the
// leave protocol (push the next screen, fade out, then exit) and the teardown.
#pragma once

#include "base/Event.h"
#include "base/State.h"
#include "screens/Loader.h"

#include "ui/Button.h"
#include "ui/Frame.h"
#include "ui/Widget.h"

#include <initializer_list>
#include <vector>

namespace ui
{
class Panel;
} // namespace ui
namespace ui_drawer
{
class DefaultDrawer;
} // namespace ui_drawer
class CAnimation2D;
class ISelfPainter;
class UIWidgetAnimator;

// The clip file of each animator state a builder binds, null where it binds
// none, and the animator class it makes.
struct MenuClipSet
{
    enum class Animator
    {
        Button,
        Panel
    };
    Animator animator;
    // FadeIn, FadeOut, Default, Touch, TouchIn, TouchOut.
    const char* clips[6];
};

namespace menuclips
{

inline constexpr MenuClipSet kButton = {
    MenuClipSet::Animator::Button,
    {"A2D_LeftFadeIn.json", "A2D_FadeOut.json", "A2D_MainMenu_Default.json", "A2D_Touch.json",
     "A2D_MainMenu_TouchIn.json", "A2D_MainMenu_TouchOut.json"}};
inline constexpr MenuClipSet kOptionButton = {
    MenuClipSet::Animator::Button,
    {"A2D_LeftFadeIn.json", "A2D_FadeOut.json", "A2D_MainMenu_Default.json",
     "A2D_MainMenu_Touch.json", "A2D_MainMenu_TouchIn.json", "A2D_MainMenu_TouchOut.json"}};
inline constexpr MenuClipSet kSummaryButton = kButton;
inline constexpr MenuClipSet kPanel = {MenuClipSet::Animator::Panel,
                                       {"A2D_LeftFadeIn.json", "A2D_FadeOut.json",
                                        "A2D_MainMenu_Default.json", nullptr, nullptr, nullptr}};
inline constexpr MenuClipSet kMenuButton = {
    MenuClipSet::Animator::Button,
    {"A2D_MainMenu_FadeIn.json", "A2D_MainMenu_FadeOut.json", "A2D_MainMenu_Default.json",
     "A2D_MainMenu_Touch.json", "A2D_MainMenu_TouchIn.json", "A2D_MainMenu_TouchOut.json"}};
// The help menu's and the profile list's menu buttons.
inline constexpr MenuClipSet kMenuButton2 = {
    MenuClipSet::Animator::Button,
    {"A2D_MainMenu_FadeIn.json", "A2D_MainMenu_FadeOut.json", "A2D_MainMenu_Default.json",
     "A2D_MainMenu_Touch.json", "A2D_MainMenu_TouchIn2.json", "A2D_MainMenu_TouchOut.json"}};
inline constexpr MenuClipSet kMainMenuEffect = {
    MenuClipSet::Animator::Button,
    {"A2D_LeftFadeIn.json", "A2D_MainMenu_FadeOut.json", "A2D_MainMenu_Default.json",
     "A2D_Touch.json", "A2D_MainMenu_TouchIn.json", "A2D_MainMenu_TouchOut.json"}};
// The on-screen keyboards: the panel and its keys.
inline constexpr MenuClipSet kKeyboard = {MenuClipSet::Animator::Panel,
                                          {"A2D_Keyboard_FadeIn.json", "A2D_Keyboard_FadeOut.json",
                                           "A2D_Keyboard_Default.json", nullptr, nullptr, nullptr}};
inline constexpr MenuClipSet kKey = {MenuClipSet::Animator::Button,
                                     {"A2D_Key_FadeIn.json", "A2D_Key_FadeOut.json",
                                      "A2D_Key_Default.json", "A2D_Key_Touch.json",
                                      "A2D_Key_TouchIn.json", "A2D_Key_TouchOut.json"}};

} // namespace menuclips

// A widget's box in its parent's points.
struct MenuBox
{
    int x, y, width, height;
};
// The back button's, at the bottom left, and the OK button's, at the bottom
// right.
inline constexpr MenuBox kBackBox = {9, 273, 82, 44};
inline constexpr MenuBox kOkBox = {387, 273, 82, 44};

// Menu sounds.
inline constexpr int kSoundBack = 61;
inline constexpr int kSoundConfirm = 62;
inline constexpr int kSoundSelect = 63;

// Event types the screens bind.
inline constexpr int kEventMove = 4;
inline constexpr int kEventTapRelease = 16;
inline constexpr int kEventDragRelease = 18;

class MenuScreen : public State
{
public:
    // widgetCount: the length of the screen's tables.
    MenuScreen(const char* name, int widgetCount);
    // Frees what a screen that never lost the focus still holds.
    ~MenuScreen() override;

    bool cond_exit() const override { return m_exit; }
    // The keys that go back tap the back button (backButton()), until the
    // screen leaves.
    void listDesktopKeys(platform::MenuKeys& keys) const override;
    // The control that "go back" taps, whichever input asks for it (Escape,
    // a gamepad's button): the widget the screen named with setBackWidget,
    // or what a screen with a dialog open takes for back; null when the
    // screen has none.
    virtual const ui::Widget* backButton() const;

    // The screen's tables by widget index: the widget (its frame tree owns it),
    // and the animator and painter the screen owns; null for an index out of
    // range or not filled. AddWidget ignores an index out of range.
    void AddWidget(int index, ui::Widget* widget);
    ui::Widget* GetWidget(int index) const;
    UIWidgetAnimator* GetAnimator(int index) const;
    ISelfPainter* GetPainter(int index) const;
    ui::Frame* getRootFrame() const { return m_root; }
    ui_drawer::DefaultDrawer* getRootDrawer() const { return m_rootDrawer; }
    Loader& getLoader() { return m_loader; }
    bool isQuitting() const { return m_quitting; }
    int widgetCount() const { return static_cast<int>(m_widgets.size()); }

    // The builders: the widget at index gets an animator whose clips carry
    // (sprite, frame1), (sprite, frame2), (sprite, frame3) as frame entries
    // 0 to 2; the animator is appended to the animation player and starts in
    // FadeIn. The name is not kept.
    UIWidgetAnimator* initalizeButton(const char* name, int index, int sprite, int frame1,
                                      int frame2, int frame3);
    UIWidgetAnimator* initalizePanel(const char* name, int index, int sprite, int frame1,
                                     int frame2, int frame3);
    // startTime: where the FadeIn clip starts, in ticks; negative delays it.
    UIWidgetAnimator* initalizeMenuButton(const char* name, int index, int sprite, int frame1,
                                          int frame2, int frame3, float startTime);
    // The same steps for any clip set; a start time is applied when given.
    UIWidgetAnimator* buildAnimator(const MenuClipSet& clips, int index, int sprite, int frame1,
                                    int frame2, int frame3, const float* startTime = nullptr);

protected:
    // The layout file's 12-byte header, all zero when it cannot be read.
    static void readMainMenuLayout(int (&values)[3]);
    // Logs once a nonzero value at a place of a layout record that no
    // screen reads (index counts the record's 32-bit values from 0).
    static void noteUnusedLayoutValue(const char* fileName, int index, int value);
    // The root frame named after the screen, 480 by 320 at (x, y).
    ui::Frame* createRootFrame(int layoutValue, int x = 0, int y = 0);
    // A button that its animator draws: no images, raised while pressed,
    // passing on the events it does not keep.
    ui::Button* createButton(const char* name, int x, int y, int width, int height);
    // The same button at index, a child of parent (the root frame when null).
    ui::Button* placeButton(int index, const char* name, ui::Widget* parent, const MenuBox& box);
    template <class Screen>
    void bindTap(ui::Widget* widget, Screen& screen, bool (Screen::*handler)(const Event&), int id);
    // Clears the quitting flag and creates the root drawer.
    void finishBuild();
    void registerListener();
    void unregisterListener();

    // The frame's part of update: the loader while it runs (false then: the
    // screen draws nothing else), the menu background, the animation player.
    bool updateLoaderAndBackground(float dt);
    // The same without a loader: the menu background and the animation
    // player, drawn and updated.
    void updateBackground();
    // The animation player alone, drawn and updated: a screen over the match.
    void updateAnimationPlayer();
    // Sets the exit flag once every animator is in FadeOut with its clip ended.
    void checkExit();
    // The same for the animators of the widgets shown (by their own and their
    // parent's flags): a hidden widget is not waited for.
    void checkShownExit();
    // The same for the animators that have a FadeOut clip: one without it
    // (a scroll list's bar) is not waited for.
    void checkFadingExit();
    // The leave protocol; false (and nothing done) while already quitting.
    // A sound below 0 plays none. The next screen is pushed at the back.
    bool leave(State* next, int sound);
    // Asks every animator for FadeOut when its current clip ends.
    void requestFadeOut();
    // Listener, root frame and drawer, the animation player's list, the
    // animators and painters.
    void teardown();

    // The title bar "Widget_title" (unless the screen names it otherwise)
    // across the top of parent (the root frame when null).
    ui::Panel* addTitleBar(int index, ui::Widget* parent = nullptr,
                           const char* name = "Widget_title");
    // The back button at the bottom left of parent (the root frame when
    // null), named "Widget_back" unless the screen names it otherwise, and
    // the screen's back widget; a tap calls handler with the button's index.
    template <class Screen>
    ui::Button* addBackButton(int index, Screen& screen, bool (Screen::*handler)(const Event&),
                              const char* name = "Widget_back", ui::Widget* parent = nullptr,
                              const MenuBox& box = kBackBox);
    // The OK button "Widget_ok" at the bottom right of parent (the root
    // frame when null); a tap calls handler with the button's index.
    template <class Screen>
    ui::Button* addOkButton(int index, Screen& screen, bool (Screen::*handler)(const Event&),
                            ui::Widget* parent = nullptr, const MenuBox& box = kOkBox);
    // The back button's animator (menu sheet, frames 33 and 34) with its
    // label, text 2.
    UIWidgetAnimator* initalizeBackButton(int index, const MenuClipSet& clips = menuclips::kButton);
    // The OK button's animator, the same button labelled with text 1.
    UIWidgetAnimator* initalizeOkButton(int index);
    // The title bar's animator (menu sheet, frame `frame`) with its heading
    // `text` centred at (x, 15) over the bar; no heading when text is below 0.
    UIWidgetAnimator* initalizeTitleBar(int index, int text, float x = -135.0f, int frame = 30);
    // A menu button's animator whose clips show the button at full size
    // with its label, `text` in `font` (none when text is below 0), white
    // and centred over its face.
    UIWidgetAnimator* initalizeLabelledButton(const MenuClipSet& clips, int index, int sprite,
                                              int frame1, int frame2, int frame3, float startTime,
                                              int font, int text);

    // The label of a wide menu button (the 233 by 80 face with a coloured
    // bar over it): `text` in `font` in every clip, from the button's centre
    // 98 points left and 29 down by each key's own scale (so that it follows
    // the button's swell), at its lower left, drawn after the bar; while
    // touched the face shows its pressed picture, frame 20.
    void addWideButtonLabel(UIWidgetAnimator* animator, int font, int text);

    // The tour's information panel at the bottom of the screen: a plate of
    // `sprite` (frames 14 and 15) naming the event, text `name`, and inside
    // its lower band a line that scrolls text `line` from right to left.
    void addInfoPanel(int panelIndex, int lineIndex, int sprite, int name, int line);

    // Every key of the clip at scale 1.
    static void showAtFullSize(CAnimation2D& clip);

    void setPainter(int index, ISelfPainter* painter);
    // Names the widget at index the screen's back control (below 0: none).
    // A screen says it rather than the widget's name: the pause menu's
    // options name their back row as they name every row.
    void setBackWidget(int index) { m_backWidget = index; }
    // The first of the widgets that is shown and takes touches, its parent
    // too: a screen whose dialog is open goes back through the dialog's
    // answer, and through its own back button otherwise.
    const ui::Widget* firstTakingTouches(std::initializer_list<int> indices) const;

    std::vector<ui::Widget*> m_widgets;
    std::vector<UIWidgetAnimator*> m_animators;
    std::vector<ISelfPainter*> m_painters;
    ui::Frame* m_root = nullptr;
    ui_drawer::DefaultDrawer* m_rootDrawer = nullptr;
    Loader m_loader;
    bool m_quitting = false;
    bool m_exit = false;
    // Escape quits the game here, as closing the window does (the main menu
    // and the title, the screens nothing lies behind).
    bool m_escapeQuits = false;

private:
    int m_backWidget = -1;

    // The teardown without emptying the animation player: only this
    // screen's animators leave its list.
    void release();

    bool m_listening = false;
};

// Plays a menu sound through the game's sound manager, when there is one.
void playMenuSound(int sound);
// Test hook: told of every menu sound asked for, with or without a manager.
inline void (*menuSoundObserver)(int sound) = nullptr;

template <class Screen>
ui::Button* MenuScreen::addBackButton(int index, Screen& screen,
                                      bool (Screen::*handler)(const Event&), const char* name,
                                      ui::Widget* parent, const MenuBox& box)
{
    ui::Button* back = placeButton(index, name, parent, box);
    bindTap(back, screen, handler, index);
    setBackWidget(index);
    return back;
}

template <class Screen>
ui::Button* MenuScreen::addOkButton(int index, Screen& screen,
                                    bool (Screen::*handler)(const Event&), ui::Widget* parent,
                                    const MenuBox& box)
{
    ui::Button* ok = placeButton(index, "Widget_ok", parent, box);
    bindTap(ok, screen, handler, index);
    return ok;
}

template <class Screen>
void MenuScreen::bindTap(ui::Widget* widget, Screen& screen, bool (Screen::*handler)(const Event&),
                         int id)
{
    widget->make_event(kEventTapRelease, screen, handler, id);
    widget->make_event(kEventDragRelease, screen, handler, id);
}
