// The configuration file "v1.3.1" and its parts: the game entries, the
// price lists and the price-state text, read with every length checked.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace zel
{

constexpr const char* kConfigVersion = "v1.3.1";
constexpr int kMostPricePairs = 200;
constexpr std::size_t kLongestPriceState = 999;
// Listed priorities lie in 1 .. kLastPriority.
constexpr std::int32_t kLastPriority = 1048574;

struct ConfigEntry
{
    std::string code;
    std::int32_t priority[3] = {};
    bool hasNewPrice = false;
    std::string priceList;
    std::string md5;
    std::string url;
    std::string fileName;
};

// Reads the version text and the game count; false, with a log line, when
// the version is not "v1.3.1" (`versionMismatch` set) or the count lies
// outside 0 .. 100.
bool readConfigHead(std::FILE* file, std::int32_t& count, bool& versionMismatch);
// One game entry; false, with a log line, when a length is negative, too
// long for its field or runs past the end of the file.
bool readConfigEntry(std::FILE* file, ConfigEntry& entry);

// The country and price pairs of a list, each ended by ';', at most 200.
std::vector<std::pair<std::string, std::string>> parsePriceList(const std::string& list);
// The price of the last pair whose country compares equal to `country`.
std::optional<std::string> priceForCountry(const std::string& list, const char* country);

// The flag saved for a code in a price-state text: the character four
// places after the code's first occurrence is '1'.
bool priceStateFor(const std::string& text, const char* code);

} // namespace zel
