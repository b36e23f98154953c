// The main menu: the hub of the game. Five mode buttons, help, the promotion
// module and the options; a help ticker at the bottom names what the touched
// button does. The two statics of the chosen mode are read by the set-up,
// match and career screens.
#pragma once

#include "MenuScreen.h"

class ZEL_Render;

class main_menu : public MenuScreen
{
public:
    enum MainMenuWidget
    {
        Widget_WorldTour = 0,
        Widget_Instant = 1,
        Widget_Exhibition = 2,
        Widget_Tournament = 3,
        Widget_HelpMenu = 4,
        Widget_MultiPlayer = 5,
        Widget_g = 6,
        Widget_OptionButton = 7,
        Widget_Title = 8,
        Widget_OptionButtonnfoPanel = 9,
        Widget_OptionButtonnfoText = 10,
        Widget_FullScreen = 11,
        WidgetCount = 12
    };

    // 0 single match, 1 World Tour, 2 Tournament, 3 multiplayer.
    static inline int EnterGameType = 0;
    // The direct match (random players and court) rather than the set-up one.
    static inline bool IsInstant = false;
    // The menus' shared sprites, clips and fonts still have to be loaded:
    // whichever of the title screen and the main menu builds first queues
    // their load and clears it.
    static inline bool IsNeedInitRes = true;
    // The button whose help text the ticker shows; -1 for none.
    static inline int lastdrag_Id = -1;
    // The ticker's text per button 0 to 7.
    static constexpr int HelpText[8] = {42, 46, 40, 41, 45, 44, 47, 43};
    // Ticks of the ticker's bar and of its text.
    static constexpr float kInfoPanelTicks = 460.0f;
    static constexpr float kInfoTextTicks = 360.0f;
    // Where a touched button's text starts: one second later.
    static constexpr float kTickerDelay = -30.0f;

    main_menu();
    ~main_menu() override;

    void focus() override;
    void update(float dt) override;
    void lose_focus() override;
    void initializeUI();

    // Load steps, true when done: the widgets, the clips of the mode buttons
    // and the ticker, the listener, the menu's sprites; the input steps
    // enable or disable the eight buttons.
    bool LoadWidget(void* argument);
    bool LoadA2DScript(void* argument);
    bool LoadMisc(void* argument);
    bool LoadMisc2(void* argument);
    bool EnableInput(void* argument);
    bool DisableInput(void* argument);
    // Makes the promotion module; its exit loads the menu's sheets and fonts
    // back.
    bool LoadZEL(void* argument);
    bool OnExitZEL(void* argument);

    // A mode button (or help) leaves for its next screen; the second takes
    // the options and the promotion module; a drag shows the touched
    // button's help on the ticker.
    bool _m_quit(const Event& event);
    bool _m_quit2(const Event& event);
    bool _m_drag(const Event& event);
    // Frees the menu's sheets and fonts and opens the promotion module over
    // the menu, which takes no input until it closes.
    void EnterZEL();

    UIWidgetAnimator* initalizeEffect(const char* name, int index, int sprite, int frame1,
                                      int frame2, int frame3, float startTime);

    ZEL_Render* getZELRender() const { return m_zel; }

private:
    void buildInfoTicker();
    void emptyTicker();
    void restartTicker();

    ZEL_Render* m_zel = nullptr;
};

// Loads the sprites the main menu adds to the shared ones.
bool LoadSpriteHere(void* argument = nullptr);
