/*
 * Plays one slot for the computer: each step reads the ball and the match and gives the player a
 * goal or a run. While MatchState is 0 the player serves, shifts to receive or stands still; after
 * the first hit he goes for the ball or moves to a waiting place. Where a shot goes is decided
 * apart, in calcStrikePos. The net decision, the serve wait and the return rights are static, so
 * all inputs share them and a change made through one is seen by the others.
 */
#include "BrainInput.h"

#include "Ball.h"
#include "Behavior.h"
#include "Environment.h"
#include "Player.h"

#include "rules/MPI.h"
#include "rules/MatchRule.h"
#include "rules/ServeRule.h"
#include "rules/mrutil.h"

#include "irrMath.h"
#include "os.h"

#include <cmath>
#include <cstdlib>

using irr::core::vector3df;

namespace
{

// Chances in percent of the three waiting choices (keep x, left, right).
constexpr int kWaitTable[3][2] = {{10, 45}, {10, 60}, {0, 90}};
// Chances in percent of the six shot classes.
constexpr int kShotTable[3][6] = {
    {3, 2, 10, 5, 77, 3}, {20, 3, 20, 5, 45, 7}, {30, 3, 20, 5, 35, 7}};
// Column x and row y of the fixed shot targets, singles and doubles.
constexpr float kStrikeTargetX[2][3] = {{-2.5f, 0.0f, 2.5f}, {-3.87f, 0.0f, 3.87f}};
constexpr float kStrikeTargetY[3] = {10.5f, 9.5f, 8.5f};
// The depth of the volley player in doubles by level.
constexpr float kVolleyDepth[3] = {0.3f, 0.5f, 0.6f};

bool isDoubles()
{
    return matchmodel::workingMRInstance != nullptr &&
           matchmodel::workingMRInstance->isDoublePlay();
}

// This is not the plain opposite of registryDone: without a registry both answer false, so the
// step goes on but doReturnBall starts no stroke.
bool registryBusy()
{
    const MPI* mpi = MPI::getInst();
    return mpi != nullptr && !mpi->isAllCompleted();
}

bool registryDone()
{
    const MPI* mpi = MPI::getInst();
    return mpi != nullptr && mpi->isAllCompleted();
}

float signOf(float v)
{
    // Zero counts as negative, so the result is never 0 and a player standing at x = 0 is still
    // sent to a definite side.
    return v > 0.0f ? 1.0f : -1.0f;
}

} // namespace

BrainInput::BrainInput(int slot, int skillLevel)
    : playerIndex(slot), level(irr::core::clamp(skillLevel, 0, 2))
{
}

Player* BrainInput::getPlayer() const
{
    return Environment::getPlayer(playerIndex);
}

int BrainInput::drawNetStatus(int lvl)
{
    // The chance to rush is 3 in 100 at level 0, 4 at level 1 and 5 at level 2.
    const int r = std::rand() % 100;
    const bool rush =
        (r < 3 && lvl <= 2) || (r == 3 && (lvl == 1 || lvl == 2)) || (r == 4 && lvl == 2);
    return rush ? 2 : 1;
}

int BrainInput::drawWaitChoice(int lvl)
{
    // The two numbers are widths of neighbouring ranges and choice 2 takes the rest. At level 1,
    // rolls 0 to 9 keep x, 10 to 69 go left and 70 to 99 go right; level 2 never keeps x.
    const int* p = kWaitTable[irr::core::clamp(lvl, 0, 2)];
    const int r = std::rand() % 100;
    if (r < p[0])
        return 0;
    if (r < p[0] + p[1])
        return 1;
    return 2;
}

BrainInput::ServeChoice BrainInput::drawServe(int lvl, bool tutorial, float centreX, float centreY)
{
    // Three draws are made in a fixed order: power, side, then sideways offset. At level 1 with
    // centre x 2, a roll of 50, a positive sign and an offset draw of 300, the power is 0.675 and
    // x is 2 + 0.3 + 0.6 = 2.9.
    const int r = std::rand() % 100;
    const float sign = (std::rand() & 1) != 0 ? 1.0f : -1.0f;
    ServeChoice choice{};
    float x = centreX;
    if (tutorial || lvl == 0)
    {
        choice.power = 0.55f + 0.15f * static_cast<float>(r) / 100.0f;
        x += sign * static_cast<float>(std::rand() % 600) / 1000.0f;
    }
    else if (lvl == 1)
    {
        choice.power = 0.6f + 0.15f * static_cast<float>(r) / 100.0f;
        x += sign * (static_cast<float>(std::rand() % 600) / 1000.0f + 0.6f);
    }
    else
    {
        choice.power = 0.65f + 0.15f * static_cast<float>(r) / 100.0f;
        x += sign * (static_cast<float>(std::rand() % 800) / 1000.0f + 0.6f);
    }
    // The wider the target, the nearer it lies to y = 0: x = 2.9 gives 6.775. A centre at y = 0
    // counts as the negative half.
    float y = 7.5f - 0.25f * std::fabs(x);
    if (centreY <= 0.0f)
        y = -y;
    choice.target = vector3df(x, y, 0.0f);
    return choice;
}

int BrainInput::drawShotClass(int lvl)
{
    // Each row adds up to 100, so a roll from 0 to 99 finds its class inside the loop. At level 0
    // the running sums are 3, 5, 15, 20, 97 and 100, and a roll of 50 gives class 4.
    const int* row = kShotTable[irr::core::clamp(lvl, 0, 2)];
    const int r = std::rand() % 100;
    int sum = 0;
    for (int k = 0; k < 6; ++k)
    {
        sum += row[k];
        if (r < sum)
            return k;
    }
    return 5;
}

void BrainInput::_m_interpret(float dt)
{
    Player* player = getPlayer();
    Ball* ball = Environment::getBall();
    if (Environment::GameMode == 1 || ball == nullptr || player == nullptr)
        return;

    // Stopping the run as well as the goal matters: doMove would otherwise find the old run still
    // active in the next rally.
    if (ball->isDead() || registryBusy())
    {
        player->stopAutoRun();
        player->setGoal(BHV_STILL, false);
        return;
    }

    // Drawn while undecided and then kept, so the player does not change his mind at every step. A
    // 1 goes back to undecided in calcStrikePos, while a 2 outlasts the shot.
    if (!isDoubles() && onNetStatus == 0)
        onNetStatus = drawNetStatus(level);

    if (Environment::MatchState == 0)
    {
        if (player == matchmodel::mrutil::getServer())
            doServe(dt);
        else if (player == matchmodel::mrutil::getServeReceiver())
            doAdjustReceivePos();
        else
            player->setGoal(BHV_STILL, false);
        return;
    }

    if (ball->getHitCount() == 0)
        return;

    if (!shouldReturnBall())
    {
        doMove(false);
        return;
    }
    // On his own side the ball is taken at once; slot 2 does not wait for it to cross.
    if (Environment::getBallSide() == player->getSide() || playerIndex == 2)
    {
        doReturnBall();
        return;
    }
    // The ball is still on the other side here. He prepares the stroke if its first GP is no
    // deeper than he stands and the spin rate is not positive; otherwise he runs to that point
    // first.
    const vector3df& gp = ball->getFirstGP();
    if (std::fabs(gp.Y) <= std::fabs(player->getPosition().Y) && ball->getSpinRate() <= 0.0f)
        doReturnBall();
    else
        doMove(true);
}

// In singles an approaching ball in front of the player is his. In doubles the tests run from firm
// rules to a judgement: the serve belongs to the receiver, a ball that is past the partner may be
// taken without a claim, an existing claim decides, and last the flight direction picks who may
// claim.
bool BrainInput::shouldReturnBall()
{
    Player* player = getPlayer();
    Ball* ball = Environment::getBall();
    if (player == nullptr || ball == nullptr || ball->isDead() ||
        !ball->isRunningTowardsAndInFrontOf(player))
        return false;
    if (!isDoubles())
        return true;
    if (ball->getHitCount() == 1)
        return player == matchmodel::mrutil::getServeReceiver();

    Player* partner = matchmodel::mrutil::getPartner(player);
    if (partner == nullptr)
        return false;
    const vector3df ballPos = ball->getPosition();
    // The ball is on the pair's side and farther from y = 0 than the partner, so it is already
    // behind him.
    if (std::fabs(partner->getPosition().Y) < std::fabs(ballPos.Y) &&
        Environment::getBallSide() == partner->getSide())
        return true;
    Player* holder = returnRight[player->getSide() & 1];
    if (holder != nullptr)
        return holder == player;

    vector3df toPlayer = player->getPosition() - ballPos;
    vector3df toPartner = partner->getPosition() - ballPos;
    toPlayer.normalize();
    toPartner.normalize();
    vector3df flight = ball->getVelocity();
    flight.Z = 0.0f;
    flight.normalize();
    // The larger dot product means the flight points more nearly at that player. With 0.8 for this
    // player and 0.6 for the partner he claims the return; on a tie he does not.
    if (toPartner.dotProduct(flight) < toPlayer.dotProduct(flight))
        return GetReturnRight(player);
    return false;
}

void BrainInput::doReturnBall()
{
    Player* player = getPlayer();
    Ball* ball = Environment::getBall();
    // A ball whose first GP is 12 or more from y = 0 is left alone, for example one at y = -12.3.
    if (std::fabs(ball->getFirstGP().Y) >= 12.0f)
    {
        player->setGoal(BHV_STILL, false);
        return;
    }
    if (player->getGoal() != BHV_STROKE && !ball->isDead() && registryDone())
    {
        player->setGoal(BHV_STROKE, false);
        // Clearing this makes the next wait in singles draw a new place.
        positionDecided = false;
    }
}

void BrainInput::doAdjustReceivePos()
{
    Player* receiver = getPlayer();
    Player* server = matchmodel::mrutil::getServer();
    if (receiver == nullptr || server == nullptr)
        return;
    const float sx = server->getPosition().X;
    const float rx = receiver->getPosition().X;
    const float nearOffset = receiver->receiveParams[0];
    const float wideOffset = receiver->receiveParams[1];
    float x = 0.0f;
    // The receiver mirrors the server's width on the opposite x side. A server at x = 3 with the
    // receiver at x = 1 sends him to minus the wide offset. When neither case holds he keeps his
    // place, so no run is started at every step.
    if (std::fabs(sx) > 2.5f && std::fabs(rx) < 2.7f)
        x = sx > 0.0f ? -wideOffset : wideOffset;
    else if (std::fabs(sx) < 2.5f && std::fabs(rx) > 1.9f)
        x = sx > 0.0f ? -nearOffset : nearOffset;
    else
        return;
    receiver->runTo(vector3df(x, -12.0f * receiver->getOrient().Y, 0.0f), true);
}

void BrainInput::doServe(float dt)
{
    Player* server = getPlayer();
    if (server == nullptr)
        return;
    // The wait adds up over steps until 4 seconds have passed, and is set back to 0 further down
    // so that the next serve waits its full time again.
    waitForServeDt += dt;
    if (waitForServeDt < 4.0f)
        return;

    server->setGoal(BHV_STROKE, false);
    const int side = server->getSide() & 1;
    const int serveZone = matchmodel::workingMRInstance != nullptr
                              ? matchmodel::workingMRInstance->getServeZone()
                              : 1;
    // The zone number is mirrored for side 0: serve zone 1 becomes 0 there, and 0 becomes 1.
    const int zone = side == 1 ? serveZone : 1 - serveZone;
    const Environment::Area* area = Environment::getFirstBallAreaFor(0, side, zone);
    const irr::core::position2d<irr::f32> centre =
        area != nullptr ? area->getCenter() : irr::core::position2d<irr::f32>(0.0f, 0.0f);
    waitForServeDt = 0.0f;

    const ServeChoice choice = drawServe(level, Environment::TutorialMode, centre.X, centre.Y);
    ServeRule::getInstance().setAIServePos(choice.target);
    ServeRule::getInstance().setAIServePower(choice.power);
}

void BrainInput::doMove(bool toFirstGP)
{
    Player* player = getPlayer();
    Ball* ball = Environment::getBall();
    if (player == nullptr || ball == nullptr)
        return;
    const vector3df pos = player->getPosition();
    vector3df target = pos;

    // A run under way is finished before a new place is chosen. Without this the random choices
    // below would be drawn again at each step and the player would keep turning.
    if (player->isAutoRun())
    {
        if (player->hasReachedMoveTarget())
        {
            player->stopAutoRun();
            player->setGoal(BHV_STILL, false);
        }
        else
        {
            player->setGoal(BHV_MOVE, false);
        }
        return;
    }

    if (toFirstGP)
    {
        target = ball->getFirstGP();
    }
    else if (!isDoubles())
    {
        // The waiting depth lies on the player's own half.
        const float own = -player->getOrient().Y;
        const float depth = (onNetStatus == 2 ? 4.0f : 12.0f) * own;
        if (!positionDecided)
        {
            static constexpr float kOffset[3] = {3.0f, 2.0f, 2.0f};
            const float offset = onNetStatus == 2 ? 1.0f : kOffset[level];
            switch (drawWaitChoice(level))
            {
            case 0:
                // Keeping x settles the matter until the next stroke. Choices 1 and 2 leave the
                // flag unset, so after that run ends another draw may send him elsewhere.
                positionDecided = true;
                target = vector3df(pos.X, depth, 0.0f);
                break;
            case 1:
                target = vector3df(-offset, depth, 0.0f);
                break;
            default:
                target = vector3df(offset, depth, 0.0f);
                break;
            }
        }
        else
        {
            target = vector3df(pos.X, depth, 0.0f);
        }
    }
    else
    {
        // Until the serve has been returned, players other than the receiver hold their places.
        if (ball->getHitCount() == 1 && player != matchmodel::mrutil::getServeReceiver())
            return;
        Player* partner = matchmodel::mrutil::getPartner(player);
        const bool right = haveReturnRight(player);
        if (player->isVollayPlayer())
        {
            // The random part runs from -0.1 to 0.098, so at level 0 d lies between 0.2 and 0.398
            // and the player stands about 5.1 to 5.3 from y = 0.
            const float d =
                kVolleyDepth[level] + static_cast<float>(std::rand() % 100) / 500.0f - 0.1f;
            if (right)
            {
                // Inside the band around x = 2 he is near enough, which spares him a new run for a
                // small correction. The back player has the same kind of band around 2.8.
                if (std::fabs(pos.X) >= 1.5f && std::fabs(pos.X) <= 2.5f)
                    return;
                target.X = 2.0f * signOf(pos.X);
            }
            else
            {
                if (partner == nullptr)
                    return;
                const float px = partner->getPosition().X;
                // He covers the middle of what the partner leaves open, taking the half-width as
                // 5: a partner at x = 3 puts him at -1, one at x = -1 puts him at 2.
                target.X = px > 0.0f ? (px - 5.0f) / 2.0f : (px + 5.0f) / 2.0f;
            }
            target.Y = pos.Y > 0.0f ? 5.5f - d : d - 5.5f;
        }
        else
        {
            if (right)
            {
                if (std::fabs(pos.X) >= 2.3f && std::fabs(pos.X) <= 3.3f)
                    return;
                target.X = 2.8f * signOf(pos.X);
            }
            else
            {
                if (partner == nullptr)
                    return;
                // Without the right to return, the back player takes the side opposite his
                // partner.
                target.X = partner->getPosition().X > 0.0f ? -2.8f : 2.8f;
            }
            target.Y = pos.Y > 0.0f ? 12.0f : -12.0f;
        }
    }
    target.Z = pos.Z;
    player->runTo(target, false);
}

Player* BrainInput::getSinglesOpponent() const
{
    // The computer in slot 1 plays slot 0; a computer in slot 0 (headless
    // computer-against-computer play) plays slot 1.
    return Environment::getPlayer(playerIndex == 0 ? 1 : 0);
}

// First the opponent to aim at is found, then lob and drop wishes are stored in the player, and
// last a shot class is turned into a point. Singles and doubles classes 2 to 5 use the table of
// fixed targets; doubles classes 0 and 1 aim by where the two opponents stand. Without an opponent
// the zero vector is returned.
vector3df BrainInput::calcStrikePos(int)
{
    Player* player = getPlayer();
    if (player == nullptr)
        return {};

    const bool doubles = isDoubles();
    Player* opponent = nullptr;
    if (!doubles)
    {
        opponent = getSinglesOpponent();
        if (onNetStatus == 1)
            onNetStatus = 0;
    }
    else
    {
        // Even slots play against odd ones, and one of the two opponents is picked with equal
        // chance.
        const bool even = std::rand() % 2 == 0;
        if (playerIndex == 1 || playerIndex == 3)
            opponent = Environment::getPlayer(even ? 2 : 0);
        else
            opponent = Environment::getPlayer(even ? 3 : 1);
    }
    if (opponent == nullptr)
        return {};
    const vector3df opp = opponent->getPosition();

    if (player->isPossibleToLobOrDrop())
    {
        if (!doubles && level == 2)
        {
            // A drop needs an opponent deeper than 10 and then has a 5 in 100 chance; a lob needs
            // him within 6 of y = 0 and has 30 in 100. The roll is skipped when the distance test
            // fails, so the number of rand() draws varies.
            player->dropWanted = std::fabs(opp.Y) > 10.0f && std::rand() % 100 < 5;
            if (std::fabs(opp.Y) < 6.0f && std::rand() % 100 < 30)
            {
                player->lobWanted = true;
                ++player->lobCount;
            }
            else
            {
                player->lobWanted = false;
                player->lobCount = 0;
            }
        }
        else
        {
            player->dropWanted = false;
            player->lobWanted = false;
            player->lobCount = 0;
        }
    }

    int k = drawShotClass(level);
    if (!doubles || k > 1)
    {
        int row = 0;
        // Level 0 aims at depth 9.5 for odd classes and 8.5 for even ones; higher levels use 9.5
        // for even and 10.5 for odd.
        if (level == 0)
            row = (k % 2 != 0) ? 1 : 2;
        else
            row = (k % 2 == 0) ? 1 : 0;
        if (std::fabs(player->getPosition().Y) < 4.0f)
            row = 1;
        // Against an opponent near the middle, classes 4 and 5 become 2 and 3. This must follow
        // the choice of row, which keeps the depth of the class first drawn.
        if (std::fabs(opp.X) < 3.0f && k > 3)
            k -= 2;
        int column = 0;
        float xOffset = 0.0f;
        // Classes 2 and 3 scatter around the middle from -2.5 to 2.49. Classes 0 and 1 go to the
        // side away from the opponent, 4 and 5 to the side he is on. In singles at level 2, class
        // 0 against an opponent at x = -1 gives x = 2.5 and depth 9.5.
        if (k == 2 || k == 3)
        {
            column = 1;
            xOffset = static_cast<float>(std::rand() % 500) / 100.0f - 2.5f;
        }
        else if ((k < 2 && opp.X <= 0.0f) || (k >= 4 && opp.X > 0.0f))
        {
            column = 2;
        }
        const int table = doubles ? 1 : 0;
        // The minus sign puts the point on the opponent's own half, which lies against his
        // orientation.
        return vector3df(xOffset + kStrikeTargetX[table][column],
                         -opponent->getOrient().Y * kStrikeTargetY[row], 0.0f);
    }

    // A shot at the gap between the aimed player and his partner.
    Player* partnerPlayer = matchmodel::mrutil::getPartner(opponent);
    const vector3df a = opp;
    const vector3df b = partnerPlayer != nullptr ? partnerPlayer->getPosition() : opp;
    const vector3df& nearer = std::fabs(a.Y) <= std::fabs(b.Y) ? a : b;
    const vector3df& farther = std::fabs(b.Y) >= std::fabs(a.Y) ? b : a;
    float x = 0.0f;
    float y = 0.0f;
    if (a.X * b.X <= 0.0f)
    {
        // With opponents on different sides and at most 5 apart in x, the shot goes behind the
        // nearer one: (2, 12) and (-2, 5) give (-2, 12), cut to 11.5 below. Farther apart it goes
        // midway: (3, 12) and (-3, 5) give (0, 8.5).
        if (std::fabs(a.X - b.X) <= 5.0f)
        {
            x = nearer.X;
            y = farther.Y;
        }
        else
        {
            x = (a.X + b.X) / 2.0f;
            y = (a.Y + b.Y) / 2.0f;
        }
    }
    else
    {
        // Both stand on one side, so the other side is open.
        x = a.X > 0.0f ? -4.0f : 4.0f;
        y = farther.Y;
    }
    if (std::fabs(y) > 11.5f)
        y = 11.5f * signOf(y);
    if (std::fabs(x) > 4.0f)
        x = 4.0f * signOf(x);
    return vector3df(x, y, 0.0f);
}

bool BrainInput::haveReturnRight(Player* player)
{
    IRR_ASSERT(player);
    if (player->getIndex() == 2)
        return false;
    return returnRight[player->getSide() & 1] == player;
}

bool BrainInput::GetReturnRight(Player* player)
{
    IRR_ASSERT(player);
    // Slot 2 is granted the return without being recorded, so the side's claim stays free for the
    // partner.
    if (player->getIndex() == 2)
        return true;
    Player*& holder = returnRight[player->getSide() & 1];
    if (holder == player)
        return true;
    if (holder == nullptr)
    {
        // The first to ask keeps the claim until ResetReturnRight clears it; the partner is
        // refused meanwhile.
        holder = player;
        return true;
    }
    return false;
}

void BrainInput::ResetReturnRight(int side)
{
    if (side == -1)
    {
        returnRight[0] = nullptr;
        returnRight[1] = nullptr;
        onNetStatus = 0;
        // The full reset ends here and leaves slot 1's run alone.
        return;
    }
    returnRight[side == 0 ? 1 : 0] = nullptr;
    // Only the computer's own run: stopping a network peer's would cut the
    // run its replayed records still make.
    Player* slot1 = Environment::getPlayer(1);
    if (slot1 != nullptr && slot1->getType() == Player::PT_COMPUTER)
        slot1->stopAutoRun();
}
