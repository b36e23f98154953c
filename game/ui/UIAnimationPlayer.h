// The one list of the running screens' animators: updated once a frame by
// the screens, drawn in list order in the 2D pass.
#pragma once

#include "base/Renderable.h"

#include <vector>

class UIAnimator;

class UIAnimationPlayer : public Renderable
{
public:
    static UIAnimationPlayer& GetInstance();

    void render(irr::video::IVideoDriver* driver) override;
    // Updates every animator, then moves m_toFront to the end of the list.
    virtual void Update();

    // In drawing order; not owned.
    std::vector<UIAnimator*> m_animators;
    // Drawn last from the next update on (a touched button).
    UIAnimator* m_toFront = nullptr;

private:
    UIAnimationPlayer() = default;
};
