/*
 * Steps a check button's animator round Default, TouchIn, Touch and TouchOut, by at most one
 * change per update, from the press and check state of the first bound widget.
 */
#include "UICheckButtonAnimator.h"

#include "CAnimation2D.h"
#include "CheckButton.h"
#include "UIAnimationPlayer.h"

void UICheckButtonAnimator::Update()
{
    if (updateRequestedState())
        return;
    // TouchIn and TouchOut are entered whether or not they have clips: a
    // missing clip counts as ended here.
    if (!isCurrentClipRunning())
    {
        if (m_state == FadeIn || m_state == TouchOut)
        {
            ChangeState(Default);
            return;
        }
        if (m_state == TouchIn)
        {
            ChangeState(Touch);
            return;
        }
    }
    if (m_nextState >= 0 || m_widgets.empty())
        return;
    const auto* button = dynamic_cast<const ui::CheckButton*>(m_widgets.front());
    if (button == nullptr)
        return;
    const bool pressed = button->m_state == 1;
    // Either condition is enough, so a button checked from code runs TouchIn too, and one that
    // becomes checked by a press stays in Touch after the finger lifts.
    if (m_state == Default && (button->m_checkState > 0 || pressed))
    {
        if (button->m_bringToFront)
            UIAnimationPlayer::GetInstance().m_toFront = this;
        ChangeState(TouchIn);
    }
    else if (m_state == Touch && button->m_checkState < 1 && !pressed)
    {
        ChangeState(TouchOut);
    }
}
