#include "Player.h"

#include "Environment.h"

Player::Player(int slot, const irr::core::vector3df& start, const irr::core::vector3df& orient,
               int playerType)
    : Actor(PLAYER_ID[slot & 3]), index(slot), type(playerType), startPosition(start)
{
    setOrient(orient);
    position = start;
    prevPosition = start;
}

bool Player::isMyTurn() const
{
    return Environment::GameMode != 1 || myTurn;
}

irr::core::vector3df Player::getFarthestHitPos()
{
    // No stroke behaviours yet: the reach starts at the player himself.
    if (!farthestHitKnown)
    {
        farthestHitPos = irr::core::vector3df(0.0f, 0.0f, 0.0f);
        farthestHitKnown = true;
    }
    return farthestHitPos;
}
