// The "online.sav" record: 502 bytes, little-endian, fixed fields.
#pragma once

#include <string>

struct ProfileRecord
{
    static constexpr int kSize = 502;
    static constexpr int kVersion = 2;

    int version = kVersion;
    char userName[46] = {};
    // Only files of earlier versions hold a password here.
    char password[46] = {};
    char email[382] = {};
    int emailFlag = 0;
    char country[16] = {};
    int score = -666666;

    // Reads the bytes; false for fewer than 4 bytes or another version. The
    // missing bytes of a short record read as zero; every text is cut to its
    // field with a terminator.
    bool decode(const std::string& bytes);
    // The whole record; the password field as it is held (the client keeps it
    // empty).
    std::string encode() const;
    // The version of the bytes, -1 for fewer than 4.
    static int versionOf(const std::string& bytes);
};
