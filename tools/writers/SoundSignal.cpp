/*
 * Turns text sources into lines and parameters, and finished signals into 16-bit samples. A maker
 * reads its lines, looks up parameters with fallbacks, sizes a buffer from seconds, mixes parts
 * into it and converts it at the end. Signals may exceed 1 until that conversion, and no state is
 * kept between calls.
 */
#include "SoundSignal.h"

#include "OutputFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <vector>

namespace writers::sound
{

double param(const Params& params, const char* key, double fallback)
{
    const auto found = params.find(key);
    return found == params.end() ? fallback : found->second;
}

std::size_t samplesOf(double seconds, int rate)
{
    // The fraction is dropped, and negative lengths become 0 because converting them to an
    // unsigned type would be undefined.
    return static_cast<std::size_t>(std::max(0.0, seconds) * rate);
}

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

std::vector<std::int16_t> toPcm(const Signal& signal, double level)
{
    double peak = 0.0;
    for (const double s : signal)
        peak = std::max(peak, std::abs(s));
    // A peak of 1.6 at level 0.8 gives a gain of 0.5; a silent or empty signal takes 0 instead of
    // dividing by zero.
    const double gain = peak > 0.0 ? level / peak : 0.0;
    std::vector<std::int16_t> pcm(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(
            std::lround(std::clamp(signal[i] * gain, -1.0, 1.0) * 32767.0));
    return pcm;
}

bool readLines(const std::filesystem::path& path, std::vector<std::string>& lines,
               std::string& error)
{
    // A FIFO among the sources blocked the stream's open for ever.
    std::vector<std::uint8_t> bytes;
    if (!readInputFile(path.string(), LargestInputFile, bytes, error))
        return false;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    for (std::string line; std::getline(in, line);)
    {
        // Counting the carriage return as blank lets empty lines with Windows endings be skipped
        // too.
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
    // A name that is nothing but the suffix is refused as well.
    if (name.empty() || name.size() <= ending.size() ||
        name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                                  c == '.';
                       });
}

} // namespace writers::sound
