// The set-up screens' title panels.
#pragma once

#include "ui/CAnimation2D.h"

// A title panel's bar is its overlay, which the clips draw over the title
// text: the bar moves to the picture entry, drawn first.
inline void titleUnderText(CAnimation2D& clip)
{
    if (clip.m_frames.size() < 3)
        return;
    clip.m_frames[0] = clip.m_frames[2];
    clip.m_frames[2] = {-1, -1};
}
