/*
 * Maps fixed slot numbers to the effect ids of the sound engine. SampleLoad stores the id it gets,
 * and the other sample calls look it up and pass it on. m_loaded and m_effect change together, so
 * an empty slot holds kNoEffect.
 */
#include "CSoundWrap.h"

#include "SoundEngine.h"

CSoundWrap::CSoundWrap()
{
    ForgetAllSamples();
}

void CSoundWrap::SampleLoad(irr::s32 slot, const void* data, irr::u32 size)
{
    if (!isSlot(slot) || m_loaded[slot])
        return;
    irr::u32 effect = kNoEffect;
    // The engine also returns 0 for data it cannot parse, so such a slot counts as loaded and
    // plays silence.
    const bool loaded = data != nullptr && SoundEngine_LoadEffect(data, size, &effect) == 0;
    m_loaded[slot] = loaded;
    m_effect[slot] = loaded ? effect : kNoEffect;
}

void CSoundWrap::SampleFree(irr::s32 slot)
{
    if (!isSlot(slot))
        return;
    if (m_loaded[slot])
        SoundEngine_UnloadEffect(m_effect[slot]);
    m_loaded[slot] = false;
    m_effect[slot] = kNoEffect;
}

void CSoundWrap::SampleStart(irr::s32 slot, bool loop, bool)
{
    if (SampleLoaded(slot))
        SoundEngine_StartEffect(m_effect[slot], loop);
}

void CSoundWrap::SampleStop(irr::s32 slot)
{
    if (SampleLoaded(slot))
        SoundEngine_StopEffect(m_effect[slot]);
}

bool CSoundWrap::SamplePlaying(irr::s32 slot) const
{
    return SampleLoaded(slot) && SoundEngine_IsEffectPlaying(m_effect[slot]);
}

bool CSoundWrap::SampleIsStopped(irr::s32 slot) const
{
    return SampleLoaded(slot) && SoundEngine_IsEffectStopped(m_effect[slot]);
}

void CSoundWrap::ForgetAllSamples()
{
    // Drops the ids without unloading anything, so it fits only when the engine no longer holds
    // the effects.
    for (irr::s32 slot = 0; slot < kSoundCount; ++slot)
    {
        m_loaded[slot] = false;
        m_effect[slot] = kNoEffect;
    }
}

void CSoundWrap::SetMasterVolume(irr::s32 volume)
{
    // Percent becomes gain: 75 gives 0.75.
    SoundEngine_SetMasterVolume(static_cast<float>(volume) / 100.0f);
}

void CSoundWrap::SetSfxVolume(irr::s32 volume)
{
    SoundEngine_SetEffectsVolume(static_cast<float>(volume) / 100.0f);
}
