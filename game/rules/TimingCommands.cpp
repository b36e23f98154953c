/*
 * Supplies the steps of a match sequence, from the intro over the texts after a point to the
 * summary and the restart. A command's begin does its immediate work, and a step answers true once
 * its wait is over. What the commands share lives outside them, in the ig_hud singleton, in
 * sumary::choice and in the sound queue. So they work in pairs: CenterInfo, ShowWinAnimation and
 * ShowStatics start something, and CenterInfoEndPolling, WaitingForWinAnimationEnd and
 * WaitingForChoice, run after them, poll the state they left.
 */
#include "TimingCommands.h"

#include "CrossFade.h"
#include "MatchRule.h"
#include "XRuleSetForPlayer.h"

#include "match/CameraManager.h"
#include "match/Environment.h"
#include "net/MPwrapper.h"
#include "screens/ScorePainter.h"
#include "screens/ig_hud.h"
#include "screens/sumary.h"
#include "sound/SoundManager.h"
#include "sound/SoundQueue.h"
#include "ui/CAnimation2D.h"
#include "ui/DynamicText.h"
#include "ui/Text.h"
#include "ui/TextIds.h"
#include "ui/VisualKeyboard.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using matchmodel::MatchRule;
using matchmodel::Side;
namespace ingame = textids::ingame;

namespace seqmpip
{

static constexpr irr::s32 kTitleMusic = 3;
static constexpr irr::s32 kMenuMusic = 2;

// Set by announce and put back to -1 by promptFirstServe. An intro that ends before voiceTime
// never sets it, so there is no line to stop then.
static irr::s32 currentAnnouncement = -1;

irr::s32 getCurrentAnnouncement()
{
    return currentAnnouncement;
}

static UTF16String inGame(int id)
{
    return Text::getInstance()->getText(textids::kInGameTable, id);
}

static UTF16String menu(int id)
{
    return Text::getInstance()->getText(textids::kMenuTable, id);
}

static UTF16String blank()
{
    return ig_hud::toUString(" ");
}

static UTF16String joined(const UTF16String& first, const UTF16String& second)
{
    return first + blank() + second;
}

// snprintf cuts the text at 15 characters. The format brings its own spacing: " %d" with 3 gives a
// space and the digit.
static UTF16String number(const char* format, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return ig_hud::toUString(text);
}

// A clip the HUD could not load is left alone.
static void restartClip(CAnimation2D* clip)
{
    if (clip != nullptr)
        clip->m_time = 0.0f;
}

void showCenterInfo(const UTF16String& title, const UTF16String& info)
{
    ig_hud* hud = ig_hud::getInstance();
    hud->SetCenterInfo(title, info);
    restartClip(hud->centerInfoClip);
}

void showBigTitle(const UTF16String& title)
{
    ig_hud* hud = ig_hud::getInstance();
    if (hud->centerTitleBigText != nullptr)
        hud->centerTitleBigText->m_text = title;
    restartClip(hud->centerInfoBigClip);
}

// Strictly greater: with a delay of 500 and steps of 100, the fifth step reaches 500 and still
// waits, and the sixth ends it.
bool Delay::step(float ms)
{
    elapsed += ms;
    return elapsed > delay;
}

static void startOpeningSounds()
{
    // A rematch begins while the lost match's result music may still play.
    if (SoundManager* sound = SoundManager::getInstance())
    {
        if (sound->isPlaying(kTitleMusic, true) || sound->isPlaying(kMenuMusic, true) ||
            sound->isPlaying(kMusicWin, true) || sound->isPlaying(kMusicLose, true))
            sound->stopMusic(true);
    }
    g_bIsStartPlayingApplaus = true;
    SoundQueue::getInstance().reset();
}

static void announce()
{
    currentAnnouncement = kCourtesyLines[std::rand() & 3];
    SoundQueue& voices = SoundQueue::getInstance();
    voices.reset();
    voices.push(1.0f, currentAnnouncement, 0);
    voices.push(1.0f, kPlayersReadySound, 0);
}

static void promptFirstServe()
{
    if (currentAnnouncement > 0)
    {
        SoundManager* sound = SoundManager::getInstance();
        if (sound != nullptr && sound->isPlaying(currentAnnouncement, true))
            sound->stopSound(currentAnnouncement, true);
        currentAnnouncement = -1;
    }
    g_bIsStopApplause = true;
    g_bIsStartPlayingApplaus = false;
    SoundQueue& voices = SoundQueue::getInstance();
    voices.reset();
    voices.push(0.0f, kFirstServeSound, 0);
}

void Intro::begin()
{
    VisualKeyboard::getInstance().resetActionFlag();
    CameraManager::getInstance().setActiveCamera(CameraManager::CAM_INTRO, duration / 1000.0f);
    startOpeningSounds();
}

bool Intro::step(float ms)
{
    elapsed += ms;
    if (elapsed > voiceTime && !voiceStarted)
    {
        announce();
        voiceStarted = true;
    }
    // Once the time is up takeTap is not called, so a tap in that step is not taken here.
    bool finished = elapsed > duration || takeTap(true);
    MPwrapper* facade = MPwrapper::GetInstance();
    const bool network = Environment::GameMode == 1;
    if (!finished && network && facade != nullptr && facade->IsIntroReady())
        finished = true;
    if (!finished)
        return false;
    promptFirstServe();
    if (network && facade != nullptr)
        facade->SendIntroReady();
    return true;
}

static bool isAdvantage(const MatchRule& rule, const Side& side)
{
    // Depends on the exact score text MatchRule gives for advantage; another spelling there would
    // turn each advantage into an ordinary point.
    return std::strcmp(rule.getScoreString(side), "ADV") == 0;
}

static void showGamePoint(MatchRule& rule, Side& side)
{
    const bool adv = isAdvantage(rule, side);
    const int lead = rule.getLeadingPoint();
    const UTF16String info = adv ? blank() : getScoreInfo(rule);
    // The order of the tests decides: a point that is both break and set point is shown as a break
    // point. That text gets a count only from 2 up, so a lead of 1 stays bare and a 3 is appended.
    if (rule.isBreakPoint())
        showCenterInfo(lead < 2 ? inGame(ingame::kBreakPoint)
                                : joined(inGame(ingame::kBreakPoint), number("%d", lead)),
                       info);
    else if (rule.isSetPoint())
        showCenterInfo(inGame(ingame::kSetPoint) + number(" %d", lead), info);
    else
        showCenterInfo(
            joined(inGame(adv ? ingame::kAdvantageTitle : ingame::kPointTo), getSideDescStr(side)),
            info);
}

static void writeGames(const MatchRule& rule)
{
    ig_hud* hud = ig_hud::getInstance();
    // A set that has ended is already counted, so 1 is taken off to reach its own column: count 1
    // gives column 0 right after the first set and column 1 during the second.
    const int column = rule.getSetCount() - (rule.isSetEnded() ? 1 : 0);
    if (column < 0 || column >= ScorePainter::kMaxSets)
        return;
    if (hud->leftScorePainter != nullptr)
        hud->leftScorePainter->setGames[column] = Side::HOME.games;
    if (hud->rightScorePainter != nullptr)
        hud->rightScorePainter->setGames[column] = Side::AWAY.games;
}

void CenterInfo::begin()
{
    switch (type)
    {
    case POINT:
        if (rule->isDeuce())
            showCenterInfo(inGame(ingame::kDeuce), blank());
        else
            showCenterInfo(joined(inGame(ingame::kPointTo), getSideDescStr(*side)),
                           getScoreInfo(*rule));
        break;
    case SERVE_FAULT:
        showCenterInfo(menu(textids::menu::kFirstServeFault), blank());
        break;
    case MATCH_POINT:
        showBigTitle(inGame(ingame::kMatchPoint));
        break;
    case GAME_POINT:
        showGamePoint(*rule, *side);
        break;
    case GAME_END:
        if (rule->isSetEnded())
            showCenterInfo(joined(menu(textids::menu::kSet), getSideDescStr(*side)),
                           getSetPointInfo(*rule));
        else
            showCenterInfo(joined(inGame(ingame::kGame), getSideDescStr(*side)),
                           getGamePointInfo(*rule));
        writeGames(*rule);
        break;
    // The type is a plain int, so a value outside the enum gets here and shows nothing.
    default:
        break;
    }
}

// A clip the HUD could not load counts as ended, so the match goes on.
static bool hasEnded(const CAnimation2D* clip)
{
    return clip == nullptr || clip->IsAnimEnd();
}

void CenterInfoEndPolling::begin()
{
    elapsed = 0.0f;
    minTime = 1000.0f;
}

// The clip is asked first. A tap counts only after the first second, and until then takeTap is not
// even called.
bool CenterInfoEndPolling::step(float ms)
{
    elapsed += ms;
    if (hasEnded(ig_hud::getInstance()->centerInfoClip))
        return true;
    return elapsed > minTime && takeTap(resetTap);
}

void CenterInfoEndPolling::end()
{
    if (CAnimation2D* clip = ig_hud::getInstance()->centerInfoClip)
        clip->ForceEnd();
}

void CrossFadeToMainCamera::begin()
{
    // Started before the camera switches, so that the fade covers the jump.
    CrossFade::getInst()->startAsync();
    switchCameraToMain();
}

void ShowWinAnimation::begin()
{
    ig_hud::getInstance()->StartShowWin(userWon);
}

bool WaitingForWinAnimationEnd::step(float)
{
    return !ig_hud::getInstance()->showWin;
}

void ShowStatics::begin()
{
    ig_hud::getInstance()->showSummary = true;
    // 0 means no answer yet; a choice left from an earlier match would end WaitingForChoice at
    // once.
    sumary::choice = 0;
}

bool WaitingForChoice::step(float)
{
    return sumary::choice != 0;
}

void Restart::begin()
{
    ruleSet->restart();
}

} // namespace seqmpip
