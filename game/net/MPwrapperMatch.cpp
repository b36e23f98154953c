#include "MPwrapper.h"

#include "shell/Game.h"

void MPwrapper::initGameData(bool keepStake)
{
    m_keptStake = keepStake;
    m_peerPaused = 0;
    m_paused = false;
    // Forgotten, not deleted: the match world holds it by now.
    m_remoteInput = nullptr;
    MPInter = false;
}

void MPwrapper::initializePlayerWith(int slot, Player* player)
{
    delete m_remoteInput;
    m_remoteInput = new MPInput(slot, player);
}
