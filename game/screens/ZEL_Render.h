// The main menu's drawable of the promotion module. Placeholder until the
// front-end menus exist.
#pragma once

class ZEL_Render
{
public:
    // While set, the frame's 2D pass draws nothing.
    static inline bool IsZEL_Created = false;
};
