#include "SoundEngine.h"

#include "AudioSession.h"
#include "WaveParser.h"

#include "match/Environment.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstdio>
#include <cstdlib>
#include <map>

float gMasterVolumeGain = 1.0f;

namespace
{

struct SoundEngineEffect
{
    ALuint source = 0;
    ALuint buffer = 0;
    const void* fileData = nullptr;
    irr::u32 fileSize = 0;
    const void* audioData = nullptr;
    irr::u32 audioSize = 0;
    bool loop = false;
};

struct OpenALObject
{
    float mixerOutputRate = 0.0f;
    float effectsGain = 1.0f;
    ALCcontext* context = nullptr;
    ALCdevice* device = nullptr;
    // Set on a loopback device: mixes on request instead of playing.
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    std::map<irr::u32, SoundEngineEffect*> effects;
};

OpenALObject* openAL = nullptr;

constexpr irr::s32 kNoObject = 1;
constexpr irr::s32 kNoEffect = 2;
constexpr irr::s32 kUnsupportedData = 4;
constexpr irr::s32 kNoDevice = 5;

using BufferDataStaticProc = void (*)(ALint, ALenum, const ALvoid*, ALsizei, ALsizei);

void reportAL(const char* what, irr::s32 code)
{
    std::printf("%s: %x\n", what, static_cast<unsigned>(code));
}

void report(const char* what, irr::s32 code)
{
    std::printf("%s: %d\n", what, code);
}

// Looked up once; OpenAL Soft has no such extension, so the data is copied.
BufferDataStaticProc bufferDataStatic()
{
    static bool looked = false;
    static BufferDataStaticProc proc = nullptr;
    if (!looked)
    {
        looked = true;
        proc = reinterpret_cast<BufferDataStaticProc>(alGetProcAddress("alBufferDataStatic"));
        alGetError();
    }
    return proc;
}

void deleteEffect(SoundEngineEffect* effect)
{
    alSourceStop(effect->source);
    alSourcei(effect->source, AL_BUFFER, 0);
    alDeleteSources(1, &effect->source);
    if (effect->buffer != 0)
        alDeleteBuffers(1, &effect->buffer);
    alGetError();
    delete effect;
}

void deleteOpenAL()
{
    if (openAL == nullptr)
        return;
    for (auto& [id, effect] : openAL->effects)
        deleteEffect(effect);
    openAL->effects.clear();
    alcMakeContextCurrent(nullptr);
    if (openAL->context != nullptr)
        alcDestroyContext(openAL->context);
    if (openAL->device != nullptr)
        alcCloseDevice(openAL->device);
    delete openAL;
    openAL = nullptr;
}

// A device of OpenAL Soft's loopback extension, which mixes stereo 16-bit
// frames when asked; null when the library lacks it.
ALCdevice* openLoopbackDevice(LPALCRENDERSAMPLESSOFT& render)
{
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE)
        return nullptr;
    const auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    return open != nullptr && render != nullptr ? open(nullptr) : nullptr;
}

irr::s32 createOpenAL(float mixerOutputRate, bool loopback = false)
{
    // The game never deletes its sound manager: the device is closed at exit,
    // before the library's own clean-up would complain of an open device.
    static const bool closedAtExit = std::atexit(deleteOpenAL) == 0;
    (void)closedAtExit;
    openAL = new OpenALObject;
    openAL->mixerOutputRate = mixerOutputRate;
    openAL->device = loopback ? openLoopbackDevice(openAL->renderSamples) : alcOpenDevice(nullptr);
    if (openAL->device == nullptr)
    {
        report("Error opening output device", kNoDevice);
        deleteOpenAL();
        return kNoDevice;
    }
    // The output rate goes to the context's attributes; a loopback device
    // needs its frame format there too.
    const ALCint attributes[] = {ALC_FREQUENCY,
                                 static_cast<ALCint>(mixerOutputRate),
                                 ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 0};
    const ALCint outputAttributes[] = {ALC_FREQUENCY, static_cast<ALCint>(mixerOutputRate), 0};
    openAL->context = alcCreateContext(
        openAL->device,
        loopback ? attributes : (mixerOutputRate != 0.0f ? outputAttributes : nullptr));
    ALCenum error = alcGetError(openAL->device);
    if (openAL->context == nullptr || error != ALC_NO_ERROR)
    {
        reportAL("Error creating OpenAL context", error);
        deleteOpenAL();
        return error != ALC_NO_ERROR ? error : kNoDevice;
    }
    if (!alcMakeContextCurrent(openAL->context))
    {
        error = alcGetError(openAL->device);
        reportAL("Error setting current OpenAL context", error);
        deleteOpenAL();
        return error != ALC_NO_ERROR ? error : kNoDevice;
    }
    alGetError();
    return 0;
}

SoundEngineEffect* findEffect(irr::u32 effectId)
{
    auto found = openAL->effects.find(effectId);
    return found == openAL->effects.end() ? nullptr : found->second;
}

ALenum openALFormat(const sound::AudioStreamDescription& format)
{
    if (format.formatID != sound::kAudioFormatLinearPCM ||
        (format.formatFlags & sound::kFormatFlagIsFloat) != 0)
        return 0;
    const irr::u32 channels = format.channelsPerFrame;
    const irr::u32 bits = format.bitsPerChannel;
    if (channels == 1 && bits == 8)
        return AL_FORMAT_MONO8;
    if (channels == 2 && bits == 8)
        return AL_FORMAT_STEREO8;
    if (channels == 1 && bits == 16)
        return AL_FORMAT_MONO16;
    if (channels == 2 && bits == 16)
        return AL_FORMAT_STEREO16;
    return 0;
}

// Makes the buffer of an effect with audio data; an error code on failure.
irr::s32 attachAudio(SoundEngineEffect& effect, const sound::WaveContents& wave)
{
    const sound::AudioStreamDescription& format = wave.format;
    if (!sound::isNativeLinearPCM(format) && format.bitsPerChannel > 8)
        return kUnsupportedData;
    alGenBuffers(1, &effect.buffer);
    ALenum error = alGetError();
    if (error != AL_NO_ERROR)
    {
        effect.buffer = 0;
        reportAL("Error generating buffer", error);
        return error;
    }
    // OpenAL takes whole frames only; a trailing partial frame is dropped.
    irr::u32 size = effect.audioSize;
    if (format.bytesPerFrame > 0)
        size -= size % format.bytesPerFrame;
    const ALenum alFormat = openALFormat(format);
    const auto rate = static_cast<ALsizei>(format.sampleRate);
    if (BufferDataStaticProc proc = bufferDataStatic())
        proc(static_cast<ALint>(effect.buffer), alFormat, effect.audioData,
             static_cast<ALsizei>(size), rate);
    else
        alBufferData(effect.buffer, alFormat, effect.audioData, static_cast<ALsizei>(size), rate);
    error = alGetError();
    if (error != AL_NO_ERROR)
    {
        reportAL("Error attaching data to buffer", error);
        return error;
    }
    alSourcei(effect.source, AL_BUFFER, static_cast<ALint>(effect.buffer));
    error = alGetError();
    if (error != AL_NO_ERROR)
    {
        reportAL("Error attaching buffer to source", error);
        return error;
    }
    return 0;
}

} // namespace

irr::s32 SoundEngine_Initialize(float mixerOutputRate)
{
    AudioSessionSetActive(true);
    deleteOpenAL();
    return createOpenAL(mixerOutputRate);
}

irr::s32 SoundEngine_InitializeLoopback(float mixerOutputRate)
{
    AudioSessionSetActive(true);
    deleteOpenAL();
    return createOpenAL(mixerOutputRate, true);
}

bool SoundEngine_RenderLoopback(irr::s16* samples, irr::s32 frames)
{
    if (openAL == nullptr || openAL->renderSamples == nullptr || frames < 0)
        return false;
    openAL->renderSamples(openAL->device, samples, frames);
    return true;
}

irr::s32 SoundEngine_Teardown()
{
    if (openAL == nullptr)
        return kNoObject;
    deleteOpenAL();
    AudioSessionSetActive(false);
    return 0;
}

irr::s32 SoundEngine_LoadEffect(const void* fileData, irr::u32 fileSize, irr::u32* effectId)
{
    if (openAL == nullptr)
    {
        if (const irr::s32 error = createOpenAL(0.0f))
            return error;
    }
    auto* effect = new SoundEngineEffect;
    effect->fileData = fileData;
    effect->fileSize = fileSize;
    alGetError();
    alGenSources(1, &effect->source);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR)
    {
        reportAL("Error generating source", error);
        delete effect;
        return error;
    }
    sound::WaveContents wave;
    const char* reason = "";
    if (sound::parseWave(fileData, fileSize, wave, reason))
    {
        effect->audioData = wave.dataBytes > 0 ? wave.data : nullptr;
        effect->audioSize = wave.dataBytes;
        reason = "no audio data";
    }
    if (effect->audioData == nullptr)
    {
        // Registered without sound: it plays silence.
        std::printf("Error parsing audio data: %s\n", reason);
    }
    else if (const irr::s32 code = attachAudio(*effect, wave))
    {
        report("Error loading looping file info", code);
        deleteEffect(effect);
        return code;
    }
    openAL->effects[effect->source] = effect;
    if (effectId != nullptr)
        *effectId = effect->source;
    return 0;
}

irr::s32 SoundEngine_UnloadEffect(irr::u32 effectId)
{
    if (openAL == nullptr)
        return kNoObject;
    auto found = openAL->effects.find(effectId);
    if (found != openAL->effects.end())
    {
        deleteEffect(found->second);
        openAL->effects.erase(found);
    }
    return 0;
}

irr::s32 SoundEngine_StartEffect(irr::u32 effectId, bool loop)
{
    if (openAL == nullptr)
        return kNoObject;
    SoundEngineEffect* effect = findEffect(effectId);
    if (effect == nullptr)
        return kNoEffect;
    alGetError();
    alSourcef(effect->source, AL_GAIN, Environment::SoundVolume / 100.0f * gMasterVolumeGain);
    ALenum error = alGetError();
    if (error != AL_NO_ERROR)
        return error;
    alSourceStop(effect->source);
    error = alGetError();
    if (error != AL_NO_ERROR)
    {
        reportAL("Error stopping source", error);
        return error;
    }
    effect->loop = loop;
    alSourcePlay(effect->source);
    error = alGetError();
    if (error != AL_NO_ERROR)
    {
        reportAL("Error start sound", error);
        return error;
    }
    alSourcei(effect->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    return alGetError();
}

irr::s32 SoundEngine_StopEffect(irr::u32 effectId)
{
    if (openAL == nullptr)
        return kNoObject;
    SoundEngineEffect* effect = findEffect(effectId);
    if (effect == nullptr)
        return kNoEffect;
    alGetError();
    alSourceStop(effect->source);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR)
        reportAL("Error stopping source", error);
    return error;
}

static ALint sourceState(irr::u32 effectId)
{
    if (openAL == nullptr)
        return 0;
    SoundEngineEffect* effect = findEffect(effectId);
    if (effect == nullptr)
        return 0;
    ALint state = AL_INITIAL;
    alGetSourcei(effect->source, AL_SOURCE_STATE, &state);
    alGetError();
    return state;
}

bool SoundEngine_IsEffectPlaying(irr::u32 effectId)
{
    return sourceState(effectId) == AL_PLAYING;
}

bool SoundEngine_IsEffectStopped(irr::u32 effectId)
{
    return sourceState(effectId) == AL_STOPPED;
}

irr::s32 SoundEngine_SetMasterVolume(float gain)
{
    if (openAL == nullptr)
        return kNoObject;
    gMasterVolumeGain = gain;
    alGetError();
    for (auto& [id, effect] : openAL->effects)
    {
        alSourcef(effect->source, AL_GAIN, openAL->effectsGain * gain);
        if (const ALenum error = alGetError())
            return error;
    }
    return 0;
}

irr::s32 SoundEngine_SetEffectsVolume(float volume)
{
    if (openAL == nullptr)
        return kNoObject;
    alGetError();
    for (auto& [id, effect] : openAL->effects)
    {
        alSourcef(effect->source, AL_GAIN, volume * gMasterVolumeGain);
        if (const ALenum error = alGetError())
            return error;
    }
    return 0;
}

irr::s32 SoundEngine_SetListenerPosition(float x, float y, float z)
{
    if (openAL == nullptr)
        return kNoObject;
    alGetError();
    alListener3f(AL_POSITION, x, y, z);
    return alGetError();
}

irr::s32 SoundEngine_PauseContext()
{
    if (openAL == nullptr)
        return kNoObject;
    AudioSessionSetActive(false);
    alcMakeContextCurrent(nullptr);
    alcSuspendContext(openAL->context);
    return 0;
}

irr::s32 SoundEngine_ResumeContext()
{
    if (openAL == nullptr)
        return kNoObject;
    AudioSessionSetCategory(kAudioSessionCategory_AmbientSound);
    AudioSessionSetActive(true);
    alcMakeContextCurrent(openAL->context);
    alcProcessContext(openAL->context);
    return 0;
}

bool SoundEngine_IsRunning()
{
    return openAL != nullptr;
}

float SoundEngine_GetEffectGain(irr::u32 effectId)
{
    if (openAL == nullptr)
        return -1.0f;
    SoundEngineEffect* effect = findEffect(effectId);
    if (effect == nullptr)
        return -1.0f;
    ALfloat gain = -1.0f;
    alGetSourcef(effect->source, AL_GAIN, &gain);
    alGetError();
    return gain;
}
