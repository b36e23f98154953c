// The first screen of every run: the start-up mark for three seconds, then
// the language choice, the first profile's name entry or the title screen.
#pragma once

#include "MenuScreen.h"

#include "base/Renderable.h"

#include "irrTypes.h"

// Frame 0 of the start-up mark's sheet over the whole screen.
class Quillmar_logo : public Renderable
{
public:
    void render(irr::video::IVideoDriver* driver) override;
};

class logo : public MenuScreen
{
public:
    logo();
    ~logo() override;

    void focus() override;
    void update(float dt) override;
    void lose_focus() override;
    void initializeUI();

    // How long the mark stands, in milliseconds of the wall clock.
    static constexpr irr::u32 kShowMilliseconds = 3000;

private:
    // Reads the saved language, settles the texts' language and pushes the
    // next screen.
    void decide();

    Quillmar_logo* m_logo = nullptr;
    irr::u32 m_startTime = 0;
};
