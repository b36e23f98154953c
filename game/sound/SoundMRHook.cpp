/*
 * Turns scoring events into sound along two paths: crowd reactions go straight to
 * SoundManager::playSound, while umpire lines and the result music are pushed onto SoundQueue in
 * the order they are meant to be heard. The handlers do nothing once detach() has cleared the
 * manager pointer, and several pick a sound by asking whether a side is this device's own.
 * getScoreSound, a SoundManager method defined here, turns the score into the pair of ids that
 * scoreChanged queues.
 */
#include "SoundMRHook.h"

#include "SoundManager.h"
#include "SoundQueue.h"

#include "match/Ball.h"
#include "match/Environment.h"
#include "rules/MatchRule.h"

#include <cstdlib>
#include <cstring>

using matchmodel::MatchRule;
using matchmodel::Side;

namespace
{

// These ids index SOUNDS_FILE_LIST and must move with that table: 64 is vfx_advantage.wav and 79
// is vfx_player1.wav.
constexpr irr::s32 kAdvantage = 64;
constexpr irr::s32 kAll = 65;
constexpr irr::s32 kCom = 66;
constexpr irr::s32 kPlayer1 = 79;
// gameStarted picks from these with rand() % 3, so the divisor must follow the length of the
// array.
constexpr irr::s32 kBetweenGames[] = {56, 50, 57};

// Whether the side is this device's own. The rule's user side is always
// HOME: on the device that joined a network match it is the opponent's, and
// the joiner would cheer, call and play the music of the host's points.
bool isOwnSide(const Side& side)
{
    // Compares addresses, so a copy of a Side would not match.
    return &side == &Environment::getLocalSide();
}

// The side's name in the umpire's call: the player or the computer.
irr::s32 sideCall(const Side& side)
{
    return isOwnSide(side) ? kPlayer1 : kCom;
}

// The integer value of a score text; anything not a number counts as 0.
irr::s32 scoreValue(const char* text)
{
    if (text == nullptr)
        return 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end == text ? 0 : static_cast<irr::s32>(value);
}

} // namespace

void SoundManager::getScoreSound(irr::s32& first, irr::s32& second, const Side& side,
                                 const MatchRule& rule)
{
    // A tie-break text lives in one shared buffer: read each side in turn.
    const irr::s32 own = scoreValue(rule.getScoreString(side));
    const Side& otherSide = matchmodel::getOtherSide(side);
    const irr::s32 other = scoreValue(rule.getScoreString(otherSide));
    if (!rule.isTieBreak())
    {
        if (own != other)
        {
            // The given side's score comes first: own 15 and other 40 give 71 and then 72.
            first = transScoreToSoundId(own);
            second = transScoreToSoundId(other);
        }
        else if (own != 0 && own != 40)
        {
            // 15 all gives 71 and 65. Scores of 0-0 and 40-40 go to the -1 branch instead;
            // deuceReached queues a line of its own.
            first = transScoreToSoundId(other);
            second = kAll;
        }
        else
        {
            first = -1;
            second = -1;
        }
        return;
    }
    // Until both sides have six points nothing is written, so the caller must preset both ids, as
    // scoreChanged does with -1.
    if (own < 6 || other < 6)
        return;
    if (own == other)
    {
        first = -1;
        second = -1;
        return;
    }
    // With own 6 and other 7 the leader is otherSide, and the call is that side's name followed by
    // 64.
    const Side& leader = own > other ? side : otherSide;
    first = sideCall(leader);
    second = kAdvantage;
}

void SoundMRHook::crowd(irr::s32 id)
{
    // There is no null test here because the handlers return before this call when the manager is
    // detached.
    m_soundManager->playSound(id, false);
}

void SoundMRHook::gameStarted(MatchRule& rule, bool tieBreak)
{
    if (m_soundManager == nullptr)
        return;
    SoundQueue& queue = SoundQueue::getInstance();
    if (rule.getGameCount() > 0)
        queue.push(0.5f, kBetweenGames[std::rand() % 3], 0);
    if (tieBreak)
        queue.push(1.0f, 58, 0);
}

void SoundMRHook::scoreChanged(MatchRule& rule, Side& winner, matchmodel::PlayerID server, bool)
{
    if (m_soundManager == nullptr)
        return;
    if (isOwnSide(winner))
        crowd(std::rand() % 2 == 0 ? 31 : 32);
    else
        crowd(std::rand() % 2 == 0 ? 36 : 37);
    SoundQueue& queue = SoundQueue::getInstance();
    const Ball* ball = Environment::getBall();
    if (ball != nullptr && ball->getDeadType() == 3)
        queue.push(1.0f, 45, 0);
    // The advantage text has to be caught before getScoreSound, where strtol would read it as 0.
    const bool advantage = std::strcmp(rule.getScoreString(Side::HOME), "ADV") == 0 ||
                           std::strcmp(rule.getScoreString(Side::AWAY), "ADV") == 0;
    if (advantage)
    {
        queue.push(1.0f, sideCall(winner), 0);
        queue.push(1.0f, kAdvantage, 0);
        return;
    }
    irr::s32 first = -1;
    irr::s32 second = -1;
    // The score is taken from the server's side, whoever won the point.
    SoundManager::getScoreSound(first, second, rule.getPlayerSide(server), rule);
    queue.push(1.0f, first, 0);
    queue.push(1.0f, second, 0);
}

void SoundMRHook::serveFaulted(MatchRule&, Side&, int faultCount)
{
    if (m_soundManager != nullptr && faultCount == 1)
        SoundQueue::getInstance().push(1.0f, 52, 0);
}

void SoundMRHook::deuceReached(MatchRule&, Side&)
{
    if (m_soundManager != nullptr)
        SoundQueue::getInstance().push(1.0f, 68, 0);
}

void SoundMRHook::gameEnded(MatchRule&, Side& winner)
{
    if (m_soundManager == nullptr)
        return;
    SoundQueue& queue = SoundQueue::getInstance();
    queue.push(1.0f, 73, 0);
    queue.push(1.0f, sideCall(winner), 0);
    crowd(std::rand() % 2 == 1 ? 40 : 34);
}

void SoundMRHook::setEnded(MatchRule&, Side& winner)
{
    if (m_soundManager == nullptr)
        return;
    SoundQueue& queue = SoundQueue::getInstance();
    queue.push(1.0f, 80, 0);
    queue.push(1.0f, sideCall(winner), 0);
    crowd(std::rand() % 2 == 1 ? 40 : 35);
}

void SoundMRHook::matchEnded(MatchRule&, Side& winner)
{
    if (m_soundManager == nullptr)
        return;
    SoundQueue& queue = SoundQueue::getInstance();
    queue.push(1.0f, 76, 0);
    if (isOwnSide(winner))
    {
        queue.push(1.0f, kPlayer1, 0);
        // playSound lets the win and lose music through even when the game is not in the menus.
        queue.push(0.5f, kMusicWin, 1);
    }
    else
    {
        queue.push(1.0f, kCom, 0);
        queue.push(0.5f, kMusicLose, 1);
    }
    crowd(33);
}
