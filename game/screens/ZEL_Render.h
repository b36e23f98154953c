// The main menu's drawable of the promotion module: runs the module while it
// is open and hands the screen back to the menu once it has closed.
#pragma once

#include "base/Renderable.h"

class main_menu;

class ZEL_Render : public Renderable
{
public:
    explicit ZEL_Render(main_menu* menu) : m_menu(menu) {}

    void render(irr::video::IVideoDriver* driver) override;

    // The module is on screen.
    static inline bool IsActive = false;
    // The module exists; while set, the frame's 2D pass draws nothing.
    static inline bool IsZEL_Created = false;

private:
    main_menu* m_menu;
};
