/*
 * Composes the translated text lines for a player's height, weight and career record. Each line
 * joins a label from the menu string table to a value formatted as plain characters and then
 * widened. The current language decides both the unit conversion and the pattern that names the
 * unit, so the two choices have to stay in step.
 */
#include "PlayerRoster.h"

#include "ui/Text.h"

#include <cstdio>

namespace roster
{

static constexpr const char* kMenuTable = "STR_Menu_FULL";
static constexpr std::size_t kNumberBytes = 25;
static constexpr std::size_t kWideLimit = 50;
static constexpr float kFeetPerMetre = 3.281f;
static constexpr float kPoundsPerKilogram = 2.205f;
static constexpr float kCutNudge = 0.0005f;

bool isSlot(int slot)
{
    return slot >= 0 && slot < kPlayers;
}

// The patterns hold only ASCII, so widening is unit by unit.
static UTF16String widen(const char* text)
{
    UTF16String wide;
    // Stops after 50 units. The cast to unsigned keeps a byte above 127 from being sign-extended
    // into a wrong unit.
    for (const char* c = text; *c != '\0' && wide.size() < kWideLimit; ++c)
        wide.push_back(static_cast<unsigned char>(*c));
    return wide;
}

static UTF16String menuText(int id)
{
    return Text::getInstance()->getText(kMenuTable, id);
}

// Each pattern is used as a printf format, so it must hold exactly one %s and no other conversion.
// The value must already be in the unit the pattern names.
static UTF16String measureText(int label, float value, int decimals, const char* english,
                               const char* japanese, const char* other)
{
    const Text& text = *Text::getInstance();
    char number[kNumberBytes] = {};
    // 1.88 is 1.8799999 in single precision, which cut to two decimals
    // showed 1.87; a nudge far below the last shown decimal keeps the cut.
    text.FormatNumber(value + kCutNudge, number, sizeof(number), decimals);
    const char* pattern = text.language == Text::ENGLISH    ? english
                          : text.language == Text::JAPANESE ? japanese
                                                            : other;
    char line[kWideLimit + 1] = {};
    std::snprintf(line, sizeof(line), pattern, number);
    return menuText(label) + widen(line);
}

UTF16String heightText(int slot)
{
    // The check must precede the table lookup, which has no bounds test of its own.
    if (!isSlot(slot))
        return {};
    const bool english = Text::getInstance()->language == Text::ENGLISH;
    const float value = english ? kHeight[slot] * kFeetPerMetre : kHeight[slot];
    return measureText(kHeightLabel, value, 2, " %s ft", " %sm", " %s m");
}

UTF16String weightText(int slot)
{
    if (!isSlot(slot))
        return {};
    // Tests the same language as measureText does: 74 kg becomes 163.17 and shows as 163 lbs in
    // English, and stays 74 kg elsewhere.
    const bool english = Text::getInstance()->language == Text::ENGLISH;
    const float value = english ? kWeight[slot] * kPoundsPerKilogram : kWeight[slot];
    return measureText(kWeightLabel, value, 0, " %s lbs", " %skg", " %s kg");
}

UTF16String recordText(int wins, int losses, int rankPoints)
{
    const Text& text = *Text::getInstance();
    char won[kNumberBytes] = {};
    char lost[kNumberBytes] = {};
    text.FormatNumber(static_cast<float>(wins), won, sizeof(won), 0);
    text.FormatNumber(static_cast<float>(losses), lost, sizeof(lost), 0);
    char line[kWideLimit + 1] = {};
    std::snprintf(line, sizeof(line), " ^H%s/%s^h ", won, lost);
    // With 12 wins, 3 losses and 250 points the middle part is " ^H12/3^h ", and the points pass
    // three thresholds, giving text 501.
    return menuText(kRecordLabel) + widen(line) + menuText(rankLevelText(rankPoints));
}

} // namespace roster
