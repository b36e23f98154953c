/*
 * Owns the computer inputs of four player slots and steps those present. Filling a slot also
 * installs the function that supplies shot targets; it looks the input up by player index at each
 * call, so it follows replaced and cleared slots, and falls back to the player's own stroke
 * position.
 */
#include "Brain.h"

#include "BrainInput.h"
#include "Environment.h"
#include "Player.h"

namespace
{

// The computer chooses where its players' shots go.
irr::core::vector3df strikeTargetOf(Player& player)
{
    BrainInput* input = Brain::getInstance().getInputForPlayer(player.getIndex());
    return input != nullptr ? input->calcStrikePos(0) : player.getStrokePosition();
}

} // namespace

Brain& Brain::getInstance()
{
    static Brain instance;
    return instance;
}

Brain::~Brain()
{
    clear();
}

void Brain::clear()
{
    for (BrainInput*& input : inputs)
    {
        delete input;
        // The null keeps a later clear, such as the destructor's, from deleting the input twice.
        input = nullptr;
    }
}

void Brain::initializePlayerWith(int slot, Player* player)
{
    if (slot < 0 || slot > 3)
        return;
    const int level = slot == 2 ? 1 : Environment::LastInstantSettingChoice[0];
    auto* input = new BrainInput(slot, level);
    // The level is read back from the input because its constructor clamps it to 0 to 2.
    if (player != nullptr)
        player->aiLevel = input->getLevel();
    delete inputs[slot];
    inputs[slot] = input;
    Player::strikeTargetSource = &strikeTargetOf;
}

BrainInput* Brain::getInputForPlayer(int slot) const
{
    return slot >= 0 && slot < 4 ? inputs[slot] : nullptr;
}

void Brain::update(float dt)
{
    const int slots = Environment::TutorialMode ? 2 : 4;
    for (int i = 0; i < slots; ++i)
    {
        if (inputs[i] != nullptr)
            inputs[i]->_m_interpret(dt);
    }
}
