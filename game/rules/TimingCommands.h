// The commands that wait, show the centre texts of a score event, open the
// match with its intro, switch back to the match camera and run the end of
// the match.
#pragma once

#include "SeqCommand.h"

#include "irrTypes.h"
#include "ui/UTF16String.h"

class XRuleSetForPlayer;

namespace matchmodel
{
class MatchRule;
struct Side;
} // namespace matchmodel

namespace seqmpip
{

// Times are milliseconds, as the sequences step them.
class Delay : public SeqCommand
{
public:
    explicit Delay(float ms) : delay(ms) {}

    float elapsed = 0.0f;
    float delay;

protected:
    void begin() override { elapsed = 0.0f; }
    bool step(float ms) override;
};

// The umpire's courtesy line after voiceTime; done after duration, at a tap,
// or once the network peer's intro is done, and then prompts the first serve.
class Intro : public SeqCommand
{
public:
    float elapsed = 0.0f;
    float duration = 10000.0f;
    float voiceTime = 2500.0f;
    bool voiceStarted = false;

protected:
    void begin() override;
    bool step(float ms) override;
};

// Shows the centre text of a score event about the side; finishes at once.
// The rule and side are not owned.
class CenterInfo : public SeqCommand
{
public:
    enum Type
    {
        POINT = 0,
        SERVE_FAULT = 1,
        MATCH_POINT = 2,
        GAME_POINT = 3,
        GAME_END = 4
    };

    CenterInfo(int type, matchmodel::MatchRule& rule, matchmodel::Side& side)
        : type(type), rule(&rule), side(&side)
    {
    }

    int type;
    matchmodel::MatchRule* rule;
    matchmodel::Side* side;

protected:
    void begin() override;
};

// Waits for the centre text's clip to end, or for a tap after minTime;
// ends the clip in any case.
class CenterInfoEndPolling : public SeqCommand
{
public:
    explicit CenterInfoEndPolling(bool resetTap) : resetTap(resetTap) {}

    float minTime = 1000.0f;
    float elapsed = 0.0f;
    bool resetTap;

protected:
    void begin() override;
    bool step(float ms) override;
    void end() override;
};

class CrossFadeToMainCamera : public SeqCommand
{
protected:
    void begin() override;
};

class ShowWinAnimation : public SeqCommand
{
public:
    explicit ShowWinAnimation(bool userWon) : userWon(userWon) {}

    bool userWon;

protected:
    void begin() override;
};

// Waits until the HUD no longer shows the win animation.
class WaitingForWinAnimationEnd : public SeqCommand
{
protected:
    bool step(float ms) override;
};

// Shows the match summary; WaitingForChoice waits for the player's choice on it.
class ShowStatics : public SeqCommand
{
protected:
    void begin() override;
};

class WaitingForChoice : public SeqCommand
{
protected:
    bool step(float ms) override;
};

// Restarts the rule set (not owned).
class Restart : public SeqCommand
{
public:
    explicit Restart(XRuleSetForPlayer* ruleSet) : ruleSet(ruleSet) {}

    XRuleSetForPlayer* ruleSet;

protected:
    void begin() override;
};

// The umpire's courtesy lines, one drawn per match.
inline constexpr irr::s32 kCourtesyLines[4] = {51, 53, 54, 55};
inline constexpr irr::s32 kPlayersReadySound = 57;
inline constexpr irr::s32 kFirstServeSound = 41;

// The courtesy line of the running intro; -1 when none.
irr::s32 getCurrentAnnouncement();

// The HUD's centre texts and the big title, with their clips restarted.
void showCenterInfo(const UTF16String& title, const UTF16String& info);
void showBigTitle(const UTF16String& title);

} // namespace seqmpip
