// The two-letter codes that open the matchmaking server's replies ("gr",
// "ss", "sx" ...).
#pragma once

inline bool isReply(const unsigned char* bytes, char first, char second)
{
    return bytes[0] == static_cast<unsigned char>(first) &&
           bytes[1] == static_cast<unsigned char>(second);
}
