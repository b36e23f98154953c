// The sign-in forms: the login form (user name and password) and the
// registration form (user name, password, e-mail, country, e-mail opt-in),
// their text fields opening the keyboard, and the registration checks that
// keep invalid input off the network.
#include "multiple_menu.h"

#include "screens/MenuClipEdit.h"
#include "ui/CAnimation2D.h"
#include "ui/Text.h"

#include <cstring>

namespace
{

constexpr int kGrey = 0x4C4C4C;
constexpr int kWhite = 0xFFFFFF;
constexpr int kBlack = 0x000000;
constexpr int kFieldFont = 47;
constexpr int kFieldChannel = 4;
constexpr int kCentred = 3;
constexpr int kLeftMiddle = 10;
constexpr int kFieldSprite = 9;
constexpr int kBoxOff = 71;
constexpr int kBoxOn = 72;
constexpr int kCountryButton = 13;
constexpr int kOptInBox = 14;
constexpr int kFlagBoard = 61;
constexpr int kLastFlagWidget = 82;
constexpr int kKeyboardPanel = 15;
// The widgets the flag board hides while it is open.
constexpr int kRegisterWidgets[] = {6, 1, 9, 7, 11, 14, 13};
constexpr float kInk[3] = {98.0f / 255.0f, 120.0f / 255.0f, 145.0f / 255.0f};

// The registration checks in the order they are made: the first failing one
// is reported.
constexpr int kNoCountry = 2001;
constexpr int kNoPassword = 47;
constexpr int kNoEmail = 2002;
constexpr int kBadEmail = 55;

// The two labels initButtonText gave channels 2 and 3 are drawn by those
// channels; the clips' own label channel draws nothing. A label placed
// away from the widget takes no picture along.
void drawLabelsOnTheirChannels(UIWidgetAnimator* animator, bool movesAway)
{
    menuclip::forEachClip(animator,
                          [&](int, CAnimation2D& clip)
                          {
                              const int first = static_cast<int>(clip.m_texts.size()) - 2;
                              for (auto& key : menuclip::ensureChannel(clip, 1).Keys)
                                  key->TextIndex = -1;
                              for (int i = 0; i < 2; ++i)
                                  for (auto& key : menuclip::ensureChannel(clip, 2 + i).Keys)
                                  {
                                      key->TextIndex = first + i;
                                      if (movesAway)
                                          key->AFrameIndex = -1;
                                  }
                          });
}

void setEntry(std::vector<std::pair<int, int>>& table, std::size_t index, std::pair<int, int> value)
{
    if (table.size() <= index)
        table.resize(index + 1, {-1, -1});
    table[index] = value;
}

} // namespace

// ---- Building ----

void multiple_menu::initialize_ONLINE_MP_LOGIN()
{
    initButton(7, 6, 217, 273, 106, 44, 38, 37, 38, 37, -1);
    initButtonText(6, 0, 0, 0, 0, 2, 3, 45, 45, 144, 144, kGrey, kWhite, kCentred, kCentred, -1,
                   -1);
    drawLabelsOnTheirChannels(GetAnimator(6), false);
    // The English label is short: the narrow button.
    if (Text::getInstance()->language == Text::ENGLISH)
        initButton(7, 5, 368, 273, 106, 44, 34, 33, 34, 33, -1);
    else
        initButton(7, 5, 353, 273, 106, 44, 38, 37, 38, 37, -1);
    initButtonText(5, 0, 0, 0, 0, 2, 3, 45, 45, 145, 145, kWhite, kWhite, kCentred, kCentred, -1,
                   -1);
    drawLabelsOnTheirChannels(GetAnimator(5), false);
    initButton(kFieldSprite, 7, 187, 85, 202, 30, 69, 69, 69, 69, -1);
    initButtonText(7, -270, 0, -272, -2, 2, 3, 45, 45, 141, 141, kGrey, kWhite, kLeftMiddle,
                   kLeftMiddle, -1, -1);
    drawLabelsOnTheirChannels(GetAnimator(7), true);
    initButton(kFieldSprite, 9, 187, 144, 202, 30, 69, 69, 69, 69, -1);
    initButtonText(9, -270, 0, -272, -2, 2, 3, 45, 45, 142, 142, kGrey, kWhite, kLeftMiddle,
                   kLeftMiddle, -1, -1);
    drawLabelsOnTheirChannels(GetAnimator(9), true);
    addFieldText(8, "Widget_Username_Text", 7, 3.0f, m_UserName);
    // The password is never shown on the login form.
    addFieldText(10, "Widget_Password_Text", 9, 3.0f, UTF16String());
    initKeyboard();
}

void multiple_menu::initialize_ONLINE_REGISTER_INPUT()
{
    initButton(kFieldSprite, 7, 10, 75, 202, 30, 69, 69, 69, 69, -1);
    initButtonText(7, -101, -30, -103, -32, 2, 3, 45, 45, 141, 141, kGrey, kWhite, kLeftMiddle,
                   kLeftMiddle, -1, -1);
    drawLabelsOnTheirChannels(GetAnimator(7), true);
    initButton(kFieldSprite, 9, 252, 75, 202, 30, 69, 69, 69, 69, -1);
    initButtonText(9, -101, -30, -103, -32, 2, 3, 45, 45, 142, 142, kGrey, kWhite, kLeftMiddle,
                   kLeftMiddle, -1, -1);
    drawLabelsOnTheirChannels(GetAnimator(9), true);
    initButton(kFieldSprite, 11, 10, 140, 372, 30, 70, 70, 70, 70, -1);
    initButtonText(11, -186, -30, -188, -32, 2, 3, 45, 45, 143, 143, kGrey, kWhite, kLeftMiddle,
                   kLeftMiddle, -1, -1);
    drawLabelsOnTheirChannels(GetAnimator(11), true);
    initButton(7, 6, 353, 273, 106, 44, 38, 37, 38, 37, -1);
    initButtonText(6, 0, 0, 0, 0, 2, 3, 45, 45, 144, 144, kWhite, kWhite, kCentred, kCentred, -1,
                   -1);
    drawLabelsOnTheirChannels(GetAnimator(6), false);
    const int flag = mpmenu::getCountry(m_Country);
    initButton(19, kCountryButton, 394, 130, 58, 40, flag, flag, flag, flag, -1);
    initButton(kFieldSprite, kOptInBox, 12, 238, 26, 24, kBoxOff, kBoxOff, kBoxOn, kBoxOn, -1);
    initButtonText(kOptInBox, 25, 0, -15, -71, 2, 3, 47, 47, 147, 148, kBlack, kBlack, kLeftMiddle,
                   24, 410, 360);
    drawLabelsOnTheirChannels(GetAnimator(kOptInBox), true);
    if (m_EmailOptIn)
        setOptInLook();
    addFieldText(8, "Widget_Username_Text", 7, 2.0f, m_UserName);
    addFieldText(10, "Widget_Password_Text", 9, 2.0f, maskPwd(m_Password));
    addFieldText(12, "Widget_Email_Text", 11, 2.0f, m_Email);
    // The flag board copies a channel of the keyboard's clips.
    initKeyboard();
    initFlagboard();
}

void multiple_menu::addFieldText(int id, const char* name, int field, float y,
                                 const UTF16String& value)
{
    addText(id, name, field, kFieldFont, kFieldChannel, 0.0f, y, kCentred);
    if (ui::Widget* text = GetWidget(id))
        text->m_pos = irr::core::position2d<irr::s32>(0, static_cast<irr::s32>(y));
    menuclip::forEachClip(GetAnimator(field),
                          [](int, CAnimation2D& clip)
                          {
                              for (auto& key : menuclip::ensureChannel(clip, kFieldChannel).Keys)
                              {
                                  key->ColorR = kInk[0];
                                  key->ColorG = kInk[1];
                                  key->ColorB = kInk[2];
                              }
                          });
    setText(id, value);
}

void multiple_menu::setOptInLook()
{
    const int frame = m_EmailOptIn ? kBoxOn : kBoxOff;
    menuclip::forEachClip(GetAnimator(kOptInBox),
                          [&](int, CAnimation2D& clip)
                          {
                              for (std::size_t i = 0; i < 4; ++i)
                                  setEntry(clip.m_frames, i, {kFieldSprite, frame});
                          });
}

void multiple_menu::setCountryLook(int country)
{
    menuclip::forEachClip(GetAnimator(kCountryButton),
                          [&](int state, CAnimation2D& clip)
                          {
                              const bool pressed = state == UIWidgetAnimator::TouchIn ||
                                                   state == UIWidgetAnimator::TouchOut;
                              for (std::size_t i = 0; i < (pressed ? 4u : 2u); ++i)
                                  setEntry(clip.m_frames, i, {19, country});
                          });
}

// ---- Handlers ----

bool multiple_menu::HandleEvent_LoginInput(int id)
{
    switch (id)
    {
    case 5:
        playMenuSound(kSoundConfirm);
        SetOnlineState(ONLINE_LOGIN, __LINE__);
        return true;
    case 6:
        playMenuSound(kSoundConfirm);
        m_Password.clear();
        SetOnlineState(ONLINE_REGISTER_INPUT, __LINE__);
        return true;
    case 1:
        playMenuSound(kSoundBack);
        SetOnlineState(ONLINE_MENU_UI, __LINE__);
        return true;
    case 7:
        playMenuSound(kSoundConfirm);
        openKeyboard(1);
        return false;
    case 9:
        playMenuSound(kSoundConfirm);
        openKeyboard(2);
        return false;
    default:
        return false;
    }
}

int multiple_menu::registrationError() const
{
    if (std::strcmp(m_Country, "--") == 0)
        return kNoCountry;
    if (m_Password.empty())
        return kNoPassword;
    if (m_Email.empty())
        return kNoEmail;
    if (checkEmailFormat(m_Email) != 0)
        return kBadEmail;
    return -1;
}

bool multiple_menu::HandleEvent_RegisterInput(int id)
{
    switch (id)
    {
    case 1:
        m_UserName.clear();
        m_Password.clear();
        m_Email.clear();
        m_EmailOptIn = false;
        std::strcpy(m_Country, "--");
        SetOnlineState(ONLINE_MP_LOGIN, __LINE__);
        return true;
    case 6:
    {
        const int error = registrationError();
        if (error != -1)
        {
            m_ErrorCode = error;
            SetOnlineState(ONLINE_ERROR_UI, __LINE__);
        }
        else
            SetOnlineState(ONLINE_REGISTER, __LINE__);
        return true;
    }
    case 7:
        openKeyboard(1);
        return false;
    case 9:
        openKeyboard(2);
        return false;
    case 11:
        openKeyboard(3);
        return false;
    case kCountryButton:
        for (int hidden : kRegisterWidgets)
            if (ui::Widget* widget = GetWidget(hidden))
            {
                widget->m_visible = false;
                widget->m_enabled = false;
            }
        if (ui::Widget* keyboard = GetWidget(kKeyboardPanel))
        {
            keyboard->m_visible = false;
            keyboard->m_enabled = false;
        }
        if (ui::Widget* board = GetWidget(kFlagBoard))
        {
            board->m_visible = true;
            board->m_enabled = true;
        }
        for (int shown = kFlagBoard; shown <= kLastFlagWidget; ++shown)
            if (UIWidgetAnimator* animator = GetAnimator(shown))
                animator->ChangeState(UIWidgetAnimator::FadeIn);
        return false;
    case kOptInBox:
        m_EmailOptIn = !m_EmailOptIn;
        setOptInLook();
        return false;
    default:
        return false;
    }
}
