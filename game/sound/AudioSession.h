// The audio session: how the game's sound shares the device with other
// programs, and the interruptions (a call, an alarm) that take the sound
// away for a while. The category is a recorded setting; interruptions come
// from the platform's input (a key, a signal, a scripted line).
#pragma once

#include "irrTypes.h"

using AudioSessionInterruptionListener = void (*)(void* userData, irr::u32 interruptionState);

inline constexpr irr::u32 kAudioSessionEndInterruption = 0;
inline constexpr irr::u32 kAudioSessionBeginInterruption = 1;

// Other audio on the device keeps playing under the game's sound.
inline constexpr irr::u32 kAudioSessionCategory_AmbientSound = 0x616D6269u; // "ambi"

// The run loop is unused: the listener is called on the main thread.
irr::s32 AudioSessionInitialize(void* runLoop, AudioSessionInterruptionListener listener,
                                void* userData);
irr::s32 AudioSessionSetCategory(irr::u32 category);
// Recorded like the category: on the desktop nothing else competes for the
// sound, so activating the session always succeeds (returns 0).
irr::s32 AudioSessionSetActive(bool active);

// The platform reports that an interruption begins (1) or ends (0); the
// session passes it to its listener. Nothing happens without a listener.
void AudioSessionDeliverInterruption(irr::u32 interruptionState);
