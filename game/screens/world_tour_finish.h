// The end of the World Tour: a panel with the tour's cup turning and the
// congratulation, and one button back to the map. It changes no career data.
#pragma once

#include "MenuScreen.h"

class world_tour_finish : public MenuScreen
{
public:
    enum world_tour_finishWidget
    {
        Widget_info,
        Widget_title,
        Widget_ok,
        Widget_count
    };

    world_tour_finish();

    void focus() override;
    void update(float dt) override;
    void lose_focus() override;

    void initializeUI();
    bool ReLoadSprite(void*);
    bool _m_quit2(const Event& event);
};
