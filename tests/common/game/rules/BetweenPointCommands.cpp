/*
 * Calls between-point commands one phase at a time, with a hand-made context in place of the
 * sequence processor's, and builds the world they read and write. A test begins a command, steps
 * it by a chosen number of milliseconds and ends it, reading the done flag after a step. One
 * fixture fills the HUD singleton; the other adds scene nodes, clips and players on top. Much of
 * that state is static, so each teardown has to undo it before the next test.
 */
#include "BetweenPointCommands.h"

#include "rules/CutSceneCommands.h"
#include "rules/EmotionCommands.h"
#include "rules/MPI.h"
#include "rules/SeqMPIProcessing.h"

#include "base/AnimClipNames.h"
#include "base/MyCLibraryAnimationClips.h"
#include "match/AnimPlayer.h"
#include "match/BehaviorGraph.h"
#include "match/CameraManager.h"
#include "match/Environment.h"
#include "match/Player.h"
#include "rules/mrutil.h"
#include "screens/IGHUDMRHook.h"
#include "screens/ScorePainter.h"
#include "screens/ig_hud.h"
#include "ui/Anim2DData.h"
#include "ui/CAnimation2D.h"
#include "ui/DynamicText.h"
#include "ui/VisualKeyboard.h"

#include "../../../../engine/src/scene/CSceneManager.h"
#include "ISceneManager.h"
#include "ISceneNode.h"

namespace rulestest
{

static bool callCommand(Command& command, float ms, bool begin, bool end)
{
    // A new context for each call, so a done flag set by an earlier call can't be taken for this
    // one's result.
    SeqMPIContext context;
    context.timeMs = ms;
    context.begin = begin;
    context.end = end;
    command.call(&context);
    return context.done;
}

void beginCommand(Command& command)
{
    callCommand(command, 0.0f, true, false);
}

bool stepCommand(Command& command, float ms)
{
    return callCommand(command, ms, false, false);
}

void endCommand(Command& command)
{
    callCommand(command, 0.0f, false, true);
}

int stepsUntilDone(Command& command, float ms, int maxSteps)
{
    // What the begin call reports is dropped and counting starts at the first step: a command done
    // on its third step call gives 3. The end call is left to the caller.
    beginCommand(command);
    for (int step = 1; step <= maxSteps; ++step)
    {
        if (stepCommand(command, ms))
            return step;
    }
    return 0;
}

CAnimation2D* HudFixture::makeClip(float ticks)
{
    auto* clip = new CAnimation2D();
    clip->m_data->TimeRange = ticks;
    return clip;
}

void HudFixture::SetUp()
{
    ig_hud* hud = ig_hud::getInstance();
    // Releases what the singleton still holds before its pointers are overwritten below.
    hud->Release();
    hud->centerTitleText = new ui::DynamicText("CenterInfoTitleDynamicText", {0, 0});
    hud->centerInfoText = new ui::DynamicText("CenterInfoDynamicText", {0, 0});
    hud->centerTitleBigText = new ui::DynamicText("CenterInfoTitleDynamicText_BIG", {0, 0});
    hud->centerInfoClip = makeClip(30.0f);
    hud->centerInfoBigClip = makeClip(30.0f);
    hud->centerInfoClip->ForceEnd();
    hud->centerInfoBigClip->ForceEnd();
    hud->leftScorePainter = new ScorePainter();
    hud->rightScorePainter = new ScorePainter();
    hud->showWin = false;
    hud->showSummary = false;
    VisualKeyboard::getInstance().resetActionFlag();
}

void HudFixture::TearDown()
{
    ig_hud::getInstance()->Release();
    // The HUD's score hook would outlive the hook queue at exit.
    const auto& hooks = matchmodel::mrutil::getHookQueue();
    // Goes from the back, so removing a hook can't move an unvisited one past the index; an empty
    // queue skips the loop.
    for (std::size_t i = hooks.size(); i-- > 0;)
    {
        if (dynamic_cast<IGHUDMRHook*>(hooks[i]) != nullptr)
            matchmodel::mrutil::removeMRHook(hooks[i]);
    }
    VisualKeyboard::getInstance().resetActionFlag();
}

static irr::scene::ISceneNode* namedNode(irr::scene::ISceneManager* scene,
                                         irr::scene::ISceneNode* parent, const char* name,
                                         const irr::core::vector3df& position)
{
    irr::scene::ISceneNode* node = scene->addEmptySceneNode(parent);
    node->setName(name);
    node->setPosition(position);
    // Setting a position leaves the absolute one stale until this update, which builds on the
    // parent's, so parents are placed before their children. The seat ends at (7, 1, 2) + (1, 0,
    // -1.5) = (8, 1, 0.5).
    node->updateAbsolutePosition(true);
    return node;
}

void CommandWorld::SetUp()
{
    HudFixture::SetUp();
    scene = irr::scene::createSceneManager(nullptr, nullptr, nullptr, nullptr);
    courtRoot = namedNode(scene, nullptr, "court", {0.0f, 0.0f, 0.0f});
    Environment::static_scene_node = courtRoot;
    irr::scene::ISceneNode* bench =
        namedNode(scene, courtRoot, "BenchCam_fov40", {7.0f, 1.0f, 2.0f});
    seat = namedNode(scene, bench, "seat", {1.0f, 0.0f, -1.5f});
    Environment::playerSeat = seat;
    Environment::featuredCameraNodes.push_back(
        namedNode(scene, courtRoot, "Featured_fov30", {0.0f, -20.0f, 3.0f}));

    makeLibrary(0);
    AnimPlayer::installFactory();
    registry = new MPI(true);
    seqmpip::resetCourtTurn();
}

void CommandWorld::makeLibrary(int sitMs)
{
    if (library != nullptr)
        library->drop();
    library = new MyCLibraryAnimationClips();
    for (int clip = 0; clip < ANIM_CLIP_COUNT; ++clip)
    {
        const bool sitting =
            clip == seqmpip::clip::EXP_SIT_DRINK || clip == seqmpip::clip::EXP_SIT_SWEAT;
        // Starts lie 10000 ms apart, so ranges stay separate while lengths are below that: clip 3
        // runs from 30000 to 30130.
        const irr::s32 start = clip * 10000;
        // With sitMs at 0 the sitting clips follow the formula too; clipLength() gives the
        // formula's value whatever is set here.
        const irr::s32 length = sitting && sitMs > 0 ? sitMs : clip * 10 + 100;
        library->addClip({ANIM_CLIP_NAME[clip], start, start + length, start});
    }
    Environment::setPlayerAnimClipLibrary(library);
}

void CommandWorld::setSitLength(int ms)
{
    makeLibrary(ms);
}

void CommandWorld::giveBareGraph(Player* player)
{
    // A player with a graph keeps it, along with its own waiting and serving behaviours.
    if (player->getGraph() != nullptr)
        return;
    auto* still = new Behavior(player, "TestStill", BHV_STILL, 1000.0f);
    player->addBehavior(still);
    auto* graph = new BehaviorGraph(player, "TestGraph", BHV_NONE, 0.0f, still);
    player->addBehavior(graph);
    player->setGraph(graph);
    player->waitBehavior = still;
    player->waitForServeBehavior = still;
    player->readyServeBehavior = still;
}

void CommandWorld::reachGoal(Player* player)
{
    giveBareGraph(player);
    player->getGraph()->setGoalReached(true);
}

void CommandWorld::addPlayers(int count)
{
    for (int slot = 0; slot < count; ++slot)
    {
        // Even slots stand at y -12 facing +y, odd ones at 12 facing -y, so slots 0 and 2 share
        // side 0 and slots 1 and 3 share side 1.
        const float y = slot % 2 == 0 ? -12.0f : 12.0f;
        auto* player = new Player(slot, {0.0f, y, 0.0f}, {0.0f, y < 0.0f ? 1.0f : -1.0f, 0.0f},
                                  slot == 0 ? Player::PT_LOCAL : Player::PT_COMPUTER);
        player->setSide(slot & 1);
        irr::scene::ISceneNode* body = namedNode(scene, nullptr, "body", {0.0f, y, 0.0f});
        irr::scene::ISceneNode* featured = namedNode(scene, body, "FEATURED", {0.0f, 0.0f, 0.0f});
        for (const char* name : {"F1", "F2", "F3"})
            namedNode(scene, featured, name, {1.0f, y + 2.0f, 1.6f});
        player->initializeWithObject(body);
        giveBareGraph(player);
        Environment::setPlayer(slot, player, nullptr);
        // Gives up the creating reference; from here on the player is reached through Environment,
        // as player() does.
        player->drop();
    }
}

Player* CommandWorld::player(int slot) const
{
    return Environment::getPlayer(slot);
}

void CommandWorld::TearDown()
{
    SeqMPIProcessing::deleteSeqMPIProc();
    // Runs while the scene and the library still exist; the static pointers are then cleared
    // before the nodes behind them are released.
    Environment::destroy();
    Environment::static_scene_node = nullptr;
    Environment::playerSeat = nullptr;
    Environment::featuredCameraNodes.clear();
    Environment::setPlayerAnimClipLibrary(nullptr);
    library->drop();
    delete registry;
    scene->drop();
    // Back to the identity rotation, so a turn left by one test doesn't carry into the next.
    seqmpip::g_rot = irr::core::quaternion(0.0f, 0.0f, 0.0f, 1.0f);
    HudFixture::TearDown();
}

} // namespace rulestest
