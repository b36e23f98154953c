/*
 * Paints the match's 2D marks by projecting court points to the screen and drawing sprite frames
 * there. render fetches the sprite first, and the drawing methods use it only if it was loaded.
 * The hit, bounce and brake effects are driven by flags on the ball and the players: a set flag
 * keeps its animation playing from frame to frame, and the flag is cleared here once the animation
 * ends. The bounce marks on the court are scene nodes that are only moved and shown or hidden.
 */
#include "RuleDrawer.h"

#include "Ball.h"
#include "Environment.h"
#include "Player.h"
#include "ui/SheetIds.h"

#include "base/Device.h"
#include "base/ShellGlobals.h"
#include "rules/MatchRule.h"
#include "rules/ServeRule.h"
#include "rules/mrutil.h"
#include "screens/ig_hud.h"
#include "ui/ASprite.h"
#include "ui/ASpriteManager.h"
#include "ui/Text.h"

#include "ISceneCollisionManager.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "IrrlichtDevice.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int kWhite = static_cast<int>(0xFFFFFFFFu);
constexpr int kHitAnimation = 7;
constexpr int kHardHitAnimation = 10;
constexpr int kBounceAnimation = 8;
constexpr int kBrakeAnimation = 11;
constexpr int kHumanMarkerFrame = 94;
constexpr int kComputerMarkerFrame = 96;
constexpr int kMarkerFramesPerLanguage = 6;
constexpr float kMarkHeight = 0.1f;

int language()
{
    // Frame and animation numbers are computed from this value, so it is held within the six
    // languages the sheet is indexed by.
    return std::clamp(Text::getInstance()->language, 0, 5);
}

// Draws a looping animation at a court point; true once it has played out.
bool playAt(ASprite& sprite, int animation, const irr::core::vector3df& point)
{
    const irr::core::position2d<float> at = RuleDrawer::screenPointOf(point);
    sprite.PaintLoopAFrame(animation, 0, at.X, at.Y, 0.0f, 1.0f, 1.0f, kWhite, true, 0);
    if (!sprite.isAFrameEnd(animation))
        return false;
    // Rewound so that the next effect starts from its beginning instead of counting as finished at
    // once.
    sprite.resetAFrame(animation);
    return true;
}

} // namespace

void RuleDrawer::render(irr::video::IVideoDriver* driver)
{
    sprite = ASpriteManager::getInstance().LoadASprite(sheet::kVpad);
    if (sprite != nullptr)
    {
        // Other code can use the same sprite, and a transform left on it would shift these marks.
        sprite->setLocalMatrix(irr::core::matrix4());
        drawPowerBar(driver);
        drawPlayerMark(driver);
    }
    // The court marks are scene nodes: they follow the ball even without
    // the sprite.
    drawBallMark(driver);
    ig_hud::getInstance()->render(driver);
}

RuleDrawer::PowerBarLook RuleDrawer::powerBarLook(float power, bool frozen)
{
    PowerBarLook look;
    // The small margin means that a frozen power of 0.9005 still gets the ordinary bar.
    if (frozen && power - 0.9f > 0.001f)
    {
        look.maxAnimation = true;
        return look;
    }
    // Fifteen steps above the empty frame: power 0.5 gives 7.5, cut to 7, so frame 58, and full
    // power gives frame 66. The clamp keeps an out-of-range power from selecting a frame outside
    // the bar.
    const float filled = std::clamp(power, 0.0f, 1.0f) * 15.0f;
    look.filledFrame = 51 + static_cast<int>(std::floor(filled));
    return look;
}

// Swaps the axes for a 480 by 320 landscape screen. The point (100, 50) becomes (50, 220) at 90
// degrees and (430, 100) at 270. The angles are compared exactly, and other values leave the point
// unturned.
irr::core::position2d<float> RuleDrawer::turnForScreen(irr::core::position2d<irr::s32> projected,
                                                       float screenRotation)
{
    const auto x = static_cast<float>(projected.X);
    const auto y = static_cast<float>(projected.Y);
    if (screenRotation == 90.0f)
        return {y, 320.0f - x};
    if (screenRotation == 270.0f)
        return {480.0f - y, x};
    return {x, y};
}

irr::core::position2d<float> RuleDrawer::screenPointOf(const irr::core::vector3df& point)
{
    irr::scene::ISceneManager* scene =
        global_device != nullptr ? global_device->getSceneManager() : nullptr;
    irr::scene::ISceneCollisionManager* collision =
        scene != nullptr ? scene->getSceneCollisionManager() : nullptr;
    if (collision == nullptr)
        return {0.0f, 0.0f};
    return turnForScreen(collision->getScreenCoordinatesFrom3DPosition(point, nullptr), SCREEN_ROT);
}

void RuleDrawer::drawPowerBar(irr::video::IVideoDriver*)
{
    if (sprite == nullptr || matchmodel::workingMRInstance == nullptr)
        return;
    const Player* server = matchmodel::mrutil::getServer();
    if (server == nullptr || server->getType() != Player::PT_LOCAL)
        return;
    const ServeRule& serve = ServeRule::getInstance();
    if (!serve.isServing())
        return;
    // One metre toward the middle of the court from where the server stood.
    const irr::core::vector3df& stood = serve.getServerPosition();
    const float facing = server->getOrient().Y;
    // The sign cancels the facing, so the shift goes toward X = 0 from either end. With a facing
    // of 1 or -1, a server at X = 3 gets the bar at 2, and one at -3 gets it at -2.
    const float toMiddle = server->getRealPosition().X * facing > 0.0f ? 1.0f : -1.0f;
    const irr::core::position2d<float> at =
        screenPointOf({stood.X - facing * toMiddle, stood.Y, stood.Z + 1.5f});
    const PowerBarLook look = powerBarLook(serve.getPower(), serve.isFrozen());
    if (look.maxAnimation)
    {
        // Animations 1 to 6 are the maximum-power texts, one for each language.
        sprite->PaintLoopAFrame(language() + 1, 0, at.X, at.Y, 0.0f, 1.0f, 1.0f, kWhite, true, 0);
        return;
    }
    sprite->PaintFrame(look.emptyFrame, at.X, at.Y, 0.0f, 1.0f, 1.0f, kWhite, 0);
    sprite->PaintFrame(look.filledFrame, at.X, at.Y, 0.0f, 1.0f, 1.0f, kWhite, 0);
}

void RuleDrawer::drawPlayerMark(irr::video::IVideoDriver*)
{
    const matchmodel::MatchRule* rule = matchmodel::workingMRInstance;
    if (sprite == nullptr || Environment::MatchState != 0 || rule == nullptr || rule->isServing())
        return;
    // On the host of a network match the markers stand on the other side,
    // so that they are not hidden behind the near player.
    const bool hostOfNetworkMatch =
        Environment::GameMode == 1 && Environment::getLocalPlayer() == Environment::getPlayer(0);
    const float offset = hostOfNetworkMatch ? -1.2f : 1.2f;
    for (int slot = 0; slot < Environment::kPlayerSlots; ++slot)
    {
        const Player* player = Environment::getPlayer(slot);
        if (player == nullptr)
            continue;
        const irr::core::vector3df at =
            player->getRealPosition() + irr::core::vector3df(offset, 0, 1);
        // Each language takes six frames. In language 2 the human in slot 1 gets 94 + 1 + 12 =
        // 107, and a computer player gets 96 + 12 = 108 whatever his slot.
        const int frame = player->getType() == Player::PT_COMPUTER
                              ? kComputerMarkerFrame + kMarkerFramesPerLanguage * language()
                              : kHumanMarkerFrame + slot + kMarkerFramesPerLanguage * language();
        const irr::core::position2d<float> point = screenPointOf(at);
        sprite->PaintFrame(frame, point.X, point.Y, 0.0f, 1.0f, 1.0f, kWhite, 0);
    }
}

void RuleDrawer::drawBallMark(irr::video::IVideoDriver*)
{
    Ball* ball = Environment::getBall();
    if (ball == nullptr)
        return;
    if (sprite != nullptr && ball->struck)
    {
        const int animation =
            ball->strokeType == 0 || ball->strokeType == 1 ? kHitAnimation : kHardHitAnimation;
        if (playAt(*sprite, animation, ball->strikePosition))
        {
            ball->struck = false;
            ball->strokeType = 0;
        }
    }
    const bool courtShowsBounces = Environment::Court == 3 || Environment::Court == 4;
    // On other courts the flag is dropped at once, so no old bounce is left waiting to be played.
    if (!courtShowsBounces)
        ball->bounced = false;
    else if (sprite != nullptr && ball->bounced && !ball->getBouncePoints().empty())
    {
        // The newest point is read on each draw, so a second bounce during the animation moves the
        // effect there.
        if (playAt(*sprite, kBounceAnimation, ball->getBouncePoints().back()))
            ball->bounced = false;
    }

    drawCourtMarks(*ball);
    if (sprite == nullptr)
        return;
    for (int slot = 0; slot < Environment::kPlayerSlots; ++slot)
    {
        Player* player = Environment::getPlayer(slot);
        // playAt draws as well as tests, so it must come last in the condition, after the player
        // and his flag are known. The effect follows his current position.
        if (player != nullptr && player->turning &&
            playAt(*sprite, kBrakeAnimation, player->getRealPosition()))
            player->turning = false;
    }
}

void RuleDrawer::drawCourtMarks(Ball& ball)
{
    // Hiding them all first keeps leftover marks from showing: with three bounces in the history
    // only marks 0 to 2 come back.
    for (irr::s32 i = 0; i < Ball::BallMarkCount; ++i)
        ball.setMarkVisible(i, false);
    const std::deque<irr::core::vector3df>& history = ball.getBounceHistory();
    irr::s32 i = 0;
    for (auto bounce = history.rbegin(); bounce != history.rend() && i < Ball::BallMarkCount;
         ++bounce, ++i)
    {
        irr::scene::ISceneNode* mark = ball.getMark(i);
        // A missing mark uses up its bounce, so the other marks keep their place in the order.
        if (mark == nullptr)
            continue;
        mark->setVisible(true);
        // A fixed height just above zero replaces the bounce's own, which keeps the marks level
        // and off the ground plane.
        mark->setPosition(irr::core::vector3df(bounce->X, bounce->Y, kMarkHeight));
    }
}
