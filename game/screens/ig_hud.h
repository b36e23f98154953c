// The match's 2D overlay: the two score board rows, the serve-speed readout,
// the centre texts, the match opening caption, the win or lose caption and
// the tutorial hint panel. The between-point commands and the tutorial drive
// it by writing its members, so its members are its interface.
#pragma once

#include "base/Renderable.h"
#include "ui/UTF16String.h"

class CAnimation2D;
class DynamicTextPainter;
class InGameHelpPainter;
class ScorePainter;

namespace ui
{
class DynamicText;
} // namespace ui

namespace matchmodel
{
class MatchRule;
class MatchRuleListener;
struct Side;
} // namespace matchmodel

class ig_hud : public Renderable
{
public:
    // The end of a match as the summary screen shows it: sets of the local
    // side and of the other side, points won by each (two entries each).
    struct MatchScores
    {
        int OurScore = 0;
        int OtherScore = 0;
        int WINS[2] = {};
        int LOSE[2] = {};
    };

    // Built on the first call, which also queues the HUD's score hook on
    // every later scoring model.
    static ig_hud* getInstance();

    ~ig_hud() override;
    ig_hud(const ig_hud&) = delete;
    ig_hud& operator=(const ig_hud&) = delete;

    // Builds the match's painters, widgets and clips (once per match).
    void Init();
    // Deletes what Init built; the match screen calls it when it loses focus.
    void Release();
    void render(irr::video::IVideoDriver* driver) override;

    // The score rows (home on the left) from the working scoring model, in the
    // current language; nothing before Init or without a model.
    void updateScores();
    void updateLeftScore();
    void updateRightScore();

    // Lays the centre box out for one line (info shorter than 2 units) or
    // two, and sets its texts; the calling command restarts the clip.
    void SetCenterInfo(UTF16String main, UTF16String info);
    // Starts the win or lose caption of the current language, rewound.
    void StartShowWin(bool win);

    // A narrow text of at most 20 characters as UTF-16.
    static UTF16String toUString(const char* text);

    InGameHelpPainter* helpPainter = nullptr;
    ScorePainter* leftScorePainter = nullptr;  // HOME
    ScorePainter* rightScorePainter = nullptr; // AWAY
    ui::DynamicText* leftNameText = nullptr;
    ui::DynamicText* leftScoreText = nullptr;
    ui::DynamicText* rightNameText = nullptr;
    ui::DynamicText* rightScoreText = nullptr;
    ui::DynamicText* speedText = nullptr;
    DynamicTextPainter* speedPainter = nullptr;
    CAnimation2D* speedClip = nullptr;
    CAnimation2D* centerInfoClip = nullptr;
    CAnimation2D* centerInfoBigClip = nullptr;
    CAnimation2D* beginMatchClip = nullptr;
    ui::DynamicText* centerTitleText = nullptr;
    DynamicTextPainter* centerTitlePainter = nullptr;
    ui::DynamicText* centerInfoText = nullptr;
    DynamicTextPainter* centerInfoPainter = nullptr;
    ui::DynamicText* centerTitleBigText = nullptr;
    DynamicTextPainter* centerTitleBigPainter = nullptr;
    // The win or lose caption is running; polled until false.
    bool showWin = false;
    bool winWon = false;
    // Asks the match screen to open the summary; it reads and clears it.
    bool showSummary = false;
    // Speed of the last serve, km/h.
    float serveSpeed = 0.0f;

    // The caption sheet and animation the last StartShowWin chose; -1 before.
    int getCaptionSprite() const { return captionSprite; }
    int getCaptionAnimation() const { return captionAnimation; }

    // Filled by the score hook when a match ends, for the summary screen's
    // statics.
    MatchScores matchScores;

private:
    ig_hud() = default;
    void initMRHook();
    void initStaticRes();

    void drawSpeed(irr::video::IVideoDriver* driver);
    void drawCenterInfo(irr::video::IVideoDriver* driver);
    void drawWinCaption();

    bool reportedMissingCaption = false;
    // The score hook; the hook queue holds its only reference.
    matchmodel::MatchRuleListener* mrHook = nullptr;
    int captionSprite = -1;
    int captionAnimation = -1;
};

// The caption sheet of a language (an index of the string tables) and the
// animation that tells a win, a network loss or another loss on it.
int winCaptionSprite(int language, bool doubles);
int winCaptionAnimation(int sprite, bool won, int gameMode);

// Texts of the between-point commands.
UTF16String getScoreInfo(matchmodel::MatchRule& rule);
UTF16String getSetPointInfo(matchmodel::MatchRule& rule);
UTF16String getGamePointInfo(matchmodel::MatchRule& rule);
UTF16String getSideDescStr(const matchmodel::Side& side);
