// The ten selectable players: their names, build, country, the five
// abilities that the selection screen shows and the match plays with, the
// two groups of five and the rank ladder of the career record.
#pragma once

#include "ui/UTF16String.h"

namespace roster
{

inline constexpr int kPlayers = 10;
inline constexpr int kGroupSize = 5;
inline constexpr int kAbilities = 5;

// Text ids of "STR_Menu_FULL", by slot.
inline constexpr int kNameText[kPlayers] = {95, 96, 97, 98, 99, 100, 101, 102, 103, 104};
inline constexpr int kCountryText[kPlayers] = {81, 82, 83, 84, 85, 91, 87, 83, 89, 90};
// Frames of "selection_2.bsprite".
inline constexpr int kFlagFrame[kPlayers] = {0, 29, 11, 9, 39, 13, 49, 11, 16, 30};
// Metres and kilograms.
inline constexpr float kHeight[kPlayers] = {1.83f, 1.88f, 1.85f, 1.84f, 1.90f,
                                            1.72f, 1.77f, 1.79f, 1.78f, 1.76f};
inline constexpr float kWeight[kPlayers] = {74.0f, 82.0f, 75.0f, 76.0f, 92.0f,
                                            54.0f, 58.0f, 66.0f, 59.0f, 62.0f};

// 0 strike power, 1 running speed, 2 serve power, 3 volley (shown only),
// 4 strike precision; each 0 to 100.
inline constexpr int _playerAbility[kPlayers][kAbilities] = {
    {85, 95, 80, 60, 70}, {75, 85, 80, 95, 60}, {70, 80, 85, 50, 95}, {90, 75, 95, 55, 85},
    {95, 85, 85, 70, 75}, {75, 75, 70, 75, 95}, {75, 70, 70, 95, 80}, {95, 75, 90, 60, 70},
    {85, 65, 95, 75, 75}, {70, 95, 75, 80, 85}};

// The ability labels of the info panel.
inline constexpr int kAbilityText[kAbilities] = {135, 136, 137, 138, 139};
inline constexpr int kHeightLabel = 506;
inline constexpr int kWeightLabel = 507;
inline constexpr int kRecordLabel = 496;

// The player's picture on the wheel ("selection_1.bsprite") at the front and
// elsewhere on the ring.
constexpr int selectedFrame(int slot)
{
    return 2 + 2 * slot;
}
constexpr int unselectedFrame(int slot)
{
    return 3 + 2 * slot;
}

// 0 for slots 0 to 4, 1 for slots 5 to 9.
constexpr int group(int slot)
{
    return slot / kGroupSize;
}

// The rank level, 0 to 5, of a player's rank points.
constexpr int rankLevel(int points)
{
    constexpr int kThresholds[] = {10, 60, 210, 510, 1010};
    int level = 0;
    for (int threshold : kThresholds)
        level += points >= threshold ? 1 : 0;
    return level;
}
constexpr int rankLevelText(int points)
{
    return 498 + rankLevel(points);
}

bool isSlot(int slot);

// Label and value in the current language of the string tables: feet and
// pounds in English, metres and kilograms elsewhere. Empty for a slot
// outside 0 to 9.
UTF16String heightText(int slot);
UTF16String weightText(int slot);
// The record label, " ^Hwins/losses^h ", then the rank level's text.
UTF16String recordText(int wins, int losses, int rankPoints);

} // namespace roster
