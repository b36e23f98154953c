// The title screen: loads the resources every menu shares, one step a
// frame, then shows the title picture with a blinking prompt; a touch once
// the steps have run leaves for the main menu.
#pragma once

#include "MenuScreen.h"

#include "base/Renderable.h"

// The title picture and the prompt once loading is done; the corner text always.
class PressAnyKeyRender : public Renderable
{
public:
    void render(irr::video::IVideoDriver* driver) override;

    // Frames of one blink and the counter value above which the prompt shows.
    static constexpr int kBlinkPeriod = 30;
    static constexpr int kBlinkShownAbove = 15;

    int m_counter = 0;
    bool m_ready = false;
};

class splash : public MenuScreen
{
public:
    splash();
    ~splash() override;

    void focus() override;
    void update(float dt) override;
    void lose_focus() override;
    void initializeUI();

    bool _m_quit(const Event& event);
    bool LoadMisc(void* argument);

    PressAnyKeyRender* getPressAnyKeyRender() const { return m_press; }

private:
    void hideIndicator();

    PressAnyKeyRender* m_press = nullptr;
    bool m_indicatorShown = false;
};

// Load steps: entry i of the clip list into the clip cache; the texts,
// which load on first use.
bool LoadA2DTable(void* index);
bool LoadText(void* argument);
