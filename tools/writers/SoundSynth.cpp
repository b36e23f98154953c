#include "SoundSynth.h"

#include "OutputFile.h"
#include "WaveWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace writers
{

namespace
{

constexpr int kEffectRate = 22050;
constexpr double kTau = 2.0 * std::numbers::pi;

using Signal = std::vector<double>;
using Params = std::map<std::string, double>;

// A small deterministic generator: the same seed, the same sound.
class Random
{
public:
    explicit Random(std::uint32_t seed) : m_state(seed * 2654435761u + 1u) {}
    double uniform() // 0 to 1
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<double>(m_state) / 4294967296.0;
    }
    double range(double low, double high) { return low + (high - low) * uniform(); }
    double noise() { return uniform() * 2.0 - 1.0; }

private:
    std::uint32_t m_state;
};

// A two-pole band-pass (constant peak gain) or low-pass filter.
class Biquad
{
public:
    static Biquad bandPass(double centre, double q, int rate)
    {
        const double w = kTau * centre / rate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        return Biquad(alpha / a0, 0.0, -alpha / a0, -2.0 * std::cos(w) / a0, (1.0 - alpha) / a0);
    }
    static Biquad lowPass(double cutoff, double q, int rate)
    {
        const double w = kTau * cutoff / rate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        const double a0 = 1.0 + alpha;
        return Biquad((1.0 - c) / 2.0 / a0, (1.0 - c) / a0, (1.0 - c) / 2.0 / a0, -2.0 * c / a0,
                      (1.0 - alpha) / a0);
    }
    double operator()(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

private:
    Biquad(double b0_, double b1_, double b2_, double a1_, double a2_)
        : b0(b0_), b1(b1_), b2(b2_), a1(a1_), a2(a2_)
    {
    }
    double b0, b1, b2, a1, a2;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};

double param(const Params& params, const char* key, double fallback)
{
    const auto found = params.find(key);
    return found == params.end() ? fallback : found->second;
}

std::size_t samplesOf(double seconds, int rate = kEffectRate)
{
    return static_cast<std::size_t>(std::max(0.0, seconds) * rate);
}

// Adds `source` into `target` at `start`, wrapping past the end when `wrap`
// (so a loop joins without a seam).
void mixInto(Signal& target, const Signal& source, std::size_t start, double gain, bool wrap)
{
    for (std::size_t i = 0; i < source.size(); ++i)
    {
        std::size_t at = start + i;
        if (at >= target.size())
        {
            if (!wrap)
                break;
            at %= target.size();
        }
        target[at] += gain * source[i];
    }
}

// A glottal buzz at a gliding pitch through vowel formants.
Signal voiceBurst(Random& random, double seconds, double pitchStart, double pitchEnd,
                  const double (&formants)[3], double breath, double attack)
{
    const std::size_t count = samplesOf(seconds);
    Signal out(count, 0.0);
    Biquad f1 = Biquad::bandPass(formants[0], 6.0, kEffectRate);
    Biquad f2 = Biquad::bandPass(formants[1], 8.0, kEffectRate);
    Biquad f3 = Biquad::bandPass(formants[2], 10.0, kEffectRate);
    double phase = 0.0;
    const double vibrato = random.range(4.5, 6.5);
    for (std::size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / kEffectRate;
        const double progress = t / seconds;
        const double pitch = (pitchStart + (pitchEnd - pitchStart) * progress) *
                             (1.0 + 0.015 * std::sin(kTau * vibrato * t));
        phase += pitch / kEffectRate;
        phase -= std::floor(phase);
        // A falling sawtooth is rich in harmonics, like the glottis.
        const double source = (1.0 - 2.0 * phase) + breath * random.noise();
        const double shaped = f1(source) + 0.6 * f2(source) + 0.25 * f3(source);
        const double envelope = std::min(1.0, t / attack) * std::pow(1.0 - progress, 1.5);
        out[i] = shaped * envelope;
    }
    return out;
}

// One hand clap: a short band-passed noise burst.
Signal clap(Random& random)
{
    const std::size_t count = samplesOf(random.range(0.008, 0.018));
    Biquad band = Biquad::bandPass(random.range(900.0, 2600.0), 1.2, kEffectRate);
    Signal out(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / static_cast<double>(count);
        out[i] = band(random.noise()) * std::exp(-5.0 * t);
    }
    return out;
}

// Many random claps; `swell` shapes the density over the length (none for
// a loop, which stays even and wraps).
Signal applause(Random& random, double seconds, double claps, bool loop, double attack,
                double release)
{
    Signal out(samplesOf(seconds), 0.0);
    const auto total = static_cast<std::size_t>(claps * seconds);
    for (std::size_t n = 0; n < total; ++n)
    {
        const double t = random.uniform() * seconds;
        double density = 1.0;
        if (!loop)
            density = std::min(1.0, t / attack) * std::min(1.0, (seconds - t) / release);
        if (random.uniform() > density)
            continue;
        mixInto(out, clap(random), samplesOf(t), random.range(0.3, 1.0), loop);
    }
    return out;
}

constexpr double kVowelA[3] = {800.0, 1150.0, 2900.0};
constexpr double kVowelUh[3] = {600.0, 1000.0, 2500.0};
constexpr double kVowelO[3] = {450.0, 800.0, 2830.0};
constexpr double kVowelOo[3] = {330.0, 870.0, 2240.0};
constexpr double kVowelE[3] = {550.0, 1770.0, 2490.0};

// A crowd of voices on one vowel, gliding from one pitch factor to another.
Signal crowdVoices(Random& random, double seconds, int voices, const double (&vowel)[3],
                   double glideFrom, double glideTo)
{
    Signal out(samplesOf(seconds), 0.0);
    for (int v = 0; v < voices; ++v)
    {
        const double base =
            random.uniform() < 0.5 ? random.range(110.0, 160.0) : random.range(200.0, 300.0);
        const double start = random.range(0.0, seconds * 0.25);
        const double length = std::max(0.2, seconds - start - random.range(0.0, seconds * 0.3));
        const double(&shifted)[3] = vowel;
        Signal voice = voiceBurst(random, length, base * glideFrom, base * glideTo, shifted, 0.3,
                                  random.range(0.05, 0.3));
        mixInto(out, voice, samplesOf(start), random.range(0.4, 1.0), false);
    }
    return out;
}

Signal whistle(Random& random, double seconds)
{
    Signal out(samplesOf(seconds), 0.0);
    const double base = random.range(1800.0, 2600.0);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kEffectRate;
        const double p = t / seconds;
        // Up, then a long fall: the two-finger whistle.
        const double pitch = base * (p < 0.3 ? 0.8 + p : 1.1 - 0.4 * (p - 0.3));
        phase += pitch / kEffectRate;
        out[i] =
            std::sin(kTau * phase) * std::min(1.0, t / 0.03) * std::min(1.0, (seconds - t) / 0.1);
    }
    return out;
}

Signal bounce(const Params& p, Random& random)
{
    const double pitch = param(p, "pitch", 170.0);
    const double decay = param(p, "decay", 0.05);
    const double click = param(p, "click", 0.5);
    Signal out(samplesOf(decay * 6.0), 0.0);
    double phase = 0.0;
    Biquad high = Biquad::bandPass(param(p, "clickfreq", 3500.0), 0.8, kEffectRate);
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kEffectRate;
        phase += pitch * (1.0 + 0.6 * std::exp(-t / 0.01)) / kEffectRate;
        const double body = std::sin(kTau * phase) * std::exp(-t / decay);
        const double tick = high(random.noise()) * std::exp(-t / 0.002);
        out[i] = body + click * tick;
    }
    return out;
}

// Strings meeting the felt: a noise burst through a resonant band-pass and
// a short hollow tone; power makes it brighter and louder.
Signal stroke(const Params& p, Random& random)
{
    const double power = param(p, "power", 0.5);
    const double centre = param(p, "centre", 1400.0) * (0.8 + 0.5 * power);
    const double decay = param(p, "decay", 0.03);
    const double brush = param(p, "brush", 0.0);
    const double pock = param(p, "pock", 700.0);
    Signal out(samplesOf(decay * 7.0 + brush * 0.15), 0.0);
    Biquad band = Biquad::bandPass(centre, param(p, "q", 4.0), kEffectRate);
    Biquad air = Biquad::bandPass(centre * 2.2, 1.0, kEffectRate);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kEffectRate;
        const double hit = band(random.noise()) * std::exp(-t / decay) * 3.0;
        phase += pock / kEffectRate;
        const double tone = std::sin(kTau * phase) * std::exp(-t / (decay * 0.6));
        // Slice and lift drag the strings across the ball.
        const double swish =
            brush * air(random.noise()) * std::exp(-std::pow((t - 0.04) / 0.04, 2.0));
        out[i] = hit + 0.6 * tone + swish;
    }
    return out;
}

Signal netThud(const Params& p, Random& random)
{
    Signal out(samplesOf(0.35), 0.0);
    Biquad low = Biquad::lowPass(param(p, "cutoff", 400.0), 0.9, kEffectRate);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kEffectRate;
        phase += param(p, "pitch", 90.0) / kEffectRate;
        const double rattle = low(random.noise()) * std::exp(-t / 0.09);
        out[i] = 0.8 * std::sin(kTau * phase) * std::exp(-t / 0.06) + 1.5 * rattle;
    }
    return out;
}

Signal grunt(const Params& p, Random& random)
{
    const double pitch = param(p, "pitch", 130.0);
    const double seconds = param(p, "length", 0.3);
    const int vowel = static_cast<int>(param(p, "vowel", 0));
    const double(&formants)[3] = vowel == 1 ? kVowelUh : vowel == 2 ? kVowelA : kVowelE;
    const double scale = param(p, "formants", 1.0);
    const double shifted[3] = {formants[0] * scale, formants[1] * scale, formants[2] * scale};
    return voiceBurst(random, seconds, pitch * param(p, "rise", 1.1), pitch * param(p, "fall", 0.8),
                      shifted, param(p, "breath", 0.5), 0.015);
}

Signal blip(const Params& p)
{
    const double from = param(p, "from", 880.0);
    const double to = param(p, "to", from);
    const double seconds = param(p, "length", 0.08);
    Signal out(samplesOf(seconds), 0.0);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kEffectRate;
        const double pitch = t < seconds / 2 ? from : to;
        phase += pitch / kEffectRate;
        const double envelope = std::min(1.0, t / 0.004) * std::exp(-t / (seconds * 0.5));
        out[i] = (std::sin(kTau * phase) + 0.2 * std::sin(2.0 * kTau * phase)) * envelope;
    }
    return out;
}

Signal crowd(const std::string& kind, const Params& p, Random& random)
{
    const double seconds = param(p, "length", 3.0);
    const double claps = param(p, "claps", 120.0);
    if (kind == "applause_loop")
        return applause(random, seconds, claps, true, 0.0, 0.0);
    Signal out =
        applause(random, seconds, claps, false, param(p, "attack", 0.3), param(p, "release", 1.2));
    const double voices = param(p, "voices", 0.0);
    if (kind == "cheer" || kind == "excited")
        mixInto(out, crowdVoices(random, seconds, static_cast<int>(voices), kVowelA, 1.0, 1.25), 0,
                param(p, "voicegain", 0.35), false);
    if (kind == "disappoint")
        mixInto(out, crowdVoices(random, seconds, static_cast<int>(voices), kVowelO, 1.2, 0.7), 0,
                param(p, "voicegain", 0.4), false);
    if (kind == "wooh")
        mixInto(out, crowdVoices(random, seconds, static_cast<int>(voices), kVowelOo, 0.9, 1.5), 0,
                param(p, "voicegain", 0.6), false);
    if (kind == "whistling")
        for (int w = 0; w < static_cast<int>(param(p, "whistles", 3)); ++w)
            mixInto(out, whistle(random, random.range(0.6, 1.0)),
                    samplesOf(random.range(0.1, seconds - 1.0)), 0.15, false);
    if (kind == "rhythm")
    {
        // The crowd claps together: clap, clap, rest.
        const double beat = param(p, "beat", 0.35);
        for (double t = 0.1; t + beat < seconds; t += 3.0 * beat)
            for (int hit = 0; hit < 2; ++hit)
                for (int hand = 0; hand < 40; ++hand)
                    mixInto(out, clap(random), samplesOf(t + hit * beat + random.range(0.0, 0.03)),
                            random.range(0.3, 0.8), false);
    }
    return out;
}

// Peak-normalised 16-bit samples at the level (0 to 1).
std::vector<std::int16_t> toPcm(const Signal& signal, double level)
{
    double peak = 0.0;
    for (const double s : signal)
        peak = std::max(peak, std::abs(s));
    const double gain = peak > 0.0 ? level / peak : 0.0;
    std::vector<std::int16_t> pcm(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(
            std::lround(std::clamp(signal[i] * gain, -1.0, 1.0) * 32767.0));
    return pcm;
}

// The non-comment lines of a source file.
bool readLines(const std::filesystem::path& path, std::vector<std::string>& lines,
               std::string& error)
{
    std::ifstream in(path);
    if (!in)
    {
        error = "cannot read '" + path.string() + "'";
        return false;
    }
    for (std::string line; std::getline(in, line);)
    {
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        lines.push_back(line.substr(first));
    }
    return true;
}

bool safeName(const std::string& name, const char* suffix)
{
    const std::string ending = suffix;
    if (name.empty() || name.size() <= ending.size() ||
        name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                                  c == '.';
                       });
}

} // namespace

bool makeEffectSounds(const std::filesystem::path& soundDir, std::vector<SoundFile>& files,
                      std::string& error)
{
    std::vector<std::string> lines;
    if (!readLines(soundDir / "effects.txt", lines, error))
        return false;
    for (const std::string& line : lines)
    {
        std::istringstream words(line);
        std::string name;
        std::string kind;
        words >> name >> kind;
        if (!safeName(name, ".wav"))
        {
            error = "effects.txt: bad file name '" + name + "'";
            return false;
        }
        Params params;
        for (std::string word; words >> word;)
        {
            const std::size_t equals = word.find('=');
            if (equals == std::string::npos)
            {
                error = "effects.txt: " + name + ": expected key=value, got '" + word + "'";
                return false;
            }
            params[word.substr(0, equals)] = std::atof(word.c_str() + equals + 1);
        }
        Random random(static_cast<std::uint32_t>(param(params, "seed", 1)));
        Signal signal;
        if (kind == "bounce")
            signal = bounce(params, random);
        else if (kind == "stroke")
            signal = stroke(params, random);
        else if (kind == "net")
            signal = netThud(params, random);
        else if (kind == "grunt")
            signal = grunt(params, random);
        else if (kind == "blip")
            signal = blip(params);
        else if (kind.rfind("crowd_", 0) == 0)
            signal = crowd(kind.substr(6), params, random);
        else
        {
            error = "effects.txt: " + name + ": unknown kind '" + kind + "'";
            return false;
        }
        files.push_back({name, makeWaveFile(toPcm(signal, param(params, "level", 0.8)),
                                            {1, kEffectRate, 16, 16})});
    }
    return true;
}

namespace
{

// The 16-bit samples of a plain WAVE file as espeak-ng writes it.
bool readSpokenSamples(const std::vector<std::uint8_t>& bytes, std::vector<std::int16_t>& samples,
                       int& rate)
{
    if (bytes.size() < 44 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF")
        return false;
    rate = static_cast<int>(bytes[24] | (bytes[25] << 8) | (bytes[26] << 16));
    std::size_t offset = 12;
    while (offset + 8 <= bytes.size())
    {
        const std::size_t size = bytes[offset + 4] | (bytes[offset + 5] << 8) |
                                 (bytes[offset + 6] << 16) |
                                 (static_cast<std::size_t>(bytes[offset + 7]) << 24);
        const std::size_t body = offset + 8;
        if (std::string(bytes.begin() + static_cast<long>(offset),
                        bytes.begin() + static_cast<long>(offset + 4)) == "data")
        {
            // espeak-ng leaves the size open when it writes to a pipe.
            const std::size_t end =
                std::min(bytes.size(), size > bytes.size() ? bytes.size() : body + size);
            for (std::size_t i = body; i + 1 < end; i += 2)
                samples.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
            return true;
        }
        offset = body + size + (size & 1u);
    }
    return false;
}

// Runs espeak-ng without a shell: the text is one argument.
bool speak(const std::string& text, const std::string& voice, const std::string& output,
           std::string& error)
{
    const pid_t child = fork();
    if (child < 0)
    {
        error = "cannot start espeak-ng";
        return false;
    }
    if (child == 0)
    {
        std::freopen("/dev/null", "w", stdout);
        execlp("espeak-ng", "espeak-ng", "-v", voice.c_str(), "-s", "135", "-p", "38", "-w",
               output.c_str(), text.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        error = WIFEXITED(status) && WEXITSTATUS(status) == 127
                    ? "espeak-ng is not installed (Debian package espeak-ng)"
                    : "espeak-ng failed on '" + text + "'";
        return false;
    }
    return true;
}

// Silence trimmed to 20 ms at each end, peak at the level.
std::vector<std::int16_t> trimAndNormalise(const std::vector<std::int16_t>& samples, int rate,
                                           double level)
{
    constexpr int kThreshold = 400;
    std::size_t first = 0;
    std::size_t last = samples.size();
    while (first < last && std::abs(samples[first]) < kThreshold)
        ++first;
    while (last > first && std::abs(samples[last - 1]) < kThreshold)
        --last;
    const std::size_t margin = static_cast<std::size_t>(rate / 50);
    first = first > margin ? first - margin : 0;
    last = std::min(samples.size(), last + margin);
    Signal signal;
    for (std::size_t i = first; i < last; ++i)
        signal.push_back(samples[i] / 32768.0);
    return toPcm(signal, level);
}

} // namespace

bool makeVoiceSounds(const std::filesystem::path& soundDir, std::vector<SoundFile>& files,
                     std::string& error)
{
    std::vector<std::string> lines;
    if (!readLines(soundDir / "voices.txt", lines, error))
        return false;
    char temporary[] = "/tmp/tennis-voice-XXXXXX";
    const int handle = mkstemp(temporary);
    if (handle < 0)
    {
        error = "cannot create a temporary file for espeak-ng";
        return false;
    }
    close(handle);
    bool good = true;
    for (const std::string& line : lines)
    {
        std::istringstream words(line);
        std::string name;
        words >> name;
        std::string text;
        std::getline(words, text);
        text.erase(0, text.find_first_not_of(" \t"));
        if (!safeName(name, ".wav") || text.empty() || text[0] == '-')
        {
            error = "voices.txt: bad line '" + line + "'";
            good = false;
            break;
        }
        std::vector<std::uint8_t> spoken;
        std::vector<std::int16_t> samples;
        int rate = 0;
        if (!speak(text, "en-gb", temporary, error) ||
            !readInputFile(temporary, LargestInputFile, spoken, error) ||
            !readSpokenSamples(spoken, samples, rate) || rate <= 0)
        {
            if (error.empty())
                error = "espeak-ng gave no samples for '" + text + "'";
            good = false;
            break;
        }
        files.push_back({name, makeWaveFile(trimAndNormalise(samples, rate, 0.85),
                                            {1, static_cast<std::uint32_t>(rate), 16, 16})});
    }
    std::remove(temporary);
    return good;
}

namespace
{

constexpr int kMusicRate = 44100;

struct Stereo
{
    Signal left;
    Signal right;
};

double midiToHz(double note)
{
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// "C", "F#m", "Bb7", "Am" to the MIDI notes of the chord around middle C.
bool chordNotes(const std::string& name, std::vector<int>& notes)
{
    static const int kSteps[] = {9, 11, 0, 2, 4, 5, 7}; // A to G
    if (name.empty() || name[0] < 'A' || name[0] > 'G')
        return false;
    int root = kSteps[name[0] - 'A'];
    std::size_t at = 1;
    if (at < name.size() && (name[at] == '#' || name[at] == 'b'))
        root += name[at++] == '#' ? 1 : -1;
    const bool minor = at < name.size() && name[at] == 'm';
    at += minor ? 1 : 0;
    const bool seventh = at < name.size() && name[at] == '7';
    const int base = 60 + root;
    notes = {base, base + (minor ? 3 : 4), base + 7};
    if (seventh)
        notes.push_back(base + 10);
    return true;
}

// "E5", "F#4", "Bb3" to a MIDI note; "r" is a rest (-1).
bool melodyNote(const std::string& name, int& note)
{
    if (name == "r")
    {
        note = -1;
        return true;
    }
    std::vector<int> triad;
    if (name.size() < 2 || !chordNotes(name.substr(0, name.size() - 1), triad))
        return false;
    const char octave = name.back();
    if (octave < '1' || octave > '7')
        return false;
    note = triad[0] - 60 + 12 * (octave - '0' + 1);
    return true;
}

void addTone(Stereo& out, double start, double length, double frequency, double gain, double pan,
             double attack, double decay, const double (&partials)[3], bool wrap)
{
    const std::size_t count = samplesOf(length + decay * 3.0, kMusicRate);
    Signal tone(count);
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / kMusicRate;
        phase += frequency / kMusicRate;
        const double wave = partials[0] * std::sin(kTau * phase) +
                            partials[1] * std::sin(2.0 * kTau * phase) +
                            partials[2] * std::sin(3.0 * kTau * phase);
        const double held = t < length ? 1.0 : std::exp(-(t - length) / decay);
        tone[i] = wave * std::min(1.0, t / attack) * held;
    }
    const std::size_t at = samplesOf(start, kMusicRate);
    mixInto(out.left, tone, at, gain * (1.0 - pan), wrap);
    mixInto(out.right, tone, at, gain * (1.0 + pan), wrap);
}

void addKick(Stereo& out, double start, bool wrap)
{
    Signal kick(samplesOf(0.25, kMusicRate));
    double phase = 0.0;
    for (std::size_t i = 0; i < kick.size(); ++i)
    {
        const double t = static_cast<double>(i) / kMusicRate;
        phase += (50.0 + 90.0 * std::exp(-t / 0.03)) / kMusicRate;
        kick[i] = std::sin(kTau * phase) * std::exp(-t / 0.08);
    }
    mixInto(out.left, kick, samplesOf(start, kMusicRate), 0.5, wrap);
    mixInto(out.right, kick, samplesOf(start, kMusicRate), 0.5, wrap);
}

struct Piece
{
    std::string name;
    Params params;
    std::vector<std::pair<std::string, double>> chords;
    std::vector<std::pair<std::string, double>> melody;
};

bool parseSteps(std::istringstream& words, std::vector<std::pair<std::string, double>>& steps)
{
    for (std::string word; words >> word;)
    {
        const std::size_t colon = word.find(':');
        if (colon == std::string::npos)
            return false;
        steps.emplace_back(word.substr(0, colon), std::atof(word.c_str() + colon + 1));
    }
    return true;
}

bool renderPiece(const Piece& piece, std::vector<std::uint8_t>& bytes, std::string& error)
{
    const double bpm = param(piece.params, "bpm", 100.0);
    const double beats = param(piece.params, "beats", 16.0);
    const bool loop = param(piece.params, "loop", 0.0) != 0.0;
    const double beat = 60.0 / bpm;
    const double seconds = beats * beat;
    // The stream reads one-second blocks: a piece of whole seconds loops
    // without a padded gap.
    if (std::abs(seconds - std::round(seconds)) > 1e-9 || seconds < 1.0)
    {
        error = "music.txt: " + piece.name + " does not last a whole number of seconds";
        return false;
    }
    Stereo out{Signal(samplesOf(seconds, kMusicRate), 0.0),
               Signal(samplesOf(seconds, kMusicRate), 0.0)};
    constexpr double kPad[3] = {1.0, 0.25, 0.08};
    constexpr double kBass[3] = {1.0, 0.5, 0.2};
    constexpr double kBell[3] = {1.0, 0.3, 0.12};
    const bool kick = param(piece.params, "kick", 0.0) != 0.0;
    double t = 0.0;
    for (const auto& [name, length] : piece.chords)
    {
        std::vector<int> notes;
        if (!chordNotes(name, notes))
        {
            error = "music.txt: " + piece.name + ": bad chord '" + name + "'";
            return false;
        }
        const double span = length * beat;
        for (std::size_t n = 0; n < notes.size(); ++n)
            addTone(out, t, span * 0.95, midiToHz(notes[n]), 0.10, n % 2 == 0 ? -0.3 : 0.3, 0.08,
                    0.25, kPad, loop);
        for (double b = 0.0; b < length - 1e-9; b += 1.0)
        {
            addTone(out, t + b * beat, beat * 0.5, midiToHz(notes[0] - 24), 0.22, 0.0, 0.005, 0.12,
                    kBass, loop);
            if (kick && std::fmod(b, 2.0) < 1e-9)
                addKick(out, t + b * beat, loop);
        }
        t += span;
    }
    t = 0.0;
    for (const auto& [name, length] : piece.melody)
    {
        int note = 0;
        if (!melodyNote(name, note))
        {
            error = "music.txt: " + piece.name + ": bad note '" + name + "'";
            return false;
        }
        if (note >= 0)
            addTone(out, t, length * beat * 0.6, midiToHz(note), 0.16, 0.15, 0.004, 0.3, kBell,
                    loop);
        t += length * beat;
    }
    Signal interleaved;
    interleaved.reserve(out.left.size() * 2);
    for (std::size_t i = 0; i < out.left.size(); ++i)
    {
        interleaved.push_back(out.left[i]);
        interleaved.push_back(out.right[i]);
    }
    if (!loop)
    {
        // A short fade keeps the end from clicking.
        const std::size_t fade = std::min(interleaved.size(), samplesOf(0.05, kMusicRate) * 2);
        for (std::size_t i = 0; i < fade; ++i)
            interleaved[interleaved.size() - 1 - i] *= static_cast<double>(i) / fade;
    }
    bytes = makeWaveFile(toPcm(interleaved, param(piece.params, "level", 0.7)),
                         {2, kMusicRate, 16, 16});
    return true;
}

} // namespace

bool makeMusicSounds(const std::filesystem::path& soundDir, std::vector<SoundFile>& files,
                     std::string& error)
{
    std::vector<std::string> lines;
    if (!readLines(soundDir / "music.txt", lines, error))
        return false;
    std::vector<Piece> pieces;
    for (const std::string& line : lines)
    {
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "piece")
        {
            Piece piece;
            words >> piece.name;
            if (!safeName(piece.name, ".mis"))
            {
                error = "music.txt: bad file name '" + piece.name + "'";
                return false;
            }
            for (std::string word; words >> word;)
            {
                const std::size_t equals = word.find('=');
                if (equals != std::string::npos)
                    piece.params[word.substr(0, equals)] = std::atof(word.c_str() + equals + 1);
            }
            pieces.push_back(piece);
            continue;
        }
        if (pieces.empty() || (keyword != "chords" && keyword != "melody") ||
            !parseSteps(words, keyword == "chords" ? pieces.back().chords : pieces.back().melody))
        {
            error = "music.txt: bad line '" + line + "'";
            return false;
        }
    }
    for (const Piece& piece : pieces)
    {
        SoundFile file{piece.name, {}};
        if (!renderPiece(piece, file.bytes, error))
            return false;
        files.push_back(std::move(file));
    }
    return true;
}

bool generateSoundEntries(const std::filesystem::path& dataDir, std::vector<ZipEntry>& entries,
                          std::string& error)
{
    // A data folder without sound sources makes no sounds, as a missing
    // source folder adds no files.
    std::error_code ec;
    if (!std::filesystem::is_directory(dataDir / "sound", ec))
        return true;
    std::vector<SoundFile> files;
    if (!makeEffectSounds(dataDir / "sound", files, error) ||
        !makeVoiceSounds(dataDir / "sound", files, error))
        return false;
    for (SoundFile& file : files)
        entries.push_back({file.name, std::move(file.bytes)});
    return true;
}

bool writeMusicFiles(const std::filesystem::path& dataDir, const std::filesystem::path& outDir,
                     std::string& error)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(dataDir / "sound", ec))
        return true;
    std::vector<SoundFile> files;
    if (!makeMusicSounds(dataDir / "sound", files, error))
        return false;
    for (const SoundFile& file : files)
        if (!writeOutputFile((outDir / file.name).string(), file.bytes, error))
            return false;
    return true;
}

} // namespace writers
