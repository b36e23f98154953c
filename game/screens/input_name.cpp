/*
 * Builds an on-screen keyboard, edits a profile name with it and writes the name to the save.
 * initializeUI creates the buttons and gives each key and the text box a painter on the keyboard's
 * clips, where painters have to be added in the order of their channels. Taps then reach
 * _m_keypress, which rewrites the text box, or _m_quit, which saves the name and pushes the next
 * screen. The name lives in the text box itself, and InputUsage decides the title, the save
 * operation and the screen that follows. A blank name holds the screen for a while, until update
 * starts the leave.
 */
#include "input_name.h"

#include "DesktopKeys.h"
#include "ProfileFlow.h"
#include "profile.h"
#include "select_profile.h"
#include "splash.h"
#include "ui/MenuClipEdit.h"
#include "ui/SheetIds.h"

#include "base/GameClock.h"
#include "save/record.h"
#include "ui/Anim2DData.h"
#include "ui/CAnimation2D.h"
#include "ui/DynamicText.h"
#include "ui/Painters.h"
#include "ui/Panel.h"
#include "ui/Text.h"
#include "ui/UIAnimator.h"

#include <algorithm>
#include <cstdio>

namespace
{

constexpr int kTitleText = 432;
constexpr int kFirstProfileTitleText = 231;
constexpr int kDefaultNameText = 157;
constexpr const char* kMenuTable = "STR_Menu_FULL";
// The label colour: 44, 62, 88 of 255.
constexpr float kLabelRed = 0.17255f;
constexpr float kLabelGreen = 0.24314f;
constexpr float kLabelBlue = 0.34510f;
// Keyboard channels: 1 + painter index; the text box draws painter 44.
constexpr int kTextChannel = 45;
// 40 character keys, 4 special keys and the text box. Adding a key means changing this count,
// kTextChannel and the special keys' channels together.
constexpr int kPlacedPainters = 45;

// x, y and width are the touch rectangle, while h and f place the drawn key on the keyboard's
// clip, so both have to move together. For the backspace 163 + 241 = 404 is the middle of its
// rectangle, 377 + 54 / 2, and 67 + 149 = 216 is its y.
struct SpecialKey
{
    input_name::InputNameWidget slot;
    const char* name;
    int x, y, width;
    int normal, pressed;
    int channel;
    float h, f;
};
// In the order they are built.
constexpr SpecialKey kSpecialKeys[] = {
    {input_name::Widget_Space, "Widget_Space", 142, 253, 144, 9, 8, 41, -28.0f, 104.0f},
    {input_name::Widget_BackSpace, "Widget_BackSpace", 377, 216, 54, 7, 6, 42, 163.0f, 67.0f},
    {input_name::Widget_Enter, "Widget_Enter", 289, 253, 54, 3, 2, 43, 75.0f, 104.0f},
    {input_name::Widget_CAP, "Widget_CAP", 52, 216, 54, 5, 4, 44, -161.0f, 67.0f},
};

// Colours every key frame, so that the tint holds through the whole animation. A clip without the
// wanted channel gives null here and is left alone.
void tint(Anim2DChanle* channel)
{
    if (channel == nullptr)
        return;
    for (auto& key : channel->Keys)
    {
        key->ColorR = kLabelRed;
        key->ColorG = kLabelGreen;
        key->ColorB = kLabelBlue;
    }
}

// The states in which buildKeyAnimator raises a character key's bubble; in the others the label
// stays on the face.
bool touched(int state)
{
    return state == UIWidgetAnimator::Touch || state == UIWidgetAnimator::TouchIn ||
           state == UIWidgetAnimator::TouchOut;
}

// An empty name is blank too, since all_of is true over no characters; OK on an untouched box
// therefore takes the default name.
bool blank(const UTF16String& name)
{
    return std::all_of(name.begin(), name.end(), [](irr::u16 unit) { return unit == u' '; });
}

} // namespace

// Counts the map's characters until it reaches the key's number; the 0xFF that ends a row takes no
// number. Key 33, 'z', is row 3, column 0: its offsets are -190 + 77 = -113 and -44 + 111 = 67,
// its touch corner 111, 216. A number outside 0 to 39 gives the default place, all zeros.
input_name::KeyPlace input_name::keyPlace(int key)
{
    KeyPlace place;
    int found = 0;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
        {
            const irr::u8 character = m_KeyMap[row * kColumns + column];
            if (character == 0xFF)
                break;
            if (found++ != key)
                continue;
            place.row = row;
            place.column = column;
            // Keys stand 38 apart across and 37 down. The last row's shift of 77 leaves room for
            // the case key, which ends at 52 + 54 = 106, before 'z' begins at 111.
            place.offsetX = -190 + 38 * column + (row == 3 ? 77 : 0);
            place.offsetY = -44 + 37 * row;
            place.x = 224 + place.offsetX;
            place.y = 149 + place.offsetY;
            place.character = static_cast<char>(character);
            return place;
        }
    return place;
}

input_name::input_name() : MenuScreen("input_name", Widget_count) {}

void input_name::focus()
{
    initializeUI();
    registerListener();
}

// Returns a reference, so the case of no text box needs a string that outlives the call: the
// static empty one.
const UTF16String& input_name::text() const
{
    static const UTF16String kNone;
    const auto* box = static_cast<const ui::DynamicText*>(GetWidget(Widget_Text));
    return box != nullptr ? box->m_text : kNone;
}

void input_name::setText(const UTF16String& text)
{
    if (auto* box = static_cast<ui::DynamicText*>(GetWidget(Widget_Text)))
        box->m_text = text;
}

// The order matters. The keyboard's animator comes before the keys, because buildKeyAnimator
// fetches it through Widget_Board and appends to its clips. Character keys, special keys and text
// box then follow in that order, which makes them painters 0 to 39, 40 to 43 and 44.
void input_name::initializeUI()
{
    int layout[3];
    readMainMenuLayout(layout);
    ui::Frame* root = createRootFrame(layout[2]);

    addTitleBar(Widget_title);
    auto* board = new ui::Panel("Widget_Board", {23, 60}, {434, 211});
    AddWidget(Widget_Board, board);
    root->addChild(board);
    // The first profile of a first start cannot be backed out of, so there is no back button; its
    // set-up further down is skipped by the same test.
    if (InputUsage != 2)
    {
        addBackButton(Widget_back, *this, &input_name::_m_quit);
    }
    addOkButton(Widget_ok, *this, &input_name::_m_quit);

    // The keyboard's clips place and tint every key: channel n + 1 draws
    // painter n, a copy of channel 1 for each of the 45 placed painters.
    UIWidgetAnimator* keyboard =
        buildAnimator(menuclips::kKeyboard, Widget_Board, sheet::kKeyboard, 0, 0, 0);
    menuclip::forEachClip(keyboard,
                          [](int, CAnimation2D& clip)
                          {
                              if (Anim2DChanle* placing = menuclip::childChannel(&clip, 1))
                                  menuclip::appendPainterCopies(clip, *placing,
                                                                kPlacedPainters - 1);
                          });

    for (int key = 0; key < kKeys; ++key)
    {
        const KeyPlace place = keyPlace(key);
        const int slot = Widget_FirstKey + key;
        char name[24];
        std::snprintf(name, sizeof(name), "Widget_NumKey_%c", place.character);
        ui::Button* button = createButton(name, place.x, place.y, 34, 34);
        AddWidget(slot, button);
        board->addChild(button);
        // The slot comes back as the event's handlerId, from which _m_keypress works out the key:
        // slot 15 is key 15 - 4 = 11, 'q'.
        bindTap(button, *this, &input_name::_m_keypress, slot);
        buildKeyAnimator(slot, key + 1, static_cast<float>(place.offsetX),
                         static_cast<float>(place.offsetY), -1, 10, 12, key);
    }
    for (const SpecialKey& special : kSpecialKeys)
    {
        ui::Button* button = createButton(special.name, special.x, special.y, special.width, 34);
        AddWidget(special.slot, button);
        board->addChild(button);
        // Enter is bound under the OK button's id, because _m_quit takes any other id as a wish to
        // go back.
        if (special.slot == Widget_Enter)
            bindTap(button, *this, &input_name::_m_quit, Widget_ok);
        else
            bindTap(button, *this, &input_name::_m_keypress, special.slot);
        buildKeyAnimator(special.slot, special.channel, special.h, special.f, special.normal,
                         special.pressed, special.normal, -1);
    }

    auto* box = new ui::DynamicText("Widget_Text", {-190, -44});
    AddWidget(Widget_Text, box);
    board->addChild(box);
    auto* boxPainter = new DynamicTextPainter;
    boxPainter->m_font = font::kBigBlue;
    boxPainter->m_widget = box;
    setPainter(Widget_Text, boxPainter);
    menuclip::forEachClip(keyboard,
                          [boxPainter](int, CAnimation2D& clip)
                          {
                              tint(menuclip::childChannel(&clip, kTextChannel));
                              // Pushed after the 44 keys, so that it lands at the index
                              // kTextChannel draws. Pushed earlier, it would shift the painters of
                              // the keys behind it by one.
                              clip.m_painters.push_back(boxPainter);
                              clip.SetChildChanleLocation(kTextChannel, 0.0f, -98.0f);
                          });
    // Each visit starts with an empty box, a rename too: the old name is not put up for editing.
    box->m_text.clear();

    if (InputUsage != 2)
        initalizeBackButton(Widget_back);
    initalizeOkButton(Widget_ok);
    initalizeTitleBar(Widget_title, InputUsage == 2 ? kFirstProfileTitleText : kTitleText, -140.0f);
    m_pausing = false;
    finishBuild();
}

// key: the character key 0 to 39, or -1 for a special key.
void input_name::buildKeyAnimator(int slot, int keyboardChannel, float h, float f, int frame1,
                                  int frame2, int frame3, int key)
{
    UIWidgetAnimator* animator =
        buildAnimator(menuclips::kKey, slot, sheet::kKeyboard, frame1, frame2, frame3);
    // Only character keys get a label and a bubble; a special key shows just the sheet frames its
    // caller chose.
    if (key >= 0)
    {
        const int label = labelText(key, IsUpCap);
        menuclip::forEachClip(animator,
                              [label](int state, CAnimation2D& clip)
                              {
                                  // The face is the key's second picture: it
                                  // stays under the label in every state, and
                                  // a touch raises the bubble above the key.
                                  if (Anim2DChanle* face = menuclip::childChannel(&clip, 0))
                                      for (auto& k : face->Keys)
                                          k->AFrameIndex = 1;
                                  if (touched(state))
                                  {
                                      tint(menuclip::childChannel(&clip, 3));
                                      tint(menuclip::childChannel(&clip, 2));
                                      for (int channel : {2, 3})
                                          clip.SetChildChanleLocation(channel, 0.0f, -35.0f);
                                      if (Anim2DChanle* bubble = menuclip::childChannel(&clip, 2))
                                          for (auto& k : bubble->Keys)
                                              k->AFrameIndex = 2;
                                  }
                                  else
                                  {
                                      tint(menuclip::childChannel(&clip, 1));
                                      if (Anim2DChanle* overlay = menuclip::childChannel(&clip, 2))
                                          for (auto& k : overlay->Keys)
                                              k->AFrameIndex = -1;
                                  }
                                  // One label in two fonts. relabelKeys replaces the pair by
                                  // index, so the order here and there has to agree.
                                  clip.m_texts = {{font::kMidBlue, label}, {font::kBigBlue, label}};
                              });
    }
    // The keyboard's clip places the key: the key moves and fades with it.
    auto* painter = new UI_WidgetAnimator_SetLocalMat_Painter;
    painter->m_animator = animator;
    animator->m_useLocalMatrix = 1;
    setPainter(slot, painter);
    menuclip::forEachClip(GetAnimator(Widget_Board),
                          [painter, keyboardChannel, h, f](int, CAnimation2D& clip)
                          {
                              // The painter's index is the number of painters pushed before it,
                              // and it has to be one less than keyboardChannel. The space bar
                              // follows 40 character keys, so it is painter 40 on channel 41.
                              clip.m_painters.push_back(painter);
                              clip.SetChildChanleLocation(keyboardChannel, h, f);
                          });
}

// Swaps the texts inside the existing clips, so the animators, their painters and their places
// stay as built. Key 11 shows text 320 + 11 = 331 in upper case and 360 + 11 = 371 in lower case.
void input_name::relabelKeys()
{
    for (int key = 0; key < kKeys; ++key)
    {
        const int label = labelText(key, IsUpCap);
        menuclip::forEachClip(GetAnimator(Widget_FirstKey + key),
                              [label](int, CAnimation2D& clip)
                              {
                                  if (clip.m_texts.size() < 2)
                                      clip.m_texts.resize(2);
                                  clip.m_texts[0] = {font::kMidBlue, label};
                                  clip.m_texts[1] = {font::kBigBlue, label};
                              });
    }
}

void input_name::update(float)
{
    profileflow::drawFrame();
    // The default name has been shown long enough. _m_quit has already saved it and pushed the
    // next screen, so only the fade is left to start.
    if (m_pausing && gameClock().getRealTime() - m_pauseStart > kPauseMs)
    {
        m_pausing = false;
        startLeave();
    }
    checkExit();
}

void input_name::listDesktopKeys(platform::MenuKeys& keys) const
{
    MenuScreen::listDesktopKeys(keys);
    if (!m_quitting)
        desktopkeys::addKeyboard(
            keys, *this,
            {Widget_FirstKey, Widget_Space, Widget_BackSpace, Widget_Enter, Widget_CAP, IsUpCap});
}

void input_name::lose_focus()
{
    teardown();
}

// Works on a copy of the text and writes it back at the end for every key; the case key writes it
// back unchanged.
bool input_name::_m_keypress(const Event& event)
{
    UTF16String typed = text();
    profileflow::sound(kSoundSelect);
    const int id = event.handlerId;
    if (id == Widget_BackSpace)
    {
        // pop_back on an empty string is undefined, so a backspace in an empty box only makes its
        // sound.
        if (!typed.empty())
            typed.pop_back();
    }
    else if (id == Widget_Space)
    {
        // The length is tested before adding: with 7 characters one more goes in, with 8 none
        // does.
        if (typed.size() <= kMaxLengthBeforeAdd)
            typed += static_cast<irr::u16>(m_KeyMap[44]);
    }
    else if (id == Widget_CAP)
    {
        IsUpCap = !IsUpCap;
        relabelKeys();
    }
    else if (id >= Widget_FirstKey && id < Widget_FirstKey + kKeys)
    {
        // What is typed is the key's label from the menu table, not its character in the key map,
        // so the name matches what the key shows in the current case.
        if (typed.size() <= kMaxLengthBeforeAdd)
            typed +=
                Text::getInstance()->getText(kMenuTable, labelText(id - Widget_FirstKey, IsUpCap));
    }
    setText(typed);
    return true;
}

// m_quitting makes _m_quit ignore further taps during the fade and takes the keyboard out of
// listDesktopKeys.
void input_name::startLeave()
{
    m_quitting = true;
    requestFadeOut();
}

// Serves the back button, OK and the enter key. Back pushes the profile screen and saves nothing;
// the other two save the name and choose the next screen by InputUsage.
bool input_name::_m_quit(const Event& event)
{
    // A second OK during the fade or the pause would save again and push another screen.
    if (m_quitting || m_pausing)
        return true;
    if (event.handlerId != Widget_ok)
    {
        profileflow::sound(kSoundBack);
        profileflow::push(m_owner, new profile());
        startLeave();
        return true;
    }
    profileflow::sound(kSoundConfirm);
    UTF16String name = text();
    // The player gets to see the default name before the screen goes. The save and the push below
    // still happen at once; only startLeave waits, and the disabled widgets keep the shown name
    // from being edited meanwhile.
    if (blank(name))
    {
        for (ui::Widget* widget : m_widgets)
            if (widget != nullptr)
                widget->m_enabled = false;
        m_pausing = true;
        m_pauseStart = gameClock().getRealTime();
        name = Text::getInstance()->getText(kMenuTable, kDefaultNameText);
        setText(name);
    }
    const std::basic_string<unsigned short> stored(name.begin(), name.end());
    record& save = record::getInstance();
    State* next = nullptr;
    if (InputUsage == 1)
    {
        const int slot = select_profile::curSelectedID;
        // A selection outside the save's slots renames nothing, and the profile list opens all the
        // same.
        if (slot >= 0 && slot < record::MAX_USER_NUM)
            profileflow::logRefused(save.editProfile(slot, stored.c_str()), "rename the profile",
                                    slot);
        next = new select_profile();
    }
    else
    {
        // A refused save is logged and does not hold the player here: the next screen is pushed
        // either way.
        profileflow::logRefused(save.createProfile(stored.c_str()), "create a profile");
        if (InputUsage == 2)
            next = new splash();
        else
            next = new profile();
    }
    profileflow::push(m_owner, next);
    // With the default name on show, update calls startLeave once kPauseMs has passed.
    if (!m_pausing)
        startLeave();
    return true;
}
