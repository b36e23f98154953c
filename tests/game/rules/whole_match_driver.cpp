// Plays whole matches with the match rule set, computer against computer,
// without drawing: bare player nodes, the bundle's clip table and court,
// the fixed step of 0.0333 s. Writes the point log of every match to
// standard output, for the referee script to check.
//   whole_match_driver SEED MATCHES
// Match k plays singles for even k, doubles for odd k, with sets of one game
// (best of three) when k mod 4 is below 2, else one set of three games.
#include "base/MyCLibraryAnimationClips.h"
#include "match/AnimPlayer.h"
#include "match/Ball.h"
#include "match/Behavior.h"
#include "match/Brain.h"
#include "match/BrainInput.h"
#include "match/CourtRecord.h"
#include "match/Environment.h"
#include "match/Physics.h"
#include "match/Player.h"
#include "rules/MPI.h"
#include "rules/MRConfigManager.h"
#include "rules/MatchLog.h"
#include "rules/MatchRule.h"
#include "rules/SeqMPIProcessing.h"
#include "rules/XRuleSetForPlayer.h"
#include "rules/mrutil.h"

#include "../../../engine/src/scene/CSceneManager.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "PlayerMotion.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <typeinfo>

namespace
{

// Far more than any match needs: a match that runs this long is stuck.
constexpr long kMaxStepsPerMatch = 400000;

// The bundle's clip table, made from its source as the data tool makes it.
MyCLibraryAnimationClips* loadClipTable()
{
    std::ifstream source(std::string(TENNIS_SOURCE_DIR) + "/data/match/clips.txt");
    std::stringstream text;
    text << source.rdbuf();
    std::vector<writers::player::ClipLine> clips;
    std::string error;
    if (!writers::player::parseClipTable(text.str(), clips, error))
    {
        std::cerr << "clip table: " << error << "\n";
        return nullptr;
    }
    const std::vector<std::uint8_t> bytes = writers::player::encodeAnimClips(clips);
    auto* library = new MyCLibraryAnimationClips();
    if (!library->read(bytes.data(), bytes.size()))
    {
        library->drop();
        return nullptr;
    }
    return library;
}

void makePlayers(irr::scene::ISceneManager* scene, bool doubles)
{
    const int count = doubles ? 4 : 2;
    for (int slot = 0; slot < count; ++slot)
    {
        const float y = slot % 2 == 0 ? -12.0f : 12.0f;
        auto* player = new Player(slot, {slot < 2 ? 1.25f : -2.0f, y, 0.0f},
                                  {0.0f, y < 0.0f ? 1.0f : -1.0f, 0.0f}, Player::PT_COMPUTER);
        player->setSide(slot & 1);
        player->initializeWithObject(scene->addEmptySceneNode());
        // As the loader sets it for computer players.
        player->setReachDistance(40.0f);
        Brain::getInstance().initializePlayerWith(slot, player);
        Environment::setPlayer(slot, player, Brain::getInstance().getInputForPlayer(slot));
        player->drop();
    }
    for (int slot = 0; slot < count; ++slot)
        Environment::getPlayer(slot)->initializeBehavior();
}

const char* frontName()
{
    const auto& queue = SeqMPIProcessing::getInst()->getQueue();
    if (queue.empty())
        return "-";
    const Command& front = *queue.front();
    return typeid(front).name();
}

// What a stuck match was doing, for the report.
void describe(long steps, const XRuleSetForPlayer& ruleSet)
{
    std::cerr << "step " << steps << ": processes " << ruleSet.sequences->getProcessingCount()
              << ", commands " << SeqMPIProcessing::getInst()->getQueuedCount() << " "
              << frontName() << ", start " << (ruleSet.pendingStart != nullptr) << ", scoring "
              << scoring << ", rally " << matchmodel::workingMRInstance->getRallyCount();
    for (int slot = 0; slot < Environment::kPlayerSlots; ++slot)
    {
        if (const Player* player = Environment::getPlayer(slot))
        {
            const Behavior* behaviour = player->getCurBehavior();
            std::cerr << ", " << slot << ": " << (behaviour != nullptr ? behaviour->getName() : "-")
                      << " goal " << player->getGoal()
                      << (player->isGoalReached() ? " reached" : "")
                      << (player->animDriven ? " animated" : "") << " clip "
                      << (player->getAnimPlayer()->queue().empty()
                              ? -1
                              : player->getAnimPlayer()->getCurrentAnimClip())
                      << " " << player->getAnimPlayer()->getTime() << "/"
                      << player->getAnimPlayer()->getLength();
        }
    }
    std::cerr << "\n";
}

bool playMatch(int number, irr::scene::ISceneManager* scene, MyCLibraryAnimationClips* clips)
{
    matchmodel::MatchRuleConfig& config = matchmodel::MRConfigManager::getDefault();
    config.doublePlay = number % 2 == 1;
    config.gamesPerSet = number % 4 < 2 ? 1 : 3;
    config.setsPerMatch = number % 4 < 2 ? 3 : 1;
    config.matchInitServerID = matchmodel::PLAYER_0;

    // The match world forgets the clip library when a match ends.
    Environment::setPlayerAnimClipLibrary(clips);
    Physics::getInstance().getPlayerGround().initializeWithField(court::standardField());
    // The players' behaviours predict the ball they find when they are made.
    auto* ball = new Ball();
    Environment::setBall(ball);
    ball->drop();
    Physics::getInstance().addActor(ball);
    makePlayers(scene, config.doublePlay);

    auto* ruleSet = new XRuleSetForPlayer();
    ruleSet->initialize();
    long steps = 0;
    while (!matchmodel::workingMRInstance->isMatchEnded() && steps < kMaxStepsPerMatch)
    {
        ruleSet->applyWith(XRuleSetForPlayer::kStep);
        ++steps;
    }
    const bool ended = matchmodel::workingMRInstance->isMatchEnded();
    if (!ended)
    {
        std::cerr << "match " << number << " did not end\n";
        describe(steps, *ruleSet);
    }
    ruleSet->drop();
    Brain::getInstance().clear();
    Physics::getInstance().deinitialize();
    Physics::getInstance().getPlayerGround().clearConstraintLines();
    Environment::destroy();
    return ended;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: whole_match_driver SEED MATCHES\n";
        return 2;
    }
    std::srand(static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)));
    const long matches = std::strtol(argv[2], nullptr, 10);
    MyCLibraryAnimationClips* clips = loadClipTable();
    if (clips == nullptr)
        return 1;
    matchmodel::MRConfigManager::init();
    AnimPlayer::installFactory();
    irr::scene::ISceneManager* scene =
        irr::scene::createSceneManager(nullptr, nullptr, nullptr, nullptr);
    MatchLog::open(std::cout);
    int status = 0;
    for (long i = 0; i < matches && status == 0; ++i)
        status = playMatch(static_cast<int>(i), scene, clips) ? 0 : 1;
    MatchLog::close();
    // The hooks other modules queued for the program's life.
    while (!matchmodel::mrutil::getHookQueue().empty())
        matchmodel::mrutil::removeMRHook(matchmodel::mrutil::getHookQueue().front());
    clips->drop();
    scene->drop();
    return status;
}
