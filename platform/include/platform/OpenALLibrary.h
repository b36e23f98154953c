// OpenAL Soft, opened when the sound device opens rather than linked: a run
// that never opens the device loads neither it nor the audio-server libraries
// it depends on, and the dynamic loader's run-time lookups (Mesa's driver
// binds thousands of symbols after start) no longer walk them.
#pragma once

#include "platform/LateLibrary.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <string>

namespace platform::openal
{

// The OpenAL functions the game calls, by their own names: the prefix is
// what tells the context's alcGetError from the sources' alGetError.
#define TENNIS_OPENAL_FUNCTIONS(X)                                                                 \
    X(alBufferData)                                                                                \
    X(alDeleteBuffers)                                                                             \
    X(alDeleteSources)                                                                             \
    X(alGenBuffers)                                                                                \
    X(alGenSources)                                                                                \
    X(alGetError)                                                                                  \
    X(alGetProcAddress)                                                                            \
    X(alGetSourcef)                                                                                \
    X(alGetSourcei)                                                                                \
    X(alListener3f)                                                                                \
    X(alSourcePlay)                                                                                \
    X(alSourceQueueBuffers)                                                                        \
    X(alSourceStop)                                                                                \
    X(alSourceUnqueueBuffers)                                                                      \
    X(alSourcef)                                                                                   \
    X(alSourcei)                                                                                   \
    X(alcCloseDevice)                                                                              \
    X(alcCreateContext)                                                                            \
    X(alcDestroyContext)                                                                           \
    X(alcGetError)                                                                                 \
    X(alcGetProcAddress)                                                                           \
    X(alcIsExtensionPresent)                                                                       \
    X(alcMakeContextCurrent)                                                                       \
    X(alcOpenDevice)                                                                               \
    X(alcProcessContext)                                                                           \
    X(alcSuspendContext)

struct Functions
{
    TENNIS_OPENAL_FUNCTIONS(TENNIS_LATE_POINTER)
};

// The library's functions, opened at the first call, from any thread, and
// kept for the process; null when the library or one of its functions is
// missing, with the reason in `error`.
const Functions* functions(std::string& error);

} // namespace platform::openal
