/*
 * Equips players for behaviour and replay tests with a graph, clips, ground and a scene node. The
 * clip library and the ground go into the shared Environment and Physics, while the graph and the
 * node belong to the player or scene passed in.
 */
#include "PlayerFixtures.h"

#include "MatchWorld.h"

#include "base/MyCLibraryAnimationClips.h"
#include "match/BehaviorGraph.h"
#include "match/Environment.h"
#include "match/Physics.h"
#include "match/Player.h"

#include "ISceneManager.h"
#include "ISceneNode.h"

namespace matchtest
{

BehaviorGraph* giveGraph(Player& player)
{
    // The standing behaviour is made first because the graph's constructor takes it.
    auto* still = new Behavior(&player, "Still", BHV_STILL, 5.0f);
    still->setInterruptable(true);
    player.addBehavior(still);
    auto* graph = new BehaviorGraph(&player, "ActionSetBehaviorGraph", BHV_NONE, 0.0f, still);
    player.addBehavior(graph);
    player.setGraph(graph);
    return graph;
}

void installClipLibrary(int count)
{
    auto* library = new MyCLibraryAnimationClips();
    // Clip 2, for example, runs from 2000 to 3000 with its key at 2500.
    for (int i = 0; i < count; ++i)
        library->addClip({"clip", 1000 * i, 1000 * i + 1000, 1000 * i + 500});
    Environment::setPlayerAnimClipLibrary(library);
    library->drop();
}

void installGround()
{
    Physics::getInstance().getPlayerGround().initializeWithField(bundleField());
}

irr::scene::ISceneNode* addPlayerNode(irr::scene::ISceneManager* scene,
                                      const irr::core::vector3df& rootOffset)
{
    irr::scene::ISceneNode* node = scene->addEmptySceneNode();
    irr::scene::ISceneNode* root = scene->addEmptySceneNode(node);
    root->setName("Bip01");
    root->setPosition(rootOffset);
    // Parent before child: the root's absolute position is worked out from the node's.
    node->updateAbsolutePosition();
    root->updateAbsolutePosition();
    return node;
}

} // namespace matchtest
