// The effects and the crowd of "effects.txt": each kind of sound is drawn
// from oscillators, seeded noise, filters and envelopes.
#include "SoundSynth.h"

#include "SoundSignal.h"
#include "WaveWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace writers
{

using namespace sound;

namespace
{

// A small deterministic generator: the same seed, the same sound.
class Random
{
public:
    // Spreads neighbouring seeds over the 32 bits. The added 1 gives seed 0 the state 1, because
    // from an all-zero state the shifts in uniform() would yield nothing but zeros.
    explicit Random(std::uint32_t seed) : m_state(seed * 2654435761u + 1u) {}
    // Stays below 1, since the largest state, 4294967295, is divided by 4294967296. Each call
    // moves the state on, so one draw more or less in a sound changes what every later draw in it
    // returns.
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
    // The coefficients are divided by a0 here so that the filter can run without it. The gain at
    // the centre is 1 and a higher q narrows the band. The centre has to lie between 0 and half
    // the rate, where sin(w) is positive and the filter stable.
    static Biquad bandPass(double centre, double q, int rate)
    {
        const double w = kTau * centre / rate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        return Biquad(alpha / a0, 0.0, -alpha / a0, -2.0 * std::cos(w) / a0, (1.0 - alpha) / a0);
    }
    // The three feed-forward terms add up to the same value as 1 + a1 + a2, so a constant input
    // passes with gain 1. The cutoff has the same limits as the centre of bandPass.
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
        // The output depends on the last two inputs and outputs, so each stream of samples needs
        // its own Biquad, fed in order. The older values must be moved before the newer ones are
        // overwritten.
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

// A glottal buzz at a gliding pitch through vowel formants.
Signal voiceBurst(Random& random, double seconds, double pitchStart, double pitchEnd,
                  const double (&formants)[3], double breath, double attack)
{
    // The random draws are one for the vibrato and then one per sample for the breath. An attack
    // above zero is expected; the callers pass 0.015 s or more.
    const std::size_t count = samplesOf(seconds);
    Signal out(count, 0.0);
    // The three filters run side by side on the same source, each picking out one formant; their
    // outputs are summed with falling weights below.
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
        // Adding up the phase, instead of computing it from t, keeps the wave continuous while the
        // pitch glides. It is wrapped to 0 to 1 because the sawtooth uses it directly as a ramp
        // from 1 down to -1.
        phase += pitch / kEffectRate;
        phase -= std::floor(phase);
        // A falling sawtooth is rich in harmonics, like the glottis.
        const double source = (1.0 - 2.0 * phase) + breath * random.noise();
        const double shaped = f1(source) + 0.6 * f2(source) + 0.25 * f3(source);
        // A linear rise over the attack times a fade over the whole length: halfway through, the
        // fade is 0.5 to the power 1.5, about 0.35. As t stays below seconds, the base of the
        // power does not go negative.
        const double envelope = std::min(1.0, t / attack) * std::pow(1.0 - progress, 1.5);
        out[i] = shaped * envelope;
    }
    return out;
}

// One hand clap: a short band-passed noise burst.
Signal clap(Random& random)
{
    // At 22050 Hz this gives 176 to 396 samples.
    const std::size_t count = samplesOf(random.range(0.008, 0.018));
    Biquad band = Biquad::bandPass(random.range(900.0, 2600.0), 1.2, kEffectRate);
    Signal out(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        // Here t is the share of the clap already played, not seconds, so short and long claps
        // alike fade to about exp(-5), under one percent.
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
    // The number of attempts, not of claps heard: 120 a second over 3 seconds makes 360, of which
    // the density test below drops some.
    const auto total = static_cast<std::size_t>(claps * seconds);
    for (std::size_t n = 0; n < total; ++n)
    {
        const double t = random.uniform() * seconds;
        // The density is the chance that a clap is kept. With an attack of 0.3 s, about half of
        // those at 0.15 s survive. A loop skips the division, as its caller passes 0 for attack
        // and release.
        double density = 1.0;
        if (!loop)
            density = std::min(1.0, t / attack) * std::min(1.0, (seconds - t) / release);
        // At density 1 nothing is dropped, because uniform() stays below 1; the draw is still
        // made.
        if (random.uniform() > density)
            continue;
        // In a loop, a clap that starts near the end carries on at the beginning; otherwise its
        // tail is cut off.
        mixInto(out, clap(random), samplesOf(t), random.range(0.3, 1.0), loop);
    }
    return out;
}

// Formant centres in Hz, lowest first, in the order in which voiceBurst gives them to its three
// filters.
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
        // Each voice falls with equal chance into a low or a high group of pitches, leaving a gap
        // between 160 and 200 Hz.
        const double base =
            random.uniform() < 0.5 ? random.range(110.0, 160.0) : random.range(200.0, 300.0);
        const double start = random.range(0.0, seconds * 0.25);
        // Voices enter during the first quarter and stop at different times. For 3 seconds, the
        // shortest voice lasts 3 - 0.75 - 0.9 = 1.35 s. The floor of 0.2 s matters for very short
        // sounds, where mixInto cuts what runs over the end.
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
        // The pitch factor climbs from 0.8 to 1.1 at p = 0.3, then drops to 0.82 at the end; a
        // base of 2000 Hz runs from 1600 to 2200 and back to 1640.
        const double p = t / seconds;
        // Up, then a long fall: the two-finger whistle.
        const double pitch = base * (p < 0.3 ? 0.8 + p : 1.1 - 0.4 * (p - 0.3));
        phase += pitch / kEffectRate;
        // Fades of 30 ms in and 100 ms out keep the whistle from clicking where it is mixed into
        // the crowd.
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
    // After six decay times the body is down to about 0.25 percent, so the cut at the end is not
    // heard. The default decay gives 0.3 s.
    Signal out(samplesOf(decay * 6.0), 0.0);
    double phase = 0.0;
    Biquad high = Biquad::bandPass(param(p, "clickfreq", 3500.0), 0.8, kEffectRate);
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kEffectRate;
        // The pitch starts at 1.6 times its value and settles within a few hundredths of a second:
        // 170 Hz begins at 272.
        phase += pitch * (1.0 + 0.6 * std::exp(-t / 0.01)) / kEffectRate;
        const double body = std::sin(kTau * phase) * std::exp(-t / decay);
        // The click is noise with a 2 ms decay, so it marks only the moment of contact.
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
    // Power changes nothing but this centre: 0 scales it by 0.8, 0.5 by 1.05 (1400 becomes 1470
    // Hz) and 1 by 1.3. Loudness comes from the line's "level", since toPcm evens out the peak.
    const double centre = param(p, "centre", 1400.0) * (0.8 + 0.5 * power);
    const double decay = param(p, "decay", 0.03);
    const double brush = param(p, "brush", 0.0);
    const double pock = param(p, "pock", 700.0);
    // A brushed stroke gets up to 0.15 s more per unit of brush, room for the swish that peaks at
    // 40 ms.
    Signal out(samplesOf(decay * 7.0 + brush * 0.15), 0.0);
    Biquad band = Biquad::bandPass(centre, param(p, "q", 4.0), kEffectRate);
    // Only the swish uses this band, but its noise is drawn even when brush is 0, so brush does
    // not shift the random sequence of the hit.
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
        // The rattle fades more slowly than the 60 ms tone, so the net is heard after the thud.
        const double rattle = low(random.noise()) * std::exp(-t / 0.09);
        out[i] = 0.8 * std::sin(kTau * phase) * std::exp(-t / 0.06) + 1.5 * rattle;
    }
    return out;
}

Signal grunt(const Params& p, Random& random)
{
    const double pitch = param(p, "pitch", 130.0);
    const double seconds = param(p, "length", 0.3);
    // The value is cut to a whole number; 1 and 2 choose their vowels and all others, the default
    // 0 included, fall to kVowelE.
    const int vowel = static_cast<int>(param(p, "vowel", 0));
    const double(&formants)[3] = vowel == 1 ? kVowelUh : vowel == 2 ? kVowelA : kVowelE;
    const double scale = param(p, "formants", 1.0);
    // One factor moves all three formants together, which changes the apparent size of the speaker
    // without changing the vowel or the pitch.
    const double shifted[3] = {formants[0] * scale, formants[1] * scale, formants[2] * scale};
    // With the defaults the voice glides from 143 down to 104 Hz.
    return voiceBurst(random, seconds, pitch * param(p, "rise", 1.1), pitch * param(p, "fall", 0.8),
                      shifted, param(p, "breath", 0.5), 0.015);
}

Signal blip(const Params& p)
{
    const double from = param(p, "from", 880.0);
    // Without "to" the blip holds a single pitch; with it, the pitch jumps halfway through.
    const double to = param(p, "to", from);
    const double seconds = param(p, "length", 0.08);
    Signal out(samplesOf(seconds), 0.0);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kEffectRate;
        const double pitch = t < seconds / 2 ? from : to;
        // The phase runs on across the jump, so the wave has no break there.
        phase += pitch / kEffectRate;
        const double envelope = std::min(1.0, t / 0.004) * std::exp(-t / (seconds * 0.5));
        out[i] = (std::sin(kTau * phase) + 0.2 * std::sin(2.0 * kTau * phase)) * envelope;
    }
    return out;
}

// The kind comes without its "crowd_" prefix. A name that matches none of the tests below is no
// error: it gives plain applause.
Signal crowd(const std::string& kind, const Params& p, Random& random)
{
    const double seconds = param(p, "length", 3.0);
    const double claps = param(p, "claps", 120.0);
    // The loop returns before voices or whistles are added, since those are mixed without wrapping
    // and would reveal the seam.
    if (kind == "applause_loop")
        return applause(random, seconds, claps, true, 0.0, 0.0);
    Signal out =
        applause(random, seconds, claps, false, param(p, "attack", 0.3), param(p, "release", 1.2));
    // The default of 0 adds silence, so a cheer has voices only if its line asks for them.
    const double voices = param(p, "voices", 0.0);
    if (kind == "cheer" || kind == "excited")
        mixInto(out, crowdVoices(random, seconds, static_cast<int>(voices), kVowelA, 1.0, 1.25), 0,
                param(p, "voicegain", 0.35), false);
    // The glide factors carry the mood: falling from 1.2 to 0.7 here, rising in the other two
    // voiced kinds.
    if (kind == "disappoint")
        mixInto(out, crowdVoices(random, seconds, static_cast<int>(voices), kVowelO, 1.2, 0.7), 0,
                param(p, "voicegain", 0.4), false);
    if (kind == "wooh")
        mixInto(out, crowdVoices(random, seconds, static_cast<int>(voices), kVowelOo, 0.9, 1.5), 0,
                param(p, "voicegain", 0.6), false);
    // A whistle lasts at most 1 s and starts no later than 1 s before the end, so it is not cut.
    // This needs a length above 1.1 s.
    if (kind == "whistling")
        for (int w = 0; w < static_cast<int>(param(p, "whistles", 3)); ++w)
            mixInto(out, whistle(random, random.range(0.6, 1.0)),
                    samplesOf(random.range(0.1, seconds - 1.0)), 0.15, false);
    if (kind == "rhythm")
    {
        // The crowd claps together: clap, clap, rest.
        const double beat = param(p, "beat", 0.35);
        // Each round lasts three beats. At 0.35 s and a length of 3 s, rounds start at 0.1, 1.15
        // and 2.2, with the second clap one beat later. The beat must be above 0, or t would not
        // advance.
        for (double t = 0.1; t + beat < seconds; t += 3.0 * beat)
            for (int hit = 0; hit < 2; ++hit)
                for (int hand = 0; hand < 40; ++hand)
                    mixInto(out, clap(random), samplesOf(t + hit * beat + random.range(0.0, 0.03)),
                            random.range(0.3, 0.8), false);
    }
    return out;
}

} // namespace

// Sounds are appended in the order of the lines. The first bad line ends the work with a message,
// leaving the sounds made before it in files.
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
        // A line without a kind leaves it empty and ends in the unknown-kind error below.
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
            // A later key replaces an earlier one of the same name, and text that is not a number
            // reads as 0. Keys that no maker asks for are ignored.
            params[word.substr(0, equals)] = std::atof(word.c_str() + equals + 1);
        }
        // Each line gets a fresh generator, so adding, removing or moving lines leaves the other
        // sounds unchanged.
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
        // Normalising comes last, so the makers may sum their parts beyond 1 freely; only the
        // balance between the parts matters to them.
        files.push_back({name, makeWaveFile(toPcm(signal, param(params, "level", 0.8)),
                                            {1, kEffectRate, 16, 16})});
    }
    return true;
}

} // namespace writers
