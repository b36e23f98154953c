/*
 * Converts the profile between its fields in memory and a fixed byte layout that does not depend
 * on the machine's byte order or struct padding. Both directions go through a zeroed buffer of
 * kSize bytes and the same offsets, so a change to one side must be matched in the other.
 */
#include "ProfileRecord.h"

#include <cstdint>
#include <cstring>

namespace
{

// Each offset is the one before plus that field's size: 4 + 46 = 50, 50 + 46 = 96, 96 + 382 = 478,
// and 498 + 4 gives kSize.
constexpr int kNameOffset = 4;
constexpr int kPasswordOffset = 50;
constexpr int kEmailOffset = 96;
constexpr int kEmailFlagOffset = 478;
constexpr int kCountryOffset = 482;
constexpr int kScoreOffset = 498;

void putInt(unsigned char* at, int value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(bits >> (8 * i));
}

int getInt(const unsigned char* at)
{
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return static_cast<int>(bits);
}

template <std::size_t N> void getText(char (&field)[N], const unsigned char* at)
{
    std::memcpy(field, at, N);
    field[N - 1] = '\0';
}

template <std::size_t N> void putText(unsigned char* at, const char (&field)[N])
{
    // Copies no terminator: the record must be zeroed beforehand.
    std::memcpy(at, field, strnlen(field, N - 1));
}

} // namespace

int ProfileRecord::versionOf(const std::string& bytes)
{
    return bytes.size() >= 4 ? getInt(reinterpret_cast<const unsigned char*>(bytes.data())) : -1;
}

bool ProfileRecord::decode(const std::string& bytes)
{
    *this = ProfileRecord{};
    version = versionOf(bytes);
    if (version != kVersion)
        return false;
    // Zeroes stand in for missing bytes: a 482-byte file gives an empty country and score 0, not
    // -666666.
    unsigned char record[kSize] = {};
    std::memcpy(record, bytes.data(), bytes.size() < kSize ? bytes.size() : kSize);
    getText(userName, record + kNameOffset);
    getText(password, record + kPasswordOffset);
    getText(email, record + kEmailOffset);
    emailFlag = getInt(record + kEmailFlagOffset);
    getText(country, record + kCountryOffset);
    score = getInt(record + kScoreOffset);
    return true;
}

std::string ProfileRecord::encode() const
{
    unsigned char record[kSize] = {};
    putInt(record, version);
    putText(record + kNameOffset, userName);
    putText(record + kPasswordOffset, password);
    putText(record + kEmailOffset, email);
    putInt(record + kEmailFlagOffset, emailFlag);
    putText(record + kCountryOffset, country);
    putInt(record + kScoreOffset, score);
    return std::string(reinterpret_cast<const char*>(record), kSize);
}
