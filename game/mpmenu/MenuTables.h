// The fixed tables of the multiplayer menu: the match parameter text the
// two devices exchange, the country codes of the online service by flag
// index, and the texts of error codes and screen titles.
#pragma once

#include <string>

namespace mpmenu
{

// The eight match parameters, by index.
enum OnlineParamType
{
    PARAM_HOST_PLAYER = 0,
    PARAM_JOINER_PLAYER = 1,
    PARAM_COURT = 2,
    PARAM_CHOICE_GAMES = 3,
    PARAM_CHOICE_SETS = 4,
    PARAM_FRAME_ID = 5,
    PARAM_HOST_SCORE = 6,
    PARAM_JOINER_SCORE = 7,
    PARAM_COUNT = 8
};

// The parameter text "%d|%d|%d|%d|%d|%d|%d|%d" in one static buffer of 128
// bytes that the next call overwrites.
const char* GenParam(const int (&params)[PARAM_COUNT]);
// Reads at most 127 characters of the text into one static array of eight
// values: each field as atoi reads it, saturated to 32 bits; fields the text
// does not reach keep the values of the previous call. A null text reads
// nothing.
const int* parseParam(const char* text);

inline constexpr int kCountryCount = 60;
inline constexpr int kNoCountry = 59;
// The flag index of a two-letter code; 59 for "--" and unknown codes.
int getCountry(const char* code);
// The code of a flag index; "--" outside 0 to 59.
const char* getCountry(int index);

// The "STR_Menu_FULL" text of an error code.
int errorTextId(int errorCode);
// The title text of an online state; -1 none. wifi: the facade is the WiFi kind.
int titleTextId(int onlineState, bool wifi);

// Each court's name text; the same ids name the court's country.
inline constexpr int CourtTextID[7] = {73, 64, 76, 70, 67, 61, 79};
// Each court's picture in the flag sprite.
inline constexpr int frame_id[7] = {81, 82, 84, 86, 85, 87, 88};
inline constexpr int kCourtCount = 7;
// The setting choices a peer may send: games 0 to 5, sets 0 to 2.
inline constexpr int kGamesChoices = 6;
inline constexpr int kSetsChoices = 3;

// A peer's parameters with every value the menu cannot use read as -1:
// the court (0-6), the players (the roster), the two setting choices.
void sanitizePeerParams(int (&params)[PARAM_COUNT]);

// The match format a session row shows, "games/sets", or "-" when either
// choice is not one the menu knows.
std::string formatText(const int (&params)[PARAM_COUNT]);
// A host's level from its online score.
int hostLevel(int score);

// Cuts a UTF-8 text into `size` bytes at a whole character, closed by NUL.
void copyWholeChars(char* out, int size, const char* text);
// The text with every byte that starts no legal UTF-8 character replaced by
// '?'; null reads as empty.
std::string replaceInvalidUtf8(const char* text);

} // namespace mpmenu
