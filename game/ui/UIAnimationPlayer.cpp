/*
 * Runs the listed animators in order, for updates and for drawing; a request for the front is held
 * in m_toFront until the walk is over, so reordering cannot make the loop skip or repeat an
 * animator.
 */
#include "UIAnimationPlayer.h"

#include "UIAnimator.h"

#include <algorithm>

UIAnimationPlayer& UIAnimationPlayer::GetInstance()
{
    static UIAnimationPlayer instance;
    return instance;
}

void UIAnimationPlayer::Update()
{
    // An animator's update may change the list: walk it by index.
    for (std::size_t i = 0; i < m_animators.size(); ++i)
        m_animators[i]->Update();
    if (m_toFront == nullptr)
        return;
    m_animators.erase(std::remove(m_animators.begin(), m_animators.end(), m_toFront),
                      m_animators.end());
    m_animators.push_back(m_toFront);
    m_toFront = nullptr;
}

void UIAnimationPlayer::render(irr::video::IVideoDriver* driver)
{
    for (UIAnimator* animator : m_animators)
        animator->Draw(driver);
}
