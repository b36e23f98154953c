// The sound manager's sample slots, one per sound id, over the sample
// engine, and the flag that says whether the sound system is initialised.
#pragma once

#include "SoundFiles.h"

#include "irrTypes.h"

class CSoundWrap
{
public:
    static constexpr irr::u32 kNoEffect = 0xFFFFFFFFu;

    CSoundWrap();

    // Keeps the slot's sample when it has one. The data must outlive the
    // sample; a failed load leaves the slot empty.
    void SampleLoad(irr::s32 slot, const void* data, irr::u32 size);
    void SampleFree(irr::s32 slot);
    // Start and stop do nothing for a slot without a sample.
    void SampleStart(irr::s32 slot, bool loop, bool unused = false);
    void SampleStop(irr::s32 slot);
    bool SamplePlaying(irr::s32 slot) const;
    // A slot without a sample has not stopped.
    bool SampleIsStopped(irr::s32 slot) const;
    bool SampleLoaded(irr::s32 slot) const { return isSlot(slot) && m_loaded[slot]; }
    irr::u32 SampleEffectId(irr::s32 slot) const
    {
        return isSlot(slot) ? m_effect[slot] : kNoEffect;
    }
    // Teardown deleted every sample: the slots forget theirs.
    void ForgetAllSamples();

    // 0 to 100.
    void SetMasterVolume(irr::s32 volume);
    void SetSfxVolume(irr::s32 volume);

    bool m_isInitialized = false;

private:
    static bool isSlot(irr::s32 slot) { return slot >= 0 && slot < kSoundCount; }

    bool m_loaded[kSoundCount] = {};
    irr::u32 m_effect[kSoundCount] = {};
};
