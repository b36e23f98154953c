// The pieces of "music.txt": chords, bass, melody and kick rendered to
// stereo files the music stream plays.
#include "SoundSynth.h"

#include "OutputFile.h"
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

// Sample counts, phase steps and the wave file all use this one rate; a second rate anywhere would
// shift pitch or tempo.
constexpr int kMusicRate = 44100;

// renderPiece gives both channels the same length, and its interleaving loop indexes `right` by
// the size of `left`.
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
    // Semitones above C, looked up by letter, so the row starts at 9 for A and drops to 0 at C.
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
    // "Bb7" traced: B is 11, the flat makes it 10, so base is 70 and the notes are 70, 74, 77 and
    // 80.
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
    // chordNotes reads the letter and accidental once the octave digit is cut off; only the root
    // of its triad is used.
    if (name.size() < 2 || !chordNotes(name.substr(0, name.size() - 1), triad))
        return false;
    const char octave = name.back();
    if (octave < '1' || octave > '7')
        return false;
    // Taking off 60 leaves the semitones above C, and the + 1 puts C4 at 60: "E5" gives 64 - 60 +
    // 12 * 6 = 76.
    note = triad[0] - 60 + 12 * (octave - '0' + 1);
    return true;
}

// Renders one note into its own buffer, then mixes it into both channels: a fundamental with its
// second and third harmonics, a linear rise over `attack` and an exponential release once `length`
// has passed. Times are in seconds, and `decay` is a divisor, so it must be above zero.
void addTone(Stereo& out, double start, double length, double frequency, double gain, double pan,
             double attack, double decay, const double (&partials)[3], bool wrap)
{
    // The tail runs three decay times past the note, where the release is down to e^-3, about 5%
    // of its level.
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
    // The two gains add up to twice `gain` at any pan: -0.3 gives 1.3 times on the left and 0.7
    // times on the right.
    mixInto(out.left, tone, at, gain * (1.0 - pan), wrap);
    mixInto(out.right, tone, at, gain * (1.0 + pan), wrap);
}

// A sine falling from 140 Hz towards 50 Hz. The phase is summed sample by sample because the
// frequency changes; multiplying the current frequency by t would bend the pitch wrongly.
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

// Splits words such as "Am:4" into a name and a length in beats. Steps are appended, so a second
// line of the same keyword continues the first. Names are not checked until renderPiece.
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
    // 16 beats at 120 bpm last 8 seconds and pass; the fallback values, 16 beats at 100 bpm, last
    // 9.6 seconds and are refused.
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
        // Root and fifth lean left, third and seventh lean right.
        for (std::size_t n = 0; n < notes.size(); ++n)
            addTone(out, t, span * 0.95, midiToHz(notes[n]), 0.10, n % 2 == 0 ? -0.3 : 0.3, 0.08,
                    0.25, kPad, loop);
        // One bass note per beat, two octaves under the chord's root. The small margin keeps
        // rounding in `length` from adding a note at the very end.
        for (double b = 0.0; b < length - 1e-9; b += 1.0)
        {
            addTone(out, t + b * beat, beat * 0.5, midiToHz(notes[0] - 24), 0.22, 0.0, 0.005, 0.12,
                    kBass, loop);
            // Beats are counted from the start of the chord, not of the piece: after a 3-beat
            // chord, kicks fall on its third beat and again on the next chord's first.
            if (kick && std::fmod(b, 2.0) < 1e-9)
                addKick(out, t + b * beat, loop);
        }
        t += span;
    }
    // The melody starts over at time zero and is laid on top of the chords, keeping its own clock.
    t = 0.0;
    for (const auto& [name, length] : piece.melody)
    {
        int note = 0;
        if (!melodyNote(name, note))
        {
            error = "music.txt: " + piece.name + ": bad note '" + name + "'";
            return false;
        }
        // A rest adds no tone but still moves the clock on below.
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
        // Walks backwards from the last value, which is multiplied by 0. The span is 2205 frames,
        // 4410 interleaved values, or the whole piece if that is shorter.
        for (std::size_t i = 0; i < fade; ++i)
            interleaved[interleaved.size() - 1 - i] *= static_cast<double>(i) / fade;
    }
    bytes = makeWaveFile(toPcm(interleaved, param(piece.params, "level", 0.7)),
                         {2, kMusicRate, 16, 16});
    return true;
}

} // namespace

// Parses the whole of music.txt before rendering, so a bad line adds nothing to `files`. A chord
// or note that fails in rendering leaves the pieces rendered before it in `files`.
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
            // Settings are key=number words such as bpm=120; a word without '=' is skipped.
            for (std::string word; words >> word;)
            {
                const std::size_t equals = word.find('=');
                if (equals != std::string::npos)
                    piece.params[word.substr(0, equals)] = std::atof(word.c_str() + equals + 1);
            }
            pieces.push_back(piece);
            continue;
        }
        // Steps belong to the latest piece line, so one must come first; the empty test also
        // guards the calls to back().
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

} // namespace writers
