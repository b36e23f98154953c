// The signal helpers the sound makers share: a signal of samples in -1 to
// 1, named parameters, mixing, 16-bit conversion and the reading of the
// line-based sources of data/sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace writers::sound
{

constexpr int kEffectRate = 22050;
constexpr double kTau = 2.0 * std::numbers::pi;

using Signal = std::vector<double>;
using Params = std::map<std::string, double>;

// The named parameter, or the fallback when the source does not give it.
double param(const Params& params, const char* key, double fallback);

// The whole samples in `seconds` at the rate.
std::size_t samplesOf(double seconds, int rate = kEffectRate);

// Adds `source` into `target` at `start`, wrapping past the end when `wrap`
// (so a loop joins without a seam).
void mixInto(Signal& target, const Signal& source, std::size_t start, double gain, bool wrap);

// Peak-normalised 16-bit samples at the level (0 to 1).
std::vector<std::int16_t> toPcm(const Signal& signal, double level);

// The non-comment lines of a source file.
bool readLines(const std::filesystem::path& path, std::vector<std::string>& lines,
               std::string& error);

// Whether a sound's file name is lower-case letters, digits, '_' and '.'
// ending with `suffix`.
bool safeName(const std::string& name, const char* suffix);

} // namespace writers::sound
