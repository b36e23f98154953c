// The sign-in forms' on-screen keyboard: 40 character keys, space, backspace,
// enter and the case key on a panel that the forms open for a text field,
// the line being typed with its password mask, and the two text checks.
#include "multiple_menu.h"
#include "ui/SheetIds.h"

#include "base/GameClock.h"
#include "base/StateMachine.h"
#include "screens/DesktopKeys.h"
#include "screens/input_name.h"
#include "ui/CAnimation2D.h"
#include "ui/DynamicText.h"
#include "ui/MenuClipEdit.h"
#include "ui/Painters.h"
#include "ui/Panel.h"
#include "ui/Text.h"

#include <cstdint>
#include <cstdio>

namespace
{

constexpr const char* kTable = "STR_Menu_FULL";
constexpr int kPanel = 15;
constexpr int kFirstKey = 16;
constexpr int kKeys = input_name::kKeys;
// The panel's keys lie around this point, 5 pixels higher than the name
// entry's.
constexpr int kKeyboardCentreX = 224;
constexpr int kKeyboardCentreY = 144;
constexpr int kSpace = 56;
constexpr int kBackSpace = 57;
constexpr int kEnter = 58;
constexpr int kCaps = 59;
constexpr int kLine = multiple_menu::kPasswordLine;
constexpr int kLineChannel = 45;
constexpr int kPlacedPainters = 45;
constexpr int kLowerLabels = 360;
constexpr int kUpperLabels = 320;
constexpr int kNameLimit = 16;
constexpr int kEmailLimit = 33;
constexpr irr::u32 kMaskDelayMs = 1000;
// The form widgets the keyboard hides and brings back, those that exist.
constexpr int kFormWidgets[] = {5, 6, 0, 1, 9, 7, 11, 14, 13};
// The label colour: 44, 62, 88 of 255.
constexpr float kInk[3] = {44.0f / 255.0f, 62.0f / 255.0f, 88.0f / 255.0f};
constexpr int kCentred = 3;

struct SpecialKey
{
    int id;
    const char* name;
    int x, y, width;
    int f0, f1, f2;
    // The panel's channel that places the key, and where.
    int channel;
    int h, f;
};
constexpr SpecialKey kSpecialKeys[] = {
    {kSpace, "Widget_Space", 142, 248, 144, 9, 8, 9, 41, -28, 104},
    {kBackSpace, "Widget_BackSpace", 377, 211, 54, 7, 6, 7, 42, 163, 67},
    {kEnter, "Widget_Enter", 289, 248, 54, 3, 2, 3, 43, 75, 104},
    {kCaps, "Widget_CAP", 52, 211, 54, 5, 4, 5, 44, -161, 67},
};

bool touchState(int state)
{
    return state >= UIWidgetAnimator::Touch && state <= UIWidgetAnimator::TouchOut;
}

void inkAndPlace(Anim2DChanle& channel, float x, float y)
{
    for (auto& key : channel.Keys)
    {
        key->X = x;
        key->Y = y;
        key->ColorR = kInk[0];
        key->ColorG = kInk[1];
        key->ColorB = kInk[2];
    }
}

void setKeyTexts(CAnimation2D& clip, int text)
{
    clip.m_texts = {{font::kMidBlue, text}, {font::kBigBlue, text}};
}

} // namespace

const irr::u8* const multiple_menu::m_KeyMap = input_name::m_KeyMap;

void multiple_menu::listDesktopKeys(platform::MenuKeys& keys) const
{
    // The player selection runs on the menu's own machine, over this screen.
    if (m_SubMachine != nullptr && m_SubMachine->getCurrentState() != nullptr)
    {
        m_SubMachine->getCurrentState()->listDesktopKeys(keys);
        return;
    }
    if (m_IsQuitting)
        return;
    desktopkeys::addBack(keys, backButton());
    desktopkeys::addKeyboard(keys, *this, {kFirstKey, kSpace, kBackSpace, kEnter, kCaps, m_CapsOn});
}

UTF16String multiple_menu::maskPwd(const UTF16String& text)
{
    return UTF16String(text.size(), u'-');
}

int multiple_menu::checkEmailFormat(const UTF16String& text)
{
    if (text.empty())
        return 1;
    const long length = static_cast<long>(text.size());
    const std::size_t at = text.rfind(u'@');
    const std::size_t dot = text.rfind(u'.');
    const long a = at == UTF16String::npos ? -1 : static_cast<long>(at);
    const long d = dot == UTF16String::npos ? -1 : static_cast<long>(dot);
    return a > 0 && d > a + 1 && d < length - 1 ? 0 : 1;
}

void multiple_menu::buildKey(int id, int channel, int h, int f, int f0, int f1, int f2, int label)
{
    UIWidgetAnimator* animator = buildAnimator(menuclips::kKey, id, sheet::kKeyboard, f0, f1, f2);
    menuclip::forEachClip(animator,
                          [&](int state, CAnimation2D& clip)
                          {
                              // The face is the key's second picture, under the
                              // label in every state; a touch raises the bubble
                              // and the enlarged label above the key.
                              for (auto& key : menuclip::ensureChannel(clip, 0).Keys)
                                  key->AFrameIndex = label >= 0 ? 1 : 0;
                              Anim2DChanle& labelChannel = menuclip::ensureChannel(clip, 1);
                              inkAndPlace(labelChannel, 0.0f, 0.0f);
                              labelChannel.AnchorFlags = kCentred;
                              if (touchState(state))
                              {
                                  Anim2DChanle& bubble = menuclip::ensureChannel(clip, 2);
                                  for (auto& key : bubble.Keys)
                                      key->AFrameIndex = label >= 0 ? 2 : 1;
                                  if (label >= 0)
                                      for (auto& key : bubble.Keys)
                                          key->Y = -35.0f;
                                  Anim2DChanle& popUp = menuclip::ensureChannel(clip, 3);
                                  inkAndPlace(popUp, 0.0f, -35.0f);
                                  popUp.AnchorFlags = kCentred;
                              }
                              else
                                  for (auto& key : menuclip::ensureChannel(clip, 2).Keys)
                                      key->AFrameIndex = -1;
                              if (label >= 0)
                                  setKeyTexts(clip, label);
                              else
                                  clip.m_texts.clear();
                          });
    // The panel's clip places the key: the key moves and fades with it.
    animator->m_useLocalMatrix = 1;
    auto* painter = new UI_WidgetAnimator_SetLocalMat_Painter;
    painter->m_animator = animator;
    setPainter(id, painter);
    menuclip::forEachClip(GetAnimator(kPanel),
                          [&](int, CAnimation2D& clip)
                          {
                              clip.m_painters.push_back(painter);
                              clip.SetChildChanleLocation(channel, static_cast<float>(h),
                                                          static_cast<float>(f));
                          });
}

void multiple_menu::initKeyboard()
{
    // A form built anew has no field open: a keyboard left open by a change
    // of screen edits nothing on the next one.
    m_CapsOn = false;
    m_InputField = 0;
    pwdPressTimer = -1;
    if (m_root == nullptr)
        return;
    auto* panel = new ui::Panel("Widget_KeyBoard", {23, 55}, {434, 211});
    AddWidget(kPanel, panel);
    m_root->addChild(panel);
    UIWidgetAnimator* board =
        buildAnimator(menuclips::kKeyboard, kPanel, sheet::kKeyboard, 0, 0, 0);
    // Channel n + 1 draws painter n: a copy of channel 1 for every placed
    // key and the line.
    menuclip::forEachClip(board,
                          [](int, CAnimation2D& clip)
                          {
                              Anim2DChanle& placing = menuclip::ensureChannel(clip, 1);
                              for (auto& key : placing.Keys)
                                  key->ISelfPainterIndex = 0;
                              menuclip::appendPainterCopies(clip, placing, kPlacedPainters - 1);
                          });

    for (int k = 0; k < kKeys; ++k)
    {
        // The name entry's key places, around this panel's centre.
        const input_name::KeyPlace place = input_name::keyPlace(k);
        const int x = kKeyboardCentreX + place.offsetX;
        const int y = kKeyboardCentreY + place.offsetY;
        char name[24];
        std::snprintf(name, sizeof name, "Widget_NumKey_%c", place.character);
        ui::Button* key = createButton(name, x, y, 34, 34);
        AddWidget(kFirstKey + k, key);
        panel->addChild(key);
        bindTap(key, *this, &multiple_menu::_m_keypress, kFirstKey + k);
        buildKey(kFirstKey + k, k + 1, place.offsetX, place.offsetY, -1, 10, 12, kLowerLabels + k);
    }
    for (const SpecialKey& special : kSpecialKeys)
    {
        ui::Button* key = createButton(special.name, special.x, special.y, special.width, 34);
        AddWidget(special.id, key);
        panel->addChild(key);
        bindTap(key, *this, &multiple_menu::_m_keypress, special.id);
        buildKey(special.id, special.channel, special.h, special.f, special.f0, special.f1,
                 special.f2, -1);
    }

    addText(kLine, "Widget_Text", kPanel, font::kSmallBlue, kLineChannel, 0.0f, -98.0f, kCentred);
    if (ui::Widget* line = GetWidget(kLine))
        line->m_pos = irr::core::position2d<irr::s32>(-190, -44);
    menuclip::forEachClip(
        board, [](int, CAnimation2D& clip)
        { inkAndPlace(menuclip::ensureChannel(clip, kLineChannel), 0.0f, -98.0f); });
    panel->m_visible = false;
    panel->m_enabled = false;
}

void multiple_menu::openKeyboard(int field)
{
    m_InputField = field;
    pwdPressTimer = -1;
    for (int id : kFormWidgets)
        if (ui::Widget* widget = GetWidget(id))
        {
            widget->m_visible = false;
            widget->m_enabled = false;
        }
    if (ui::Widget* panel = GetWidget(kPanel))
    {
        panel->m_visible = true;
        panel->m_enabled = true;
    }
    for (int id = kPanel; id <= kLine; ++id)
        if (UIWidgetAnimator* animator = GetAnimator(id))
            animator->ChangeState(UIWidgetAnimator::FadeIn);
    showEditedLine(false);
}

UTF16String* multiple_menu::editedValue()
{
    switch (m_InputField)
    {
    case 1:
        return &m_UserName;
    case 2:
        return &m_Password;
    case 3:
        return &m_Email;
    default:
        return nullptr;
    }
}

// The line is drawn from the field's own text after every key, so what the
// keyboard shows is what the form keeps and sends; a line edited beside the
// field could carry characters the field never got, or the other way round.
void multiple_menu::showEditedLine(bool revealLast)
{
    const UTF16String* value = editedValue();
    if (value == nullptr)
        return;
    if (m_InputField != 2)
    {
        setText(kLine, *value);
        return;
    }
    UTF16String shown = maskPwd(*value);
    if (revealLast && !value->empty())
        shown.back() = value->back();
    setText(kLine, shown);
}

void multiple_menu::showFieldTexts()
{
    setText(8, m_UserName);
    setText(10, maskPwd(m_Password));
    setText(12, m_Email);
}

void multiple_menu::showFormWidgets()
{
    for (int id : kFormWidgets)
        if (ui::Widget* widget = GetWidget(id))
        {
            widget->m_visible = true;
            widget->m_enabled = true;
            if (UIWidgetAnimator* animator = GetAnimator(id))
                animator->ChangeState(UIWidgetAnimator::FadeIn);
        }
}

void multiple_menu::Str_InputHandle(const UTF16String& text)
{
    if (UTF16String* value = editedValue())
        *value = text;
    m_InputField = 0;
    showFieldTexts();
    showFormWidgets();
    if (ui::Widget* panel = GetWidget(kPanel))
        panel->m_enabled = false;
    for (int id = kPanel; id <= kLine; ++id)
        if (UIWidgetAnimator* animator = GetAnimator(id))
            animator->ChangeState(UIWidgetAnimator::FadeOut);
}

bool multiple_menu::_m_keypress(const Event& event)
{
    const int id = event.handlerId;
    // A key of a keyboard that is closing edits no field.
    UTF16String* value = editedValue();
    if (value == nullptr)
        return true;
    const bool password = m_InputField == 2;
    playMenuSound(kSoundSelect);
    const std::size_t limit = m_InputField == 3 ? kEmailLimit : kNameLimit;
    bool typed = false;
    if (id == kBackSpace)
    {
        if (!value->empty())
            value->pop_back();
    }
    else if (id == kSpace)
    {
        if (value->size() < limit)
        {
            value->push_back(u' ');
            typed = true;
        }
    }
    else if (id == kCaps)
    {
        m_CapsOn = !m_CapsOn;
        const int base = m_CapsOn ? kUpperLabels : kLowerLabels;
        for (int k = 0; k < kKeys; ++k)
            menuclip::forEachClip(GetAnimator(kFirstKey + k),
                                  [&](int, CAnimation2D& clip) { setKeyTexts(clip, base + k); });
    }
    else if (id == kEnter)
    {
        pwdPressTimer = -1;
        const UTF16String entered = *value;
        Str_InputHandle(entered);
        return true;
    }
    else if (id >= kFirstKey && id < kFirstKey + kKeys && value->size() < limit)
    {
        *value += Text::getInstance()->getText(kTable, id + (m_CapsOn ? 304 : 344));
        if (value->size() > limit)
            value->resize(limit);
        typed = true;
    }
    // The password's last character shows for a moment, then the mask.
    if (password)
        pwdPressTimer =
            typed ? static_cast<long long>(gameClock().getRealTime() + kMaskDelayMs) : -1;
    showEditedLine(password && typed);
    return true;
}

void multiple_menu::maskTimerStep()
{
    if (pwdPressTimer == -1)
        return;
    // The clock wraps after 49 days: the deadline is compared by difference.
    const auto late =
        static_cast<std::int32_t>(gameClock().getRealTime() - static_cast<irr::u32>(pwdPressTimer));
    if (late < 0)
        return;
    pwdPressTimer = -1;
    // Only the password's line is masked: a deadline left from an earlier
    // keyboard never overwrites another field's line.
    if (m_InputField == 2)
        showEditedLine(false);
}
