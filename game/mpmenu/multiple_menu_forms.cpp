// The sign-in forms: the login form (user name and password) and the
// registration form (user name, password, e-mail, country, e-mail opt-in),
// their text fields opening the keyboard, and the registration checks that
// keep invalid input off the network.
#include "multiple_menu.h"

#include "net/wire/OnlineErrors.h"
#include "ui/CAnimation2D.h"
#include "ui/MenuClipEdit.h"
#include "ui/Text.h"
#include "ui/TextIds.h"

#include <cstring>

namespace
{

namespace text = textids::multiplayer;
using namespace mpmenu;

constexpr int kFieldChannel = 4;
constexpr int kBoxOff = 71;
constexpr int kBoxOn = 72;
constexpr int kSignUpButton = 6;
constexpr int kLogInButton = 5;
constexpr int kNameField = 7;
constexpr int kNameText = 8;
constexpr int kPasswordField = 9;
constexpr int kPasswordText = 10;
constexpr int kEmailField = 11;
constexpr int kEmailText = 12;
constexpr int kCountryButton = 13;
constexpr int kOptInBox = 14;
constexpr int kFlagBoard = 61;
constexpr int kLastFlagWidget = 82;
constexpr int kKeyboardPanel = 15;
// The widgets the flag board hides while it is open.
constexpr int kRegisterWidgets[] = {6, 1, 9, 7, 11, 14, 13};
constexpr float kInk[3] = {44.0f / 255.0f, 62.0f / 255.0f, 88.0f / 255.0f};

// A widget of a form: the button, its two texts (idle and pressed) and
// whether the texts sit away from the button, taking no picture along.
// Some buttons differ with the language, whose labels differ in length.
enum class Language
{
    Any,
    English,
    Others
};
struct FormWidget
{
    ButtonRow button;
    ButtonText idle;
    ButtonText pressed;
    bool labelAway;
    Language language = Language::Any;
};
constexpr std::array<int, 4> kNameFieldFrames = {69, 69, 69, 69};
constexpr std::array<int, 4> kEmailFieldFrames = {70, 70, 70, 70};

// Each button's idle text is drawn by channel 2, its pressed text by
// channel 3. A field's label sits outside it at its left on the login form
// and above it on the registration form, moving up and left when pressed.
constexpr int kIdleChannel = 2;
constexpr int kPressedChannel = 3;

constexpr FormWidget kLoginForm[] = {
    {{kSignUpButton, sheet::kMainMenuBg, 217, 273, 106, 44, kLongBlueFace},
     {0, 0, kIdleChannel, font::kMidBlue, text::kSignUp, kGrey, kCentred},
     {0, 0, kPressedChannel, font::kMidBlue, text::kSignUp, kWhite, kCentred},
     false},
    {{kLogInButton, sheet::kMainMenuBg, 368, 273, 106, 44, kBlueFace},
     {0, 0, kIdleChannel, font::kMidBlue, text::kLogIn, kWhite, kCentred},
     {0, 0, kPressedChannel, font::kMidBlue, text::kLogIn, kWhite, kCentred},
     false,
     Language::English},
    {{kLogInButton, sheet::kMainMenuBg, 353, 273, 106, 44, kLongBlueFace},
     {0, 0, kIdleChannel, font::kMidBlue, text::kLogIn, kWhite, kCentred},
     {0, 0, kPressedChannel, font::kMidBlue, text::kLogIn, kWhite, kCentred},
     false,
     Language::Others},
    {{kNameField, sheet::kInterface1, 187, 85, 202, 30, kNameFieldFrames},
     {-270, 0, kIdleChannel, font::kMidBlue, text::kUserName, kGrey, kLeftMiddle},
     {-272, -2, kPressedChannel, font::kMidBlue, text::kUserName, kWhite, kLeftMiddle},
     true},
    {{kPasswordField, sheet::kInterface1, 187, 144, 202, 30, kNameFieldFrames},
     {-270, 0, kIdleChannel, font::kMidBlue, text::kPassword, kGrey, kLeftMiddle},
     {-272, -2, kPressedChannel, font::kMidBlue, text::kPassword, kWhite, kLeftMiddle},
     true},
};

constexpr FormWidget kRegisterForm[] = {
    {{kNameField, sheet::kInterface1, 10, 75, 202, 30, kNameFieldFrames},
     {-101, -30, kIdleChannel, font::kMidBlue, text::kUserName, kGrey, kLeftMiddle},
     {-103, -32, kPressedChannel, font::kMidBlue, text::kUserName, kWhite, kLeftMiddle},
     true},
    {{kPasswordField, sheet::kInterface1, 252, 75, 202, 30, kNameFieldFrames},
     {-101, -30, kIdleChannel, font::kMidBlue, text::kPassword, kGrey, kLeftMiddle},
     {-103, -32, kPressedChannel, font::kMidBlue, text::kPassword, kWhite, kLeftMiddle},
     true},
    {{kEmailField, sheet::kInterface1, 10, 140, 372, 30, kEmailFieldFrames},
     {-186, -30, kIdleChannel, font::kMidBlue, text::kEmail, kGrey, kLeftMiddle},
     {-188, -32, kPressedChannel, font::kMidBlue, text::kEmail, kWhite, kLeftMiddle},
     true},
    {{kSignUpButton, sheet::kMainMenuBg, 353, 273, 106, 44, kLongBlueFace},
     {0, 0, kIdleChannel, font::kMidBlue, text::kSignUp, kWhite, kCentred},
     {0, 0, kPressedChannel, font::kMidBlue, text::kSignUp, kWhite, kCentred},
     false},
};
// The opt-in box's texts: the offer beside it and, wrapped above, why the
// form asks for an address.
constexpr ButtonRow kCountryButtonRow = {kCountryButton, sheet::kSelection2, 394, 130, 58, 40, {}};
constexpr FormWidget kOptInRow = {
    {kOptInBox, sheet::kInterface1, 12, 238, 26, 24, {kBoxOff, kBoxOff, kBoxOn, kBoxOn}},
    {25, 0, kIdleChannel, font::kSmallBlue, text::kNewsByEmail, kBlack, kLeftMiddle, 410},
    {-15, -71, kPressedChannel, font::kSmallBlue, text::kWhyEmail, kBlack, kLeftTop, 360},
    true};

// The texts typed into the fields, a little lower on the login form.
struct FieldTextRow
{
    int id;
    const char* name;
    int field;
};
constexpr FieldTextRow kNameTextRow = {kNameText, "Widget_Username_Text", kNameField};
constexpr FieldTextRow kPasswordTextRow = {kPasswordText, "Widget_Password_Text", kPasswordField};
constexpr FieldTextRow kEmailTextRow = {kEmailText, "Widget_Email_Text", kEmailField};
constexpr float kLoginTextY = 3.0f;
constexpr float kRegisterTextY = 2.0f;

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

// Builds a form's widget from its row: the button, its texts, and which
// channels draw them.
static void buildFormWidget(multiple_menu& menu, const FormWidget& widget)
{
    menu.initButton(widget.button);
    const ButtonTextRow texts = {widget.button.id, widget.idle, widget.pressed};
    menu.initButtonTexts({&texts, 1});
    drawLabelsOnTheirChannels(menu.GetAnimator(widget.button.id), widget.labelAway);
}

void multiple_menu::initialize_ONLINE_MP_LOGIN()
{
    // The English label is short: the narrow button.
    const Language language =
        Text::getInstance()->language == Text::ENGLISH ? Language::English : Language::Others;
    for (const FormWidget& widget : kLoginForm)
        if (widget.language == Language::Any || widget.language == language)
            buildFormWidget(*this, widget);
    addFieldText(kNameTextRow.id, kNameTextRow.name, kNameTextRow.field, kLoginTextY, m_UserName);
    // The password kept for sending shows as its mask: a field that looks
    // empty while it holds text would send what the player cannot see.
    addFieldText(kPasswordTextRow.id, kPasswordTextRow.name, kPasswordTextRow.field, kLoginTextY,
                 maskPwd(m_Password));
    initKeyboard();
}

void multiple_menu::initialize_ONLINE_REGISTER_INPUT()
{
    for (const FormWidget& widget : kRegisterForm)
        buildFormWidget(*this, widget);
    const int flag = mpmenu::getCountry(m_Country);
    ButtonRow country = kCountryButtonRow;
    country.frames = {flag, flag, flag, flag};
    initButton(country);
    buildFormWidget(*this, kOptInRow);
    if (m_EmailOptIn)
        setOptInLook();
    addFieldText(kNameTextRow.id, kNameTextRow.name, kNameTextRow.field, kRegisterTextY,
                 m_UserName);
    addFieldText(kPasswordTextRow.id, kPasswordTextRow.name, kPasswordTextRow.field, kRegisterTextY,
                 maskPwd(m_Password));
    addFieldText(kEmailTextRow.id, kEmailTextRow.name, kEmailTextRow.field, kRegisterTextY,
                 m_Email);
    // The flag board copies a channel of the keyboard's clips.
    initKeyboard();
    initFlagboard();
}

void multiple_menu::addFieldText(int id, const char* name, int field, float y,
                                 const UTF16String& value)
{
    addText(id, name, field, font::kSmallBlue, kFieldChannel, 0.0f, y, kCentred);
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
                                  setEntry(clip.m_frames, i, {sheet::kInterface1, frame});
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
                                  setEntry(clip.m_frames, i, {sheet::kSelection2, country});
                          });
}

// ---- Handlers ----

bool multiple_menu::HandleEvent_LoginInput(int id)
{
    switch (id)
    {
    case 5:
        playMenuSound(kSoundConfirm);
        m_SignInForm = ONLINE_MP_LOGIN;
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

// The registration checks in the order they are made: the first failing one
// is reported.
int multiple_menu::registrationError() const
{
    if (std::strcmp(m_Country, "--") == 0)
        return kNoCountryChosen;
    if (m_Password.empty())
        return online_error::kNoPassword;
    if (m_Email.empty())
        return kNoEmailGiven;
    if (checkEmailFormat(m_Email) != 0)
        return online_error::kEmailNotValid;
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
        m_SignInForm = -1;
        SetOnlineState(ONLINE_MP_LOGIN, __LINE__);
        return true;
    case 6:
    {
        m_SignInForm = ONLINE_REGISTER_INPUT;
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
