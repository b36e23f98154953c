/*
 * Turns what the devices and the online service exchange into values the menu can index and draw,
 * and back. Match parameters leave through GenParam as eight numbers joined by bars and return
 * through parseParam, which checks no ranges; sanitizePeerParams does that before a value may
 * index a table. GenParam and parseParam each keep one static buffer, so a result lasts until the
 * next call of the same function. The other functions are lookups and text helpers that keep no
 * state and answer unusable input with a fallback.
 */
#include "MenuTables.h"

#include "base/ConvertUTF.h"
#include "match/PlayerRoster.h"
#include "ui/TextIds.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

namespace mpmenu
{

namespace
{

constexpr int kParamTextSize = 128;

constexpr const char* kCountryName[kCountryCount] = {
    "CH", "TR", "IT", "AT", "NL", "GR", "HU", "NO", "FI", "FR", "CA", "US", "PL", "DE", "RO",
    "JM", "GB", "BE", "PA", "SG", "PH", "SE", "LI", "CO", "DK", "CL", "ZA", "LT", "NZ", "AU",
    "RU", "AR", "CN", "HK", "MO", "BR", "CZ", "SK", "UY", "ES", "NE", "NI", "IE", "PY", "LV",
    "MT", "EE", "HN", "EC", "HR", "CY", "SV", "GT", "PT", "PR", "MX", "PE", "MD", "JP", "--"};

// atoi's reading, but a number too long for 32 bits stops at the nearest
// bound instead of wrapping into an unrelated table index.
int readField(const char* p, const char* end)
{
    // Every read is bounded by end, because a field cut at the length limit has no terminator
    // behind it.
    while (p < end && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    long long value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
    {
        // The cap is one above INT_MAX so that -2147483648 still reads exactly. Capping after each
        // digit keeps the next product well inside 64 bits: 99999999999 stays at 2147483648 here
        // and becomes 2147483647 below.
        value = value * 10 + (*p - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

} // namespace

const char* GenParam(const int (&params)[PARAM_COUNT])
{
    // Eight numbers of up to 11 characters and seven bars take 95 characters, so the text is never
    // truncated.
    static char text[kParamTextSize];
    std::snprintf(text, sizeof text, "%d|%d|%d|%d|%d|%d|%d|%d", params[0], params[1], params[2],
                  params[3], params[4], params[5], params[6], params[7]);
    return text;
}

const int* parseParam(const char* text)
{
    static int values[PARAM_COUNT] = {};
    if (text == nullptr)
        return values;
    const char* end = text;
    while (end - text < kParamTextSize - 1 && *end != '\0')
        ++end;
    const char* p = text;
    for (int i = 0; i < PARAM_COUNT; ++i)
    {
        // An empty field reads as 0, and anything after the digits is skipped up to the next bar.
        // "3x|5" sets the first two entries to 3 and 5 and leaves the other six alone.
        values[i] = readField(p, end);
        while (p < end && *p != '|')
            ++p;
        if (p >= end)
            break;
        ++p;
    }
    return values;
}

int getCountry(const char* code)
{
    if (code == nullptr)
        return kNoCountry;
    // The comparison is case-sensitive: "DE" gives 13, "de" counts as unknown.
    for (int i = 0; i < kCountryCount; ++i)
        if (std::strcmp(kCountryName[i], code) == 0)
            return i;
    return kNoCountry;
}

const char* getCountry(int index)
{
    return index >= 0 && index < kCountryCount ? kCountryName[index] : "--";
}

int errorTextId(int errorCode)
{
    // Several codes share a text, such as 4 and 2009 with 177. Codes without a case, 0 and -1
    // among them, get 172.
    switch (errorCode)
    {
    case 1:
        return 174;
    case 2:
        return 175;
    case 3:
        return 176;
    case 4:
        return 177;
    case 5:
        return 178;
    case 21:
        return 179;
    case 22:
        return 180;
    case 40:
        return 181;
    case 41:
        return 182;
    case 46:
        return 183;
    case 47:
        return 184;
    case 48:
        return 185;
    case 49:
        return 186;
    case 52:
        return 188;
    case 53:
        return 189;
    case 54:
        return 190;
    case 55:
        return 518;
    case 501:
    case 502:
    case 503:
        return 191;
    case 504:
        return 520;
    case 2001:
        return 517;
    case 2002:
        return 187;
    case 2003:
        return 519;
    case 2004:
    case -2:
        return 173;
    case 2005:
        return textids::multiplayer::kServiceUnreachable;
    case 2006:
        return textids::multiplayer::kServiceUnreachableScoreKept;
    case 2007:
        return textids::multiplayer::kHostLeft;
    case 2008:
        return 173;
    case 2009:
        return 177;
    default:
        return 172;
    }
}

int titleTextId(int onlineState, bool wifi)
{
    // Only states 14 and 30 depend on the kind of link. States 10, 11, 27 and 28 have no case and
    // so no title.
    switch (onlineState)
    {
    case 0:
        return 151;
    case 1:
        return 152;
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
    case 12:
    case 13:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 26:
        return 167;
    case 3:
        return 153;
    case 8:
    case 9:
        return 156;
    case 14:
    case 30:
        return wifi ? 149 : 150;
    case 15:
    case 16:
        return 140;
    case 23:
        return 160;
    case 24:
    case 25:
        return 164;
    case 29:
    case 31:
        return 168;
    default:
        return -1;
    }
}

void sanitizePeerParams(int (&params)[PARAM_COUNT])
{
    // A value must lie in 0 to count - 1, so courts 7 and -3 both become -1. The frame id and the
    // two scores pass through unchanged.
    auto keepIn = [&params](int index, int count)
    {
        if (params[index] < 0 || params[index] >= count)
            params[index] = -1;
    };
    keepIn(PARAM_HOST_PLAYER, roster::kPlayers);
    keepIn(PARAM_JOINER_PLAYER, roster::kPlayers);
    keepIn(PARAM_COURT, kCourtCount);
    keepIn(PARAM_CHOICE_GAMES, kGamesChoices);
    keepIn(PARAM_CHOICE_SETS, kSetsChoices);
}

std::string formatText(const int (&params)[PARAM_COUNT])
{
    const int games = params[PARAM_CHOICE_GAMES];
    const int sets = params[PARAM_CHOICE_SETS];
    if (games < 0 || games >= kGamesChoices || sets < 0 || sets >= kSetsChoices)
        return "-";
    // Choices 2 and 1 give "3/3", choices 5 and 2 give "6/5".
    return std::to_string(games + 1) + "/" + std::to_string(sets * 2 + 1);
}

// A score of 0 is level 1 and 700 is level 2. The division truncates towards zero, so scores from
// -1399 to -1 all give 0.
int hostLevel(int score)
{
    // Scores near the lowest integer would overflow the offset.
    const long long level = (static_cast<long long>(score) + 700) / 700;
    return static_cast<int>(level);
}

void copyWholeChars(char* out, int size, const char* text)
{
    if (size <= 0)
        return;
    // With size 4 and the bytes 61 62 C3 A9 the scan stops at 3, on a continuation byte; backing
    // off to 2 drops the split character and leaves "ab". A null text gives an empty one.
    int length = 0;
    if (text != nullptr)
        while (length < size - 1 && text[length] != '\0')
            ++length;
    // Back off continuation bytes so that a character is never split.
    if (text != nullptr && text[length] != '\0')
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    if (length > 0)
        std::memcpy(out, text, static_cast<std::size_t>(length));
    out[length] = '\0';
}

std::string replaceInvalidUtf8(const char* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    const std::size_t size = std::strlen(text);
    for (std::size_t i = 0; i < size;)
    {
        const unsigned char lead = in[i];
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (static_cast<std::size_t>(length) <= size - i && isLegalUTF8(in + i, length))
        {
            out.append(text + i, static_cast<std::size_t>(length));
            i += static_cast<std::size_t>(length);
        }
        else
        {
            // Only one byte is given up, so a legal character right after a bad byte survives: FF
            // 41 becomes "?A".
            out.push_back('?');
            ++i;
        }
    }
    return out;
}

} // namespace mpmenu
