// What the profile screens share: their frame without a loading step, the
// push of the next screen, and the log line of a profile operation the save
// record refused.
#pragma once

#include "MenuBg_Render.h"
#include "MenuScreen.h"
#include "ui/MenuClipEdit.h"
#include "ui/SheetIds.h"

#include "base/GameLink.h"
#include "base/State.h"
#include "base/StateMachine.h"
#include "ui/CAnimation2D.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"
#include "ui/Widget.h"

#include "os.h"

#include <string>
#include <vector>

namespace profileflow
{

// When set, every sound the profile screens play is appended to it.
inline std::vector<int>* soundLog = nullptr;

inline void sound(int id)
{
    if (soundLog != nullptr)
        soundLog->push_back(id);
    playMenuSound(id);
}

// The menu background and the animators; the screens load nothing.
inline void drawFrame()
{
    if (std::vector<Renderable*>* renderables = frameRenderables())
    {
        renderables->push_back(MenuBg_Render::getInstance());
        renderables->push_back(&UIAnimationPlayer::GetInstance());
    }
    UIAnimationPlayer::GetInstance().Update();
}

// Queues the next screen behind the current one; it gains the focus once
// the current one has faded out.
inline void push(StateMachine* owner, State* next)
{
    if (next == nullptr)
        return;
    if (owner != nullptr)
        owner->push(next, false);
    else
        next->drop();
}

// A record call that answered -1: the screen goes on as planned, the log
// says what was not done.
inline void logRefused(int result, const char* what, int slot = -1)
{
    if (result >= 0)
        return;
    std::string line = std::string("The save record did not ") + what;
    if (slot >= 0)
        line += " of slot " + std::to_string(slot);
    irr::os::Printer::log(line.c_str(), irr::ELL_WARNING);
}

// A message box's panel: its text centred above its buttons, wrapped at 410
// points.
inline void messageText(CAnimation2D& clip, int text)
{
    constexpr int kChannel = 1;
    clip.SetChildChanleLocation(kChannel, 0.0f, -35.0f);
    if (Anim2DChanle* channel = menuclip::childChannel(&clip, kChannel))
        channel->WrapWidth = 410;
    clip.SetChildChanleAnchor(kChannel, 3);
    clip.m_texts.emplace_back(font::kMidBlue, text);
    menuclip::moveChannelLast(clip, kChannel);
}

// Whether a release may act on the widget: its own flag and its parent's.
inline bool enabled(const ui::Widget* widget)
{
    return widget != nullptr && widget->m_enabled &&
           (widget->m_parent == nullptr || widget->m_parent->m_enabled);
}

inline void setEnabled(MenuScreen& screen, int slot, bool on)
{
    if (ui::Widget* widget = screen.GetWidget(slot))
        widget->m_enabled = on;
}

// Starts the box hidden: its fade-out played to the end at once.
inline void hideAtOnce(MenuScreen& screen, int slot)
{
    setEnabled(screen, slot, false);
    if (UIWidgetAnimator* animator = screen.GetAnimator(slot))
    {
        animator->ChangeState(UIWidgetAnimator::FadeOut);
        if (CAnimation2D* clip = animator->GetStateAnimation2D(UIWidgetAnimator::FadeOut))
            clip->ForceEnd();
    }
}

// Asks for the state at the end of the current clip; the fade-out only of
// an animator that is not fading out already.
inline void request(MenuScreen& screen, int slot, int state)
{
    UIWidgetAnimator* animator = screen.GetAnimator(slot);
    if (animator == nullptr)
        return;
    if (state == UIWidgetAnimator::FadeOut && animator->m_state == UIWidgetAnimator::FadeOut)
        return;
    animator->RequestChangeStateOnAnimationEnd(state);
}

} // namespace profileflow
