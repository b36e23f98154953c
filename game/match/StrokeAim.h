// Where a stroke is aimed and how high it passes the net: the planned miss
// of the last aim computed, shared by all players, and the ability tables
// the aim reads. The operations are the player's (Player.h).
#pragma once

#include "irrTypes.h"

// How the last aim was planned: 0 no miss, 1 far beyond the baseline (out),
// 2 just beyond the net and low (into the net).
inline irr::s32 ballWillGoingOut = 0;

namespace strokeaim
{
// By ability level.
inline constexpr irr::f32 strikePowerLevel[10] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
inline constexpr irr::f32 servePowerLevel[10] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
// The sideways scatters a precision draw chooses from, in metres.
inline constexpr irr::f32 strokePrecision[5] = {1.1f, 0.7f, 0.3f, 0.0f, -0.3f};
// Percent weights of the five scatters, by precision level.
inline constexpr irr::s32 strokeProbilityLevel[10][5] = {
    {13, 20, 38, 21, 8}, {13, 21, 37, 21, 8}, {14, 22, 36, 21, 7}, {15, 23, 35, 21, 6},
    {16, 25, 34, 20, 5}, {17, 27, 33, 19, 4}, {19, 29, 31, 18, 3}, {21, 31, 29, 17, 2},
    {23, 33, 27, 16, 1}, {25, 35, 25, 15, 0}};
} // namespace strokeaim
