// The sample engine: the OpenAL device and context, and a table of effects
// made from whole sound files already in memory. Every function answers 0
// on success, 1 when no OpenAL object exists, 2 when no effect has the id,
// and otherwise an OpenAL or parser error code. Failures print a line on
// standard output.
#pragma once

#include "irrTypes.h"

namespace platform::openal
{
struct Functions;
} // namespace platform::openal

// Multiplied into every effect's gain.
extern float gMasterVolumeGain;

// Makes the device and context, after deleting any earlier ones with all
// their effects. A rate of 0 leaves the device's output rate alone.
irr::s32 SoundEngine_Initialize(float mixerOutputRate);
irr::s32 SoundEngine_Teardown();
// The same on a loopback device, for measuring the mix: nothing reaches a
// speaker, and stereo 16-bit frames are mixed only when asked for.
irr::s32 SoundEngine_InitializeLoopback(float mixerOutputRate);
// Mixes the next `frames` frames of a loopback engine into `samples` (left
// and right per frame); false without one.
bool SoundEngine_RenderLoopback(irr::s16* samples, irr::s32 frames);
// The file data stays with the caller and must outlive the effect.
irr::s32 SoundEngine_LoadEffect(const void* fileData, irr::u32 fileSize, irr::u32* effectId);
irr::s32 SoundEngine_UnloadEffect(irr::u32 effectId);
irr::s32 SoundEngine_StartEffect(irr::u32 effectId, bool loop);
irr::s32 SoundEngine_StopEffect(irr::u32 effectId);
// A source that never played is neither playing nor stopped.
bool SoundEngine_IsEffectPlaying(irr::u32 effectId);
bool SoundEngine_IsEffectStopped(irr::u32 effectId);
irr::s32 SoundEngine_SetMasterVolume(float gain);
irr::s32 SoundEngine_SetEffectsVolume(float volume);
irr::s32 SoundEngine_SetListenerPosition(float x, float y, float z);
irr::s32 SoundEngine_PauseContext();
irr::s32 SoundEngine_ResumeContext();

// After a device (or its context) would not open, every later request for
// one answers 5 without trying or printing again, until a retry is allowed.
bool SoundEngine_DeviceRefused();
void SoundEngine_RetryDevice();

// Whether an OpenAL object exists (the device and context are open).
bool SoundEngine_IsRunning();
// The OpenAL functions, loaded when the first device was asked for; null
// before then, or when the library cannot be loaded: nothing may call
// OpenAL without them.
const platform::openal::Functions* SoundEngine_OpenALFunctions();
// The gain of an effect's source, for checks; -1 when there is none.
float SoundEngine_GetEffectGain(irr::u32 effectId);
