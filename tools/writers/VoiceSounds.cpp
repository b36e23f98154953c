// The umpire's lines of "voices.txt", spoken by espeak-ng and trimmed.
#include "SoundSynth.h"

#include "OutputFile.h"
#include "SoundSignal.h"
#include "WaveWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace writers
{

using namespace sound;

namespace
{

// The 16-bit samples of a plain WAVE file as espeak-ng writes it.
bool readSpokenSamples(const std::vector<std::uint8_t>& bytes, std::vector<std::int16_t>& samples,
                       int& rate)
{
    // A plain header takes 44 bytes; the size test also covers the fixed offsets read below.
    if (bytes.size() < 44 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF")
        return false;
    // The rate is taken from its place in a file whose format chunk comes first.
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
            // Stopping when fewer than two bytes remain ignores an odd last byte.
            for (std::size_t i = body; i + 1 < end; i += 2)
                samples.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
            return true;
        }
        // Chunks are padded to an even length, and the padding byte is not part of the stored
        // size: a chunk of 5 bytes is followed by 1 more.
        offset = body + size + (size & 1u);
    }
    return false;
}

// Runs espeak-ng without a shell: the text is one argument.
bool speak(const std::string& text, const std::string& voice, const std::string& output,
           std::string& error)
{
    // The child replaces itself with espeak-ng, which writes the WAVE file to `output`; the parent
    // waits, so the file can be read once this returns true.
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
        // Reached only when execlp fails. `_exit` ends the child without flushing output buffers
        // inherited from the parent, and 127 lets the parent tell a program that could not be
        // started from one that failed.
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
    // The kept part is [first, last). If every sample is below the threshold, both ends meet at
    // the end of the input, and the margin then keeps at most its last 20 ms.
    std::size_t first = 0;
    std::size_t last = samples.size();
    while (first < last && std::abs(samples[first]) < kThreshold)
        ++first;
    while (last > first && std::abs(samples[last - 1]) < kThreshold)
        --last;
    // A fiftieth of a second in samples, 441 at a rate of 22050; both ends are clamped to the
    // recording.
    const std::size_t margin = static_cast<std::size_t>(rate / 50);
    first = first > margin ? first - margin : 0;
    last = std::min(samples.size(), last + margin);
    Signal signal;
    for (std::size_t i = first; i < last; ++i)
        signal.push_back(samples[i] / 32768.0);
    return toPcm(signal, level);
}

} // namespace

// Speaks each line in turn into one temporary file, reads it back and appends a finished wave file
// to `files`. The first bad line ends the work; entries appended before it stay in `files`, so the
// caller must look at the result.
bool makeVoiceSounds(const std::filesystem::path& soundDir, std::vector<SoundFile>& files,
                     std::string& error)
{
    std::vector<std::string> lines;
    if (!readLines(soundDir / "voices.txt", lines, error))
        return false;
    // A writable array, because mkstemp replaces the X characters with the name it chose.
    char temporary[] = "/tmp/tennis-voice-XXXXXX";
    const int handle = mkstemp(temporary);
    if (handle < 0)
    {
        error = "cannot create a temporary file for espeak-ng";
        return false;
    }
    // Only the name is needed from here on, as espeak-ng and the reader open the file themselves.
    close(handle);
    bool good = true;
    for (const std::string& line : lines)
    {
        std::istringstream words(line);
        std::string name;
        words >> name;
        std::string text;
        std::getline(words, text);
        // For a line without text the search finds nothing and the erase empties the string, which
        // the next test refuses.
        text.erase(0, text.find_first_not_of(" \t"));
        // The text is passed as a bare argument, so a leading "-" would be read as an option.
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
            // readSpokenSamples and the rate test set no message, so one is supplied here; a
            // message already set by an earlier step is kept.
            if (error.empty())
                error = "espeak-ng gave no samples for '" + text + "'";
            good = false;
            break;
        }
        files.push_back({name, makeWaveFile(trimAndNormalise(samples, rate, 0.85),
                                            {1, static_cast<std::uint32_t>(rate), 16, 16})});
    }
    // The loop leaves by `break` rather than by returning, so the temporary file is removed after
    // a failure too.
    std::remove(temporary);
    return good;
}

} // namespace writers
