// The menu screens' shared background: the looping animation of the menu
// background sheet over the whole screen.
#pragma once

#include "base/Renderable.h"

class MenuBg_Render : public Renderable
{
public:
    // Created on first use and kept for the whole run.
    static MenuBg_Render* getInstance();
    void render(irr::video::IVideoDriver* driver) override;

    static MenuBg_Render* m_instance;
};
