// The registration form's country board: 18 flags a page on four pages,
// page buttons that wrap around, and a choice that stores the country's
// code and shows its flag on the form.
#include "multiple_menu.h"
#include "ui/SheetIds.h"

#include "ui/CAnimation2D.h"
#include "ui/MenuClipEdit.h"
#include "ui/Painters.h"
#include "ui/Panel.h"

#include <cstdio>

namespace
{

// The widget ids run without gaps from the board at 61 to the last flag at 65 + 18 - 1 = 82, so
// one loop over that range can fade the whole board. An id added to the board has to keep the
// range closed.
constexpr int kBoard = 61;
constexpr int kLeft = 62;
constexpr int kRight = 63;
constexpr int kPageText = 64;
constexpr int kFirstFlag = 65;
constexpr int kFlags = 18;
constexpr int kPages = 4;
constexpr int kBoardPainters = 22;
// The fourth page starts at country 54, so only its first five buttons, 54 to 58, can be chosen.
constexpr int kLastChoosable = 58;
constexpr int kKeyboardPanel = 15;
constexpr int kCentred = 3;

struct Place
{
    int x, y, w, h;
    // Where the board's channel puts it, from the board's centre.
    int h0, f0;
};

// Lays the flags out in rows of six. Flag 7 falls in column 1 of row 1: x = 45 + 65 = 110 and y =
// 96 + 48 = 144, which gives the channel offsets -100 and -1.
Place flagPlace(int n)
{
    const int x = 45 + 65 * (n % 6);
    const int y = 96 + 48 * (n / 6);
    return {x, y, 58, 40, x - 210, y - 145};
}

} // namespace

void multiple_menu::initFlagboard()
{
    m_FlagPage = 1;
    m_FlagPageStart[0] = 0;
    m_FlagPageStart[1] = 18;
    m_FlagPageStart[2] = 36;
    m_FlagPageStart[3] = 54;
    m_FlagIndex = 0;
    if (m_root == nullptr)
        return;
    auto* board = new ui::Panel("Widget_FlagBoard_Bg", {20, 61}, {440, 210});
    AddWidget(kBoard, board);
    m_root->addChild(board);
    UIWidgetAnimator* animator =
        buildAnimator(menuclips::kKeyboard, kBoard, sheet::kKeyboard, 14, 14, 14);
    // Board channel c draws painter c - 1: copies of the keyboard's placing
    // channel of the same state.
    UIWidgetAnimator* keyboard = GetAnimator(kKeyboardPanel);
    menuclip::forEachClip(
        animator,
        [&](int state, CAnimation2D& clip)
        {
            // The keyboard has to be built before the board. Without its clip for this state, the
            // board's own channel 1 serves as the pattern.
            Anim2DChanle* source = menuclip::childChannel(
                keyboard != nullptr ? keyboard->GetStateAnimation2D(state) : nullptr, 1);
            if (source == nullptr)
                source = menuclip::childChannel(&clip, 1);
            if (source == nullptr)
                return;
            menuclip::appendPainterCopies(clip, *source, kBoardPainters - 1);
        });

    // Builds one button and ties it to the board. The painter goes to the end of each clip's list
    // while the channel number is fixed, so the calls must follow channel order: left 1, right 2,
    // the page text 3, then the flags from 4.
    const auto placed =
        [&](int id, const char* name, const Place& place, int sprite, int f0, int f1, int channel)
    {
        ui::Button* button = createButton(name, place.x, place.y, place.w, place.h);
        AddWidget(id, button);
        board->addChild(button);
        // The arrows and flags share one handler, which tells them apart by this id.
        bindTap(button, *this, &multiple_menu::_m_flagpress, id);
        UIWidgetAnimator* look = buildAnimator(menuclips::kButton, id, sprite, f0, f1, f1);
        look->m_useLocalMatrix = 1;
        auto* painter = new UI_WidgetAnimator_SetLocalMat_Painter;
        painter->m_animator = look;
        setPainter(id, painter);
        menuclip::forEachClip(animator,
                              [&](int, CAnimation2D& clip)
                              {
                                  clip.m_painters.push_back(painter);
                                  clip.SetChildChanleLocation(channel, static_cast<float>(place.h0),
                                                              static_cast<float>(place.f0));
                              });
    };
    placed(kLeft, "Widget_Left", {144, 241, 50, 50, -77, 94}, sheet::kKeyboard, -1, 15, 1);
    placed(kRight, "Widget_Right", {300, 241, 50, 50, 81, 94}, sheet::kKeyboard, -1, 16, 2);

    addText(kPageText, "Widget_Pagenum", kBoard, font::kMidBlue, 3, 0.0f, 94.0f, kCentred);

    for (int n = 0; n < kFlags; ++n)
    {
        char name[24];
        std::snprintf(name, sizeof name, "Widget_Flag_%d", n);
        const int country = m_FlagIndex++;
        placed(kFirstFlag + n, name, flagPlace(n), sheet::kSelection2, -1, country, n + 4);
    }
    // Runs last because it fills the page text and the flag buttons made above.
    showFlagPage();
    board->m_visible = false;
    board->m_enabled = false;
}

// The page line and the flags of the page shown.
void multiple_menu::showFlagPage()
{
    char line[16];
    std::snprintf(line, sizeof line, "%d/%d", m_FlagPage, kPages);
    setText(kPageText, line);
    // Pages count from 1 and the table from 0: page 3 reads entry 2 and starts at country 36.
    m_FlagIndex = m_FlagPageStart[m_FlagPage - 1];
    for (int n = 0; n < kFlags; ++n, ++m_FlagIndex)
    {
        // Past the end of the country list the frame is -1, so a button left over from a fuller
        // page does not keep its old flag.
        const int frame = m_FlagIndex < mpmenu::kNoCountry ? m_FlagIndex : -1;
        UIWidgetAnimator* look = GetAnimator(kFirstFlag + n);
        menuclip::forEachClip(look,
                              [&](int, CAnimation2D& clip)
                              {
                                  if (clip.m_frames.size() < 3)
                                      clip.m_frames.resize(3, {sheet::kSelection2, -1});
                                  clip.m_frames[1] = {sheet::kSelection2, frame};
                                  clip.m_frames[2] = {sheet::kSelection2, frame};
                              });
        if (look != nullptr)
            look->ChangeState(UIWidgetAnimator::FadeIn);
    }
}

// Handles the arrows and the flags. An arrow only turns the page, while a valid flag stores the
// country, brings the form back and fades the board out.
bool multiple_menu::_m_flagpress(const Event& event)
{
    const int id = event.handlerId;
    if (id == kLeft || id == kRight)
    {
        if (id == kLeft)
            m_FlagPage = m_FlagPage == 1 ? kPages : m_FlagPage - 1;
        else
            m_FlagPage = m_FlagPage == kPages ? 1 : m_FlagPage + 1;
        showFlagPage();
        return true;
    }
    if (id < kFirstFlag || id >= kFirstFlag + kFlags)
        return true;
    // Button 70 on page 2 is 70 - 65 + 18 = country 23.
    const int country = id - kFirstFlag + m_FlagPageStart[m_FlagPage - 1];
    // The empty buttons of the last page and the "--" placeholder choose nothing.
    if (country > kLastChoosable)
        return true;
    const char* code = mpmenu::getCountry(country);
    m_Country[0] = code[0];
    // An empty code has no second character to read, so the terminator is written instead.
    m_Country[1] = code[0] != '\0' ? code[1] : '\0';
    m_Country[2] = '\0';
    setCountryLook(country);
    showFormWidgets();
    if (ui::Widget* keyboard = GetWidget(kKeyboardPanel))
    {
        keyboard->m_visible = false;
        keyboard->m_enabled = false;
    }
    // The board stays visible so that its fade-out can be seen, but is disabled at once. Opening
    // it again from the form enables it.
    if (ui::Widget* board = GetWidget(kBoard))
        board->m_enabled = false;
    for (int shown = kBoard; shown <= kFirstFlag + kFlags - 1; ++shown)
        if (UIWidgetAnimator* look = GetAnimator(shown))
            look->ChangeState(UIWidgetAnimator::FadeOut);
    return true;
}
