/*
 * Draws one rectangle of a single colour and, given a next screen, counts time until it pushes
 * that screen to its state machine. Each update first adds the screen to the frame's render list,
 * so it is still listed on the update in which it hands over.
 */
#include "PlaceholderScreen.h"

#include "GameLink.h"
#include "StateMachine.h"
#include "ui/ASprite.h"

#include "IVideoDriver.h"
#include "utils.h"

#include <vector>

PlaceholderScreen::PlaceholderScreen(const char* name, irr::video::SColor colour, float seconds,
                                     PlaceholderScreen* next)
    : State(name), m_colour(colour), m_seconds(seconds), m_next(next)
{
}

PlaceholderScreen::~PlaceholderScreen()
{
    if (m_next != nullptr)
        m_next->drop();
}

void PlaceholderScreen::update(float dt)
{
    if (std::vector<Renderable*>* renderables = frameRenderables())
        renderables->push_back(this);
    if (m_next == nullptr || m_exit)
        return;
    m_elapsed += dt;
    // Time adds up even without an owner, so the push then waits for the first update that has
    // one. With 2 seconds and steps of 0.5, the fourth update pushes.
    if (m_elapsed < m_seconds || m_owner == nullptr)
        return;
    m_owner->push(m_next, false);
    // The reference went with the push; a cleared pointer keeps the destructor from dropping it.
    m_next = nullptr;
    m_exit = true;
}

void PlaceholderScreen::render(irr::video::IVideoDriver* driver)
{
    if (driver == nullptr)
        return;
    // The 2D pass leaves the last sprite's world matrix on the driver,
    // which would carry the rectangle off the screen.
    ASprite::GlobalDrawMission.FlushDraw();
    driver->setTransform(irr::video::ETS_WORLD, irr::core::matrix4());
    driver->draw2DRectangle(m_colour, SCREEN_RECT);
    ASprite::HaveSetMaterial = false;
    ASprite::GlobalDrawMission.MarkPending();
}
