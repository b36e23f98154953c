/*
 * Builds and runs a screen on which a turning wheel of cards makes a choice. buildFrame sets up
 * the touch area and buttons and must come before addWheel, which hangs the wheel under that area;
 * raiseTitle then puts the title back on the animation player's list. Touches on the area go to
 * m_spin, drags on the wheel to _m_scroll, and updateWheel turns the wheel each frame. These paths
 * end in followWheel, which keeps m_front in step with the wheel and calls the derived screen's
 * OnBeginShow when the card changes.
 */
#include "WheelScreen.h"

#include "ui/Anim2DData.h"
#include "ui/CAnimation2D.h"
#include "ui/MenuClipEdit.h"
#include "ui/SheetIds.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"
#include "ui/WheelChoice.h"
#include "ui/WheelChoicePainter.h"

#include "base/Event.h"
#include "shell/Game.h"

#include <iterator>

namespace
{

constexpr MenuBox kAreaBox = {0, 0, 480, 320};
constexpr int kWheelX = 0;
constexpr int kWheelY = 10;
constexpr int kWheelWidth = 480;
constexpr int kWheelHeight = 164;
// Where a card's name and its mark sit from the card.
constexpr float kLabelOffset[2] = {-110.0f, 24.0f};
constexpr float kIconOffset[2] = {95.0f, -27.0f};
// The index in this table is the animator state the clip is loaded for, so the order matters: 0 is
// FadeIn, 1 FadeOut, 2 Default.
constexpr const char* kWheelClips[] = {"A2D_LeftFadeIn2.json",      "A2D_FadeOut.json",
                                       "A2D_MainMenu_Default.json", "A2D_Touch.json",
                                       "A2D_MainMenu_TouchIn.json", "A2D_MainMenu_TouchOut.json"};

} // namespace

WheelScreen::WheelScreen(const char* name, int widgetCount, const WheelWidgets& widgets,
                         const WheelSpin& spin, int front)
    : MenuScreen(name, widgetCount), m_spin(spin), m_front(front), m_widgets(widgets)
{
}

ui::WheelChoice* WheelScreen::wheel() const
{
    return static_cast<ui::WheelChoice*>(GetWidget(m_widgets.wheel));
}

WheelChoicePainter* WheelScreen::wheelPainter() const
{
    return static_cast<WheelChoicePainter*>(GetPainter(m_widgets.wheel));
}

void WheelScreen::buildFrame(int text, float x, int frame)
{
    ui::Button* area = placeButton(m_widgets.area, "Widget_AutoRoll", nullptr, kAreaBox);
    for (int type : {EVENT_TOUCH_DOWN, EVENT_TOUCH_MOVED, EVENT_TAP_RELEASE, EVENT_DRAG_RELEASE})
        area->make_event(type, *this, &WheelScreen::_m_autoroll, m_widgets.area);
    addTitleBar(m_widgets.title, area);
    addOkButton(m_widgets.ok, *this, &WheelScreen::_m_quit, area, kWheelOkBox);
    addBackButton(m_widgets.back, *this, &WheelScreen::_m_quit, "Widget_back", area, kWheelBackBox);

    initalizeBackButton(m_widgets.back);
    initalizeOkButton(m_widgets.ok);
    // The title bar has to be the last one set up: pop_back takes the newest animator off the
    // list, and that must be the title's.
    initalizeTitleBar(m_widgets.title, text, x, frame);
    UIAnimationPlayer::GetInstance().m_animators.pop_back();
}

void WheelScreen::raiseTitle()
{
    if (UIWidgetAnimator* title = GetAnimator(m_widgets.title))
        UIAnimationPlayer::GetInstance().m_animators.push_back(title);
}

WheelChoicePainter* WheelScreen::addWheel(const MenuWheel& look)
{
    auto* wheel =
        new ui::WheelChoice("Widget_WheelChoice", {kWheelX, kWheelY}, {kWheelWidth, kWheelHeight});
    AddWidget(m_widgets.wheel, wheel);
    GetWidget(m_widgets.area)->addChild(wheel);
    wheel->SetMin(0.0f);
    wheel->SetMax(360.0f);
    // SetValue snaps the wheel to a card, so the step between cards is set before it.
    wheel->m_step = look.step;
    wheel->m_dragScale = look.dragScale;
    wheel->SetValue(look.value);
    wheel->make_event(EVENT_TOUCH_MOVED, *this, &WheelScreen::_m_scroll, m_widgets.wheel);
    wheel->make_event(EVENT_DRAG_RELEASE, *this, &WheelScreen::_m_scroll, m_widgets.wheel);

    auto* painter = new WheelChoicePainter(wheel);
    painter->m_iconSprite = look.iconSprite;
    painter->m_frameSprite = look.frameSprite;
    painter->m_font = font::kMenuGreenBlueBig;
    painter->m_labelOffset[0] = kLabelOffset[0];
    painter->m_labelOffset[1] = kLabelOffset[1];
    painter->m_iconOffset[0] = kIconOffset[0];
    painter->m_iconOffset[1] = kIconOffset[1];
    setPainter(m_widgets.wheel, painter);

    UIWidgetAnimator* animator = new UIButtonAnimator;
    m_animators[static_cast<std::size_t>(m_widgets.wheel)] = animator;
    animator->Bind(wheel);
    for (int state = 0; state < static_cast<int>(std::size(kWheelClips)); ++state)
    {
        animator->InitStateAnimation2D(state, kWheelClips[state]);
        CAnimation2D* clip = animator->GetStateAnimation2D(state);
        // The first channel draws the painter in place of a frame.
        if (Anim2DChanle* first = menuclip::childChannel(clip, 0))
            for (auto& key : first->Keys)
            {
                key->AFrameIndex = -1;
                key->ISelfPainterIndex = 0;
            }
        // The clip's own frames and text are blanked, which leaves the painter to do the drawing.
        // It is the single entry of m_painters, the index 0 that the keys above refer to.
        clip->m_frames = {{-1, -1}, {-1, -1}, {-1, -1}};
        clip->m_texts = {{-1, -1}};
        clip->m_painters = {painter};
    }
    animator->ChangeState(UIWidgetAnimator::FadeIn);
    UIAnimationPlayer::GetInstance().m_animators.push_back(animator);
    return painter;
}

void WheelScreen::followWheel()
{
    ui::WheelChoice* choice = wheel();
    if (choice == nullptr)
        return;
    const int front = choice->GetCurChoice();
    // A choice outside the items is ignored, and an unchanged one does not refresh the screen.
    // m_front is stored first because OnBeginShow reads it.
    if (front != m_front && front >= 0 && front < m_spin.items)
    {
        m_front = front;
        OnBeginShow();
    }
}

bool WheelScreen::_m_scroll(const Event&)
{
    followWheel();
    return true;
}

bool WheelScreen::_m_autoroll(const Event& event)
{
    if (ui::WheelChoice* choice = wheel())
    {
        m_spin.touch(event, *choice, m_front);
        followWheel();
    }
    return true;
}

void WheelScreen::updateWheel()
{
    if (m_quitting)
    {
        checkShownExit();
        return;
    }
    // The turn follows the frame's real length, whatever the caller passed.
    if (ui::WheelChoice* choice = wheel())
    {
        // g_frame_dt is in milliseconds and a tick is 1/30 s, so a 50 ms frame gives 1.5 ticks.
        m_spin.update(*choice, g_frame_dt * 30.0f / 1000.0f);
        followWheel();
    }
}
