/*
 * Plays sound effects through OpenAL. One object holds the device, the context and a map of
 * effects keyed by their OpenAL source; SoundEngine_LoadEffect opens the device if needed and
 * returns the source as the id that the other effect calls look up. The function table stays set
 * once the library has loaded, even after a teardown. A device that fails to open is not tried
 * again until SoundEngine_RetryDevice. Codes returned are 0 for success, otherwise an OpenAL error
 * or one of the constants below.
 */
#include "SoundEngine.h"

#include "AudioSession.h"
#include "WaveParser.h"

#include "match/Environment.h"

#include "platform/OpenALLibrary.h"

#include <AL/alext.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

// Kept outside the OpenAL object, so it outlives a teardown and applies to effects started on the
// next device.
float gMasterVolumeGain = 1.0f;

namespace
{

// Owns its source and buffer but not the file data, which deleteEffect leaves alone. A buffer of 0
// marks an effect registered without sound.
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

// Null while no device is open. createOpenAL makes it and deleteOpenAL frees it with everything it
// holds.
OpenALObject* openAL = nullptr;
// Set with the first device: every OpenAL call of the sound code goes
// through it, and an OpenAL object exists only once it is set.
const platform::openal::Functions* al = nullptr;

// These small codes share the return value with OpenAL's own errors, which are far larger numbers,
// such as a001 in hex.
constexpr irr::s32 kNoObject = 1;
constexpr irr::s32 kNoEffect = 2;
constexpr irr::s32 kUnsupportedData = 4;
constexpr irr::s32 kNoDevice = 5;

// Set when the device would not open. Every effect a match loads asks for
// the device, and each attempt printed its line again (hundreds in a
// session): the game plays on silently and asks again only when allowed to.
bool deviceRefused = false;

using BufferDataStaticProc = void (*)(ALint, ALenum, const ALvoid*, ALsizei, ALsizei);

// Prints in hex, the usual form of OpenAL's error codes: 40963 appears as a003.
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
        proc = reinterpret_cast<BufferDataStaticProc>(al->alGetProcAddress("alBufferDataStatic"));
        // Clears whatever the lookup may have left, so that attachAudio's next check sees only the
        // error of its own call.
        al->alGetError();
    }
    return proc;
}

// The source is stopped, detached and deleted before the buffer, since OpenAL will not delete a
// buffer in use. The effect is freed here too, so the caller must drop its map entry.
void deleteEffect(SoundEngineEffect* effect)
{
    al->alSourceStop(effect->source);
    al->alSourcei(effect->source, AL_BUFFER, 0);
    al->alDeleteSources(1, &effect->source);
    if (effect->buffer != 0)
        al->alDeleteBuffers(1, &effect->buffer);
    // Discards an error from the calls above, so it is not blamed on the next effect.
    al->alGetError();
    delete effect;
}

// Takes things down in reverse order: effects while the context is still current, then the
// context, then the device. It also clears up after a createOpenAL that failed halfway, hence the
// null checks.
void deleteOpenAL()
{
    if (openAL == nullptr)
        return;
    for (auto& [id, effect] : openAL->effects)
        deleteEffect(effect);
    openAL->effects.clear();
    al->alcMakeContextCurrent(nullptr);
    if (openAL->context != nullptr)
        al->alcDestroyContext(openAL->context);
    if (openAL->device != nullptr)
        al->alcCloseDevice(openAL->device);
    delete openAL;
    openAL = nullptr;
}

// The library is opened for the first device, not at program start. One
// that cannot be opened leaves the game silent as a missing device does,
// its reason told once.
bool loadOpenAL()
{
    if (al != nullptr)
        return true;
    std::string error;
    al = platform::openal::functions(error);
    static bool told = false;
    if (al == nullptr && !told)
    {
        told = true;
        std::printf("Error loading OpenAL: %s\n", error.c_str());
    }
    return al != nullptr;
}

// A device of OpenAL Soft's loopback extension, which mixes stereo 16-bit
// frames when asked; null when the library lacks it.
ALCdevice* openLoopbackDevice(LPALCRENDERSAMPLESSOFT& render)
{
    if (al->alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE)
        return nullptr;
    const auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        al->alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        al->alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    // Both functions are needed: a loopback device without the render call could never deliver a
    // sample.
    return open != nullptr && render != nullptr ? open(nullptr) : nullptr;
}

// Returns 0 with the device open and its context current. Each failure frees the half-made object
// and sets deviceRefused, so later calls return kNoDevice at once without printing. The caller
// must see to it that no object exists, as the pointer is overwritten.
irr::s32 createOpenAL(float mixerOutputRate, bool loopback = false)
{
    if (deviceRefused)
        return kNoDevice;
    if (!loadOpenAL())
    {
        report("Error opening output device", kNoDevice);
        deviceRefused = true;
        return kNoDevice;
    }
    // The game never deletes its sound manager: the device is closed at exit,
    // before the library's own clean-up would complain of an open device
    // (registered after the library opened, so that it runs first).
    static const bool closedAtExit = std::atexit(deleteOpenAL) == 0;
    (void)closedAtExit;
    openAL = new OpenALObject;
    openAL->mixerOutputRate = mixerOutputRate;
    openAL->device =
        loopback ? openLoopbackDevice(openAL->renderSamples) : al->alcOpenDevice(nullptr);
    if (openAL->device == nullptr)
    {
        report("Error opening output device", kNoDevice);
        deleteOpenAL();
        deviceRefused = true;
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
    // A rate of 0, as SoundEngine_LoadEffect passes, sends no attributes and leaves the output
    // rate to OpenAL.
    const ALCint outputAttributes[] = {ALC_FREQUENCY, static_cast<ALCint>(mixerOutputRate), 0};
    openAL->context = al->alcCreateContext(
        openAL->device,
        loopback ? attributes : (mixerOutputRate != 0.0f ? outputAttributes : nullptr));
    // Read before deleteOpenAL, which closes the device that the error belongs to.
    ALCenum error = al->alcGetError(openAL->device);
    if (openAL->context == nullptr || error != ALC_NO_ERROR)
    {
        reportAL("Error creating OpenAL context", error);
        deleteOpenAL();
        deviceRefused = true;
        // The context can be null with no error set; kNoDevice then keeps the failure from
        // returning 0, which means success.
        return error != ALC_NO_ERROR ? error : kNoDevice;
    }
    if (!al->alcMakeContextCurrent(openAL->context))
    {
        error = al->alcGetError(openAL->device);
        reportAL("Error setting current OpenAL context", error);
        deleteOpenAL();
        deviceRefused = true;
        return error != ALC_NO_ERROR ? error : kNoDevice;
    }
    // Starts the new context with no error pending.
    al->alGetError();
    return 0;
}

// Needs an open OpenAL object. It uses find because the map's index operator would add an empty
// entry for an unknown id.
SoundEngineEffect* findEffect(irr::u32 effectId)
{
    auto found = openAL->effects.find(effectId);
    return found == openAL->effects.end() ? nullptr : found->second;
}

// Gives 0 for what plain OpenAL buffers do not take, such as float samples or 24 bits; OpenAL then
// rejects the format and attachAudio reports the error.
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
    // Samples of 8 bits pass even when not native, as a single byte has no byte order.
    if (!sound::isNativeLinearPCM(format) && format.bitsPerChannel > 8)
        return kUnsupportedData;
    al->alGenBuffers(1, &effect.buffer);
    ALenum error = al->alGetError();
    if (error != AL_NO_ERROR)
    {
        // Keeps deleteEffect from deleting a buffer that was never made.
        effect.buffer = 0;
        reportAL("Error generating buffer", error);
        return error;
    }
    // OpenAL takes whole frames only; a trailing partial frame is dropped.
    irr::u32 size = effect.audioSize;
    // With 4-byte frames, 1003 bytes lose 1003 % 4 = 3 and become 1000. The test avoids a division
    // by zero.
    if (format.bytesPerFrame > 0)
        size -= size % format.bytesPerFrame;
    const ALenum alFormat = openALFormat(format);
    const auto rate = static_cast<ALsizei>(format.sampleRate);
    // The static variant makes the buffer use the caller's memory directly, so that memory has to
    // last until the effect is unloaded.
    if (BufferDataStaticProc proc = bufferDataStatic())
        proc(static_cast<ALint>(effect.buffer), alFormat, effect.audioData,
             static_cast<ALsizei>(size), rate);
    else
        al->alBufferData(effect.buffer, alFormat, effect.audioData, static_cast<ALsizei>(size),
                         rate);
    error = al->alGetError();
    if (error != AL_NO_ERROR)
    {
        reportAL("Error attaching data to buffer", error);
        return error;
    }
    // On an error here the buffer stays in the effect, and the caller's deleteEffect releases it.
    al->alSourcei(effect.source, AL_BUFFER, static_cast<ALint>(effect.buffer));
    error = al->alGetError();
    if (error != AL_NO_ERROR)
    {
        reportAL("Error attaching buffer to source", error);
        return error;
    }
    return 0;
}

} // namespace

// An open device is replaced along with all its effects, so ids handed out before are no longer
// valid.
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
    // renderSamples is set for a loopback device alone, so an ordinary device gives false. The
    // array needs two values per frame: 100 frames fill 200.
    if (openAL == nullptr || openAL->renderSamples == nullptr || frames < 0)
        return false;
    openAL->renderSamples(openAL->device, samples, frames);
    return true;
}

irr::s32 SoundEngine_Teardown()
{
    // A second teardown ends here and leaves the audio session as it is.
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
    // OpenAL keeps an error until it is read, so an old one is cleared before the call whose
    // result is checked.
    al->alGetError();
    al->alGenSources(1, &effect->source);
    const ALenum error = al->alGetError();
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
        // An empty data chunk is treated like missing data.
        effect->audioData = wave.dataBytes > 0 ? wave.data : nullptr;
        effect->audioSize = wave.dataBytes;
        // Printed only if the parsed file turns out to be empty; after a failed parse the parser's
        // own reason stands.
        reason = "no audio data";
    }
    if (effect->audioData == nullptr)
    {
        // Registered without sound: it plays silence.
        std::printf("Error parsing audio data: %s\n", reason);
    }
    else if (const irr::s32 code = attachAudio(*effect, wave))
    {
        // Only now is the effect given up; it is not in the map yet, so deleting it is enough.
        report("Error loading looping file info", code);
        deleteEffect(effect);
        return code;
    }
    // The source is unique among living effects and so serves as the id. After an unload OpenAL
    // may give the same number to another effect.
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
    // An unknown id is no error here, unlike in the start and stop calls.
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
    al->alGetError();
    // The gain is worked out anew at each start, replacing what the volume setters left on this
    // source: a sound volume of 75 with a master gain of 0.5 gives 0.375.
    al->alSourcef(effect->source, AL_GAIN, Environment::SoundVolume / 100.0f * gMasterVolumeGain);
    ALenum error = al->alGetError();
    if (error != AL_NO_ERROR)
        return error;
    // An effect has one source, so starting it while it plays cuts it off and begins again; it
    // cannot overlap itself.
    al->alSourceStop(effect->source);
    error = al->alGetError();
    if (error != AL_NO_ERROR)
    {
        reportAL("Error stopping source", error);
        return error;
    }
    effect->loop = loop;
    al->alSourcePlay(effect->source);
    error = al->alGetError();
    if (error != AL_NO_ERROR)
    {
        reportAL("Error start sound", error);
        return error;
    }
    al->alSourcei(effect->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    return al->alGetError();
}

irr::s32 SoundEngine_StopEffect(irr::u32 effectId)
{
    if (openAL == nullptr)
        return kNoObject;
    SoundEngineEffect* effect = findEffect(effectId);
    if (effect == nullptr)
        return kNoEffect;
    al->alGetError();
    al->alSourceStop(effect->source);
    const ALenum error = al->alGetError();
    if (error != AL_NO_ERROR)
        reportAL("Error stopping source", error);
    return error;
}

// Returns 0 for no device or an unknown id. That is none of OpenAL's source states, so both
// queries below answer false, as they also do for an effect never started.
static ALint sourceState(irr::u32 effectId)
{
    if (openAL == nullptr)
        return 0;
    SoundEngineEffect* effect = findEffect(effectId);
    if (effect == nullptr)
        return 0;
    ALint state = AL_INITIAL;
    al->alGetSourcei(effect->source, AL_SOURCE_STATE, &state);
    al->alGetError();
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
    // Without a device the new gain is not remembered either.
    if (openAL == nullptr)
        return kNoObject;
    gMasterVolumeGain = gain;
    al->alGetError();
    for (auto& [id, effect] : openAL->effects)
    {
        al->alSourcef(effect->source, AL_GAIN, openAL->effectsGain * gain);
        // The first failure ends the loop: later effects keep their old gain, though the master
        // gain has already changed.
        if (const ALenum error = al->alGetError())
            return error;
    }
    return 0;
}

irr::s32 SoundEngine_SetEffectsVolume(float volume)
{
    if (openAL == nullptr)
        return kNoObject;
    al->alGetError();
    for (auto& [id, effect] : openAL->effects)
    {
        // The volume is not stored, so it reaches only effects loaded now, and each keeps it until
        // its next start.
        al->alSourcef(effect->source, AL_GAIN, volume * gMasterVolumeGain);
        if (const ALenum error = al->alGetError())
            return error;
    }
    return 0;
}

irr::s32 SoundEngine_SetListenerPosition(float x, float y, float z)
{
    if (openAL == nullptr)
        return kNoObject;
    al->alGetError();
    al->alListener3f(AL_POSITION, x, y, z);
    return al->alGetError();
}

irr::s32 SoundEngine_PauseContext()
{
    if (openAL == nullptr)
        return kNoObject;
    AudioSessionSetActive(false);
    // Effects and their buffers stay alive in the context, but until SoundEngine_ResumeContext
    // makes it current again, OpenAL calls on sources have nothing to act on.
    al->alcMakeContextCurrent(nullptr);
    al->alcSuspendContext(openAL->context);
    return 0;
}

irr::s32 SoundEngine_ResumeContext()
{
    if (openAL == nullptr)
        return kNoObject;
    AudioSessionSetCategory(kAudioSessionCategory_AmbientSound);
    AudioSessionSetActive(true);
    // Made current before processing resumes, undoing the two steps of the pause.
    al->alcMakeContextCurrent(openAL->context);
    al->alcProcessContext(openAL->context);
    return 0;
}

bool SoundEngine_DeviceRefused()
{
    return deviceRefused;
}

void SoundEngine_RetryDevice()
{
    // Opens nothing itself; the next initialisation or effect load makes the attempt.
    deviceRefused = false;
}

bool SoundEngine_IsRunning()
{
    return openAL != nullptr;
}

const platform::openal::Functions* SoundEngine_OpenALFunctions()
{
    // Still set after a teardown, so a non-null table does not show that a device is open;
    // SoundEngine_IsRunning does.
    return al;
}

float SoundEngine_GetEffectGain(irr::u32 effectId)
{
    if (openAL == nullptr)
        return -1.0f;
    SoundEngineEffect* effect = findEffect(effectId);
    if (effect == nullptr)
        return -1.0f;
    // A gain is never negative, so -1 tells the caller that there was nothing to read, and it also
    // remains if the query fails.
    ALfloat gain = -1.0f;
    al->alGetSourcef(effect->source, AL_GAIN, &gain);
    al->alGetError();
    return gain;
}
