/*
 * Helpers that write a player's velocity and clip records and answer small questions about match
 * mode, latency, controls and clips, falling back to a neutral result when the network facade,
 * sound manager or clip library is absent.
 */
#include "BehaviorMotion.h"

#include "ActionInfo.h"
#include "Environment.h"
#include "Player.h"

#include "base/MyCLibraryAnimationClips.h"
#include "net/MPwrapper.h"
#include "sound/SoundManager.h"

namespace bhv
{

void setVelocity(Player& player, const irr::core::vector3df& v)
{
    // The old velocity must be saved before it is overwritten, and the orientation fixed last so
    // that it works from the new one.
    player.setPrevVelocity(player.getVelocity());
    player.setVelocity(v);
    player._m_fixOrient();
}

void writeClipAction(Player& player, int clip, int flags)
{
    ActionInfo info;
    // The narrow fields keep only clips from -128 to 127 and flags from 0 to 255 unchanged.
    info.code = static_cast<irr::s8>(clip);
    info.flags = static_cast<irr::u8>(flags);
    player.writeAction(info);
}

void writeNetworkClipAction(Player& player, int clip, int flags)
{
    if (isNetworkMatch())
        writeClipAction(player, clip, flags);
}

bool isNetworkMatch()
{
    return Environment::GameMode == 1;
}

float peerLatency()
{
    const MPwrapper* facade = MPwrapper::GetInstance();
    return facade != nullptr ? facade->getLatency() : 0.0f;
}

bool isTiltControl()
{
    return Environment::ControlType == 2;
}

irr::core::vector3df toLocalUnit(const Player& player, const irr::core::vector3df& v)
{
    irr::core::vector3df local = player.transToLocalVert(v);
    if (local.getLengthSQ() > 0.0f)
        local.normalize();
    return local;
}

void playSound(int id)
{
    if (soundSink != nullptr)
        soundSink(id);
    else if (SoundManager* sound = SoundManager::getInstance())
        sound->playSound(id, false, true);
}

float clipKeyOffset(int clip)
{
    const MyCLibraryAnimationClips* library = Environment::getPlayerAnimClipLibrary();
    if (library == nullptr || clip < 0 || clip >= library->getClipCount())
        return 0.0f;
    const MyCLibraryAnimationClips::Clip& c = library->getClip(clip);
    // A clip with start 1200 and key 1650 gives 450.
    return static_cast<float>(c.key - c.start);
}

} // namespace bhv
