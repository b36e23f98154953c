/*
 * Plays one clip per animation state at the widgets bound to an animator, and decides when that
 * state changes. An update first lets updateRequestedState take a waiting change; the subclasses
 * move on from an ended clip only if that step did not end the update. Changes go through
 * ChangeState, which keeps the widgets' locks in line with m_state, and Draw looks up the clip by
 * the same state. Updates do nothing until a first ChangeState has set a state of 0 or more.
 */
#include "UIAnimator.h"

#include "Button.h"
#include "CAnimation2D.h"
#include "CheckButton.h"
#include "UIAnimationPlayer.h"
#include "Widget.h"

#include "irrTypes.h"

void UIAnimator::Bind(ui::Widget* widget)
{
    IRR_ASSERT(widget);
    m_widgets.push_back(widget);
}

UIWidgetAnimator::~UIWidgetAnimator()
{
    for (auto& [state, clip] : m_clips)
        delete clip;
}

void UIWidgetAnimator::InitStateAnimation2D(int state, const char* file)
{
    CAnimation2D*& clip = m_clips[state];
    if (clip == nullptr)
        clip = CAnimation2D::CreateFromJson(file);
}

CAnimation2D* UIWidgetAnimator::GetStateAnimation2D(int state) const
{
    const auto found = m_clips.find(state);
    return found == m_clips.end() ? nullptr : found->second;
}

bool UIWidgetAnimator::hasClip(int state) const
{
    return GetStateAnimation2D(state) != nullptr;
}

void UIWidgetAnimator::ChangeState(int state)
{
    // Clips are kept and reused, so without the rewind a state entered a second time would pick up
    // its clip where it was left.
    if (CAnimation2D* leaving = GetStateAnimation2D(m_state))
        leaving->m_time = 0.0f;
    m_state = state;
    const bool locked = state == FadeIn || state == FadeOut;
    // Only widgets bound by now are touched; one bound later keeps its own lock until the next
    // change.
    for (ui::Widget* widget : m_widgets)
        widget->m_locked = locked;
}

void UIWidgetAnimator::RequestChangeStateOnAnimationEnd(int state)
{
    m_nextState = state;
}

void UIWidgetAnimator::SetLocalMatrix(irr::core::CMatrix4<float> matrix)
{
    m_localMatrix = matrix;
}

void UIWidgetAnimator::SetLocalColor(int argb)
{
    // Unsigned, so the shifts bring in no sign bits: 0x80FF0000 gives alpha 128 / 255, about 0.5,
    // red 1, green 0 and blue 0.
    const auto bits = static_cast<irr::u32>(argb);
    m_localColor.alpha = static_cast<float>((bits >> 24) & 0xFF) / 255.0f;
    m_localColor.red = static_cast<float>((bits >> 16) & 0xFF) / 255.0f;
    m_localColor.green = static_cast<float>((bits >> 8) & 0xFF) / 255.0f;
    m_localColor.blue = static_cast<float>(bits & 0xFF) / 255.0f;
}

void UIWidgetAnimator::enter(int state)
{
    if (m_state != state)
        ChangeState(state);
}

bool UIWidgetAnimator::isCurrentClipRunning() const
{
    const CAnimation2D* clip = GetStateAnimation2D(m_state);
    return clip != nullptr && !clip->IsAnimEnd();
}

bool UIWidgetAnimator::updateRequestedState()
{
    if (m_state < 0)
        return true;
    const CAnimation2D* clip = GetStateAnimation2D(m_state);
    // A looping clip counts as done, as a request would otherwise wait on it for an end that does
    // not come. With a looping Default and FadeOut requested, the change happens in this update.
    const bool clipDone = clip == nullptr || clip->IsAnimEnd() || clip->IsLoop();
    if (clipDone && m_nextState >= 0)
    {
        ChangeState(m_nextState);
        m_nextState = -1;
        return true;
    }
    return false;
}

void UIWidgetAnimator::Update()
{
    updateRequestedState();
}

// Where the anchor of align lies on the widget's rectangle.
static irr::core::position2d<int> anchorOf(const ui::Widget& widget, int align)
{
    // With align 3, a widget at (10, 20) of size 101 by 40 gives (60, 40): the halves are
    // whole-number divisions.
    irr::core::position2d<int> point = widget.m_pos;
    if ((align & 0x1) != 0)
        point.X += widget.m_size.Width / 2;
    else if ((align & 0x4) != 0)
        point.X += widget.m_size.Width;
    if ((align & 0x2) != 0)
        point.Y += widget.m_size.Height / 2;
    else if ((align & 0x40) != 0)
        point.Y += widget.m_size.Height;
    return point;
}

void UIWidgetAnimator::Draw(irr::video::IVideoDriver* driver)
{
    CAnimation2D* clip = GetStateAnimation2D(m_state);
    if (clip == nullptr)
        return;
    for (ui::Widget* widget : m_widgets)
    {
        if (!widget->IsVisible())
            continue;
        const irr::core::rect<int> clipRect =
            widget->m_parent != nullptr ? widget->m_parent->GetGlobalClipRect() : ui::kScreenRect;
        // Here the widget decides only whether the clip is drawn and how it is clipped; its
        // position, offset and alpha are not used.
        if (m_useLocalMatrix != 0)
        {
            irr::core::position2d<int> origin(0, 0);
            clip->Draw(driver, m_localMatrix, origin, m_localColor.alpha, m_localColor.red,
                       m_localColor.green, m_localColor.blue, clipRect);
            continue;
        }
        irr::core::position2d<int> at = anchorOf(*widget, m_align) + widget->GetMyOffset();
        const float alpha = widget->GetAlpha();
        clip->Draw(driver, m_localMatrix, at, alpha, 1.0f, 1.0f, 1.0f, clipRect);
        const auto* check = dynamic_cast<const ui::CheckButton*>(widget);
        if (check == nullptr || check->m_repeatSpacing == 0)
            continue;
        for (const int shift : {-check->m_repeatSpacing, check->m_repeatSpacing})
        {
            irr::core::position2d<int> copy(at.X + shift, at.Y);
            clip->Draw(driver, m_localMatrix, copy, alpha, 1.0f, 1.0f, 1.0f, clipRect);
        }
    }
}

void UIPanelAnimator::Update()
{
    if (updateRequestedState() || isCurrentClipRunning())
        return;
    if (m_state == FadeIn)
        ChangeState(Default);
}

void UIShowHideAnimator::Update()
{
    if (updateRequestedState() || isCurrentClipRunning())
        return;
    if (m_state == FadeIn || m_state == Show)
    {
        ChangeState(Default);
    }
    else if (m_state == Hide)
    {
        // The state is already Show when the callback runs, so a state change made by the callback
        // stands.
        ChangeState(Show);
        if (m_onBeginShow != nullptr)
            m_onBeginShow();
    }
}

void UIChangeImageAnimator::Update()
{
    if (updateRequestedState() || isCurrentClipRunning())
        return;
    if (m_state == FadeIn || m_state == Change)
        ChangeState(Default);
}

void UIButtonAnimator::Update()
{
    if (updateRequestedState())
        return;
    if (!isCurrentClipRunning())
    {
        if (m_state == TouchIn)
        {
            ChangeState(Touch);
            return;
        }
        if (m_state == TouchOut || m_state == FadeIn)
        {
            ChangeState(Default);
            return;
        }
    }
    // A request still waiting here means the current clip is running; starting a touch change now
    // would cut that clip short.
    if (m_nextState >= 0 || m_widgets.empty())
        return;
    const auto* button = dynamic_cast<const ui::Button*>(m_widgets.front());
    if (button == nullptr)
        return;
    if (m_state == Default && (button->m_state == 1 || button->m_state == 2))
    {
        if (button->m_bringToFront)
            UIAnimationPlayer::GetInstance().m_toFront = this;
        enter(hasClip(TouchIn) ? TouchIn : Touch);
    }
    else if (m_state == Touch && button->m_state == 0)
    {
        // Release is looked at only in Touch, so a quick tap still plays TouchIn to its end: then
        // Touch, on the next update TouchOut, or Default at once without a TouchOut clip.
        enter(hasClip(TouchOut) ? TouchOut : Default);
    }
}
