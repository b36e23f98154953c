/*
 * Records each player's latest stroke attempt and shows it again as a queued command. appendReplay
 * fills shared state that beginReplay reads and endReplay empties; in between, the command
 * advances the animations until they have ended or a tap cuts them short. Its player list is
 * filled only when there is something to show, and the end call relies on that to know whether to
 * restore anything.
 */
#include "Replay.h"

#include "CrossFade.h"

#include "match/AnimPlayer.h"
#include "match/Ball.h"
#include "match/CameraManager.h"
#include "match/Environment.h"
#include "match/Player.h"
#include "shell/Game.h"

#include "os.h"

using irr::core::vector3df;

namespace replay
{

void appendReplay(Ball* ball, Player* player, irr::s32 clip)
{
    IRR_ASSERT(player);
    IRR_ASSERT(ball);
    const int playerId = player->getIndex();
    IRR_ASSERT(Environment::getPlayer(playerId));
    Entry& entry = replays_[playerId];
    entry.clip = clip;
    entry.position = player->getPosition();
    // One ball state serves all entries, so each call overwrites it and the latest attempt decides
    // the flight shown.
    ballPosition = ball->getPosition();
    ballSpeed = ball->getVelocity();
    spinRate = ball->getSpinRate();
}

void clearReplay()
{
    replays_.clear();
}

std::vector<Player*> beginReplay(vector3df& firstBounce)
{
    std::vector<Player*> replayed;
    firstBounce.set(0.0f, 0.0f, 0.0f);
    Ball* ball = Environment::getBall();
    const Player* striker = ball != nullptr ? ball->getLastStriker() : nullptr;
    if (striker == nullptr)
        return replayed;
    for (const auto& [id, entry] : replays_)
    {
        Player* player = Environment::getPlayer(id);
        // Players on the last striker's side are skipped; only those who faced his ball are shown.
        if (player == nullptr || player->getSide() == striker->getSide())
            continue;
        player->adjustPosition(entry.position);
        player->lookAround = false;
        player->lookAroundSuppressed = true;
        AnimPlayer* animation = player->getAnimPlayer();
        animation->push({entry.clip, false, true});
        animation->play(false);
        replayed.push_back(player);
    }
    if (!replayed.empty())
    {
        ball->fakeStrike(ballPosition, ballSpeed, spinRate);
        firstBounce = ball->predictFirstGP(ballPosition, ballSpeed, spinRate);
    }
    return replayed;
}

void endReplay()
{
    if (Ball* ball = Environment::getBall())
    {
        ball->setVisible(false);
        ball->setMotionFactor(0.0f);
    }
    replays_.clear();
}

} // namespace replay

namespace seqmpip
{

static constexpr irr::f32 kSlowMotion = 0.5f;

vector3df Replay::cameraEyeFor(const vector3df& bounce)
{
    // A bounce at X = -2 puts the eye at X = 5; one at X = 0 or 3 puts it at -5.
    return {bounce.X < 0.0f ? 5.0f : -5.0f, 0.0f, 1.5f};
}

bool Replay::isAllAnimEnd() const
{
    for (const Player* player : players)
    {
        if (!player->getAnimPlayer()->isEnded())
            return false;
    }
    // With no players this is true at once, so a replay that found nothing finishes in its first
    // step.
    return true;
}

void Replay::begin()
{
    vector3df bounce;
    players = replay::beginReplay(bounce);
    if (players.empty())
        return;
    Game::getInstance().setScale(kSlowMotion);
    CrossFade::getInst()->startAsync();
    switchCameraToReplay(cameraEyeFor(bounce), bounce);
}

bool Replay::step(float ms)
{
    for (Player* player : players)
        player->getAnimPlayer()->update(ms);
    return isAllAnimEnd() || takeTap(true);
}

void Replay::end()
{
    replay::endReplay();
    // An empty list means begin changed neither the time scale nor the camera, so neither may be
    // reset here.
    if (!players.empty())
    {
        for (Player* player : players)
        {
            player->getAnimPlayer()->stop();
            player->setGoal(BHV_STILL, false);
            player->wait();
        }
        Game::getInstance().setScale(1.0f);
        CrossFade::getInst()->startAsync();
        switchCameraToMain();
    }
    players.clear();
}

} // namespace seqmpip
