#include "PlaceholderScreen.h"

#include "GameLink.h"
#include "StateMachine.h"

#include <GLES/gl.h>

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
    if (m_elapsed < m_seconds || m_owner == nullptr)
        return;
    m_owner->push(m_next, false);
    m_next = nullptr;
    m_exit = true;
}

// Cleared rather than drawn, so that it needs nothing of the driver's 2D
// drawing; the clear colour is GL state the driver sets afresh every frame,
// and it is put back all the same.
void PlaceholderScreen::render(irr::video::IVideoDriver*)
{
    GLfloat previous[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, previous);
    glClearColor(m_colour.getRed() / 255.0f, m_colour.getGreen() / 255.0f,
                 m_colour.getBlue() / 255.0f, m_colour.getAlpha() / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(previous[0], previous[1], previous[2], previous[3]);
}

PlaceholderScreen* createLogoPlaceholder()
{
    return new PlaceholderScreen(
        "logo", irr::video::SColor(kLogoPlaceholderColour), kLogoPlaceholderSeconds,
        new PlaceholderScreen("idle", irr::video::SColor(kIdlePlaceholderColour)));
}
