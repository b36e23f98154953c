/*
 * Steps a queue of clips and writes the front one into the player's timeline. play arms the state,
 * and update then waits for the goal if asked, moves on at a clip's end, draws the current time
 * and advances it. stop undoes the arming, hands the player back and leaves the registry. The
 * player's animDriven flag is shared state: set while clips run, cleared by stop.
 */
#include "AnimPlayer.h"

#include "Environment.h"
#include "Player.h"

#include "base/MyCLibraryAnimationClips.h"

#include "os.h"

void AnimPlayer::play(bool waitForGoal)
{
    IRR_ASSERT(player_);
    if (animQue_.empty() || playing_)
        return;
    waitForGoal_ = waitForGoal;
    player_->setGoal(BHV_STILL, false);
    // When waiting, the flag stays untouched until update sees the goal reached.
    if (!waitForGoal)
        player_->animDriven = true;
    playing_ = true;
    ended_ = false;
    holdLast_ = false;
    stopAtEnd_ = true;
    configNextAnimation();
}

void AnimPlayer::playAndStayAtLastFrame(bool waitForGoal, bool stopAtEnd)
{
    play(waitForGoal);
    // Set after play, because play resets both values to their defaults.
    holdLast_ = true;
    stopAtEnd_ = stopAtEnd;
}

void AnimPlayer::stop()
{
    if (playing_)
    {
        IRR_ASSERT(player_);
        playing_ = false;
        ended_ = true;
        waitForGoal_ = false;
        // The front clip's sync flag decides this, so it has to happen before the queue is
        // cleared.
        if (!animQue_.empty() && animQue_.front().sync)
            player_->syncPositionNode();
        player_->animDriven = false;
        speed_ = 1.0f;
    }
    if (!animQue_.empty())
        clear();
    if (MPI* registry = MPI::getInst())
        registry->endProcessing(this);
}

void AnimPlayer::configNextAnimation()
{
    const AnimSt& current = front();
    time_ = 0.0f;
    // A clip index outside the library, or no library, leaves the length 0, so the clip counts as
    // ended at the next update.
    length_ = 0.0f;
    const MyCLibraryAnimationClips* library = Environment::getPlayerAnimClipLibrary();
    if (library != nullptr && current.clip >= 0 && current.clip < library->getClipCount())
    {
        const MyCLibraryAnimationClips::Clip& clip = library->getClip(current.clip);
        length_ = static_cast<float>(static_cast<irr::u32>(clip.end - clip.start));
    }
}

const AnimPlayer::AnimSt& AnimPlayer::front() const
{
    IRR_ASSERT(false == animQue_.empty());
    return animQue_.front();
}

bool AnimPlayer::isCurrentAnimLoop() const
{
    return front().loop;
}

irr::s32 AnimPlayer::getCurrentAnimClip() const
{
    return front().clip;
}

bool AnimPlayer::isCurrentAnimShouldSync() const
{
    return front().sync;
}

void AnimPlayer::update(float ms)
{
    IRR_ASSERT(player_);
    if (waitForGoal_)
    {
        if (player_->isGoalReached())
        {
            waitForGoal_ = false;
            player_->animDriven = true;
        }
        // The step that finds the goal reached also returns here; the first clip is drawn one
        // update later.
        return;
    }
    if (!playing_)
        return;

    // The clip moves the player, so the velocity is zeroed on each step and the last one kept as
    // previous.
    player_->setPrevVelocity(player_->getVelocity());
    player_->setVelocity({0.0f, 0.0f, 0.0f});
    player_->_m_fixOrient();
    player_->animDriven = true;

    if (isCurrentAnimEnd())
    {
        if (holdLast_)
        {
            // Pins the time to the clip's end. Without stopAtEnd_ the last frame is written again
            // on every update, since the time added below is cut back here.
            time_ = length_;
            if (stopAtEnd_)
            {
                stop();
                return;
            }
        }
        else if (!isCurrentAnimLoop())
        {
            animQue_.pop_front();
            if (animQue_.empty())
            {
                stop();
                return;
            }
            // The next clip starts at 0 and any overshoot is dropped: a clip of length 1000 left
            // at time 1008 does not pass on the 8.
            configNextAnimation();
        }
        else
        {
            // A looping clip stays at the front and restarts, so it never gives way to the clips
            // queued behind it by itself.
            configNextAnimation();
        }
    }
    updateCurrentAnimation();
    // Advancing after the drawing lets each clip show its time 0 first.
    time_ += ms * speed_;
}

void AnimPlayer::updateCurrentAnimation()
{
    IRR_ASSERT(player_);
    if (ended_)
        return;
    const AnimSt& current = front();
    player_->_m_fixOrient();
    // Confinement is switched off only while the timeline is written, and switched back on only if
    // it was on before.
    const bool confined = !player_->doNotConfine;
    player_->doNotConfine = true;
    if (current.loop)
        player_->writeTimelineLoop(current.clip, time_, 0.0f, current.sync);
    else
        player_->writeTimelineStick(current.clip, time_, 0.0f, current.sync);
    if (confined)
        player_->doNotConfine = false;
}

static AnimPlayer* makeAnimPlayer(Player* owner)
{
    return new AnimPlayer(owner);
}

// Paired with makeAnimPlayer, so what is allocated with new here is also deleted here.
static void freeAnimPlayer(AnimPlayer* animPlayer)
{
    delete animPlayer;
}

void AnimPlayer::installFactory()
{
    Player::setAnimPlayerFactory(makeAnimPlayer, freeAnimPlayer);
}

// Every player made from now on gets its animation player.
[[maybe_unused]] static const bool factoryInstalled = (AnimPlayer::installFactory(), true);
