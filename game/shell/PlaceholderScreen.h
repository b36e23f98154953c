// A plain screen of one colour that stands in for a screen not built yet;
// after a set time it hands over to the next one.
#pragma once

#include "Renderable.h"
#include "State.h"

#include "SColor.h"

class PlaceholderScreen : public State, public Renderable
{
public:
    // With a next screen it leaves after `seconds`, pushing the next screen,
    // whose reference it takes; without one it stays.
    PlaceholderScreen(const char* name, irr::video::SColor colour, float seconds = 0.0f,
                      PlaceholderScreen* next = nullptr);
    ~PlaceholderScreen() override;

    void update(float dt) override;
    bool cond_exit() const override { return m_exit; }
    void render(irr::video::IVideoDriver* driver) override;

    irr::video::SColor getColour() const { return m_colour; }

private:
    irr::video::SColor m_colour;
    float m_seconds;
    float m_elapsed = 0.0f;
    PlaceholderScreen* m_next;
    bool m_exit = false;
};

// The colour of the stand-in screens.
constexpr irr::u32 kIdlePlaceholderColour = 0xFF2E2E2Eu;
