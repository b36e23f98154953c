// The pause menu: a board over the frozen match with resume, restart (single
// match only), help, the in-match options and quit, a confirmation before
// restart and quit, and the fade-out after which the chosen action runs. A
// menu opened because the network peer paused says so, offers only quit and
// closes by itself when the peer resumes.
#pragma once

#include "MenuScreen.h"

class main_game;

class igm : public MenuScreen
{
public:
    enum Widgets
    {
        Widget_BGboard = 0,
        Widget_ConfirmBoard = 1,
        // The menu buttons, by id.
        Widget_Resume = 2,
        Widget_Restart = 3,
        Widget_Help = 4,
        Widget_Options = 5,
        Widget_Quit = 6,
        // Slot 7 stays empty; 8, the title, is drawn by the board's clips.
        Widget_BGboard_Text = 8,
        Widget_Yes = 9,
        Widget_No = 10,
        Widget_ConfirmBoard_FG = 11,
        Widget_FGboard = 12,
        WidgetCount = 13
    };

    // What the menu does once it has faded out.
    enum Action
    {
        ActionNone = 0,
        ActionResume = 1,
        ActionRestart = 2,
        ActionHelp = 3,
        ActionOptions = 4,
        ActionQuit = 5,
        // The peer resumed: the menu only closes.
        ActionCloseOnly = 7
    };
    // The confirm state before any confirmation was asked for.
    static constexpr int kNoConfirm = 6;

    // Labels of the menu buttons 2 to 6, and of yes and no.
    static constexpr int kButtonText[5] = {247, 248, 249, 251, 252};
    static constexpr int kYesText = 5;
    static constexpr int kNoText = 6;
    static constexpr int kRestartQuestion = 266;
    // Quit in a single match or multiplayer, in the World Tour, in the Tournament.
    static constexpr int kQuitQuestion = 262;
    static constexpr int kQuitTourQuestion = 439;
    static constexpr int kQuitTournamentQuestion = 440;
    static constexpr const char* kTitleText = "PAUSE";
    static constexpr int kTitleTextX = -45, kTitleTextY = 60;
    // The label colour (RGB) outside the touch states.
    static constexpr float kLabelColour[3] = {0x1F / 255.0f, 0x63 / 255.0f, 0x4B / 255.0f};

    // owner: the match screen. returning: reopened by the help or the
    // options screen (a softer sound).
    igm(main_game* owner, bool openedByPeer, bool returning = false);
    ~igm() override;

    void focus() override;
    void update(float dt) override;
    void lose_focus() override;

    void initializeUI();
    // Escape answers the question No while it is asked, else resumes.
    const ui::Widget* backButton() const override;
    bool Handle_Selection(const Event& event);
    bool _m_quit(const Event& event);

    // 41 in the World Tour, the Tournament and multiplayer, else 34.
    static int buttonPitch();
    // The ids of the menu buttons shown, top to bottom.
    std::vector<int> shownButtons() const;

    // The action the last question asked about (kNoConfirm before any), and the
    // action that runs once the menu has faded out.
    int getConfirmState() const { return m_confirmState; }
    int getPendingAction() const { return m_pendingAction; }
    bool isOpenedByPeer() const { return m_openedByPeer; }
    bool isReturning() const { return m_returning; }
    bool isClosing() const { return m_closing; }
    main_game* getMatch() const { return m_match; }
    bool isConfirmShown() const;

    // How the menu makes the screens it opens ("help", "igm_option") for the
    // match; tests record them. Null: the game's own.
    using ScreenFactory = State* (*)(const char* name, main_game* match);
    static inline ScreenFactory s_factory = nullptr;

private:
    void initTitle();
    void initButton(int id, int place, int pitch);
    void initButtonText(int id, int text, bool centred);
    void InitChildEffect(int pitch, const std::vector<int>& shown);
    void initalizeBGboard();
    void initalizeSaveAndExit_BGboard();
    void openConfirm(int question, int confirmState);
    void closeConfirm();
    void startClosing(int action);
    void runPendingAction();
    bool fadedOut() const;
    State* makeScreen(const char* name) const;

    int m_confirmState = kNoConfirm;
    bool m_openedByPeer;
    bool m_closing = false;
    int m_pendingAction = ActionNone;
    main_game* m_match;
    bool m_returning;
    bool m_actionDone = false;
};
