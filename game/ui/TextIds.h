// The texts of the string tables that the game's code asks for by index,
// in one place: the code names its texts from here, and a test reads the
// built bundle's tables and checks that each of these is there, non-empty,
// in every language. A screen that shows a new text adds it here.
#pragma once

namespace textids
{

inline constexpr const char* kInGameTable = "STR_InGame_FULL";
inline constexpr const char* kMenuTable = "STR_Menu_FULL";

// "STR_InGame_FULL": the centre box's titles after a point, and the score
// row's word for an advantage.
namespace ingame
{
inline constexpr int kMatchPoint = 5;
inline constexpr int kSetPoint = 6;
inline constexpr int kBreakPoint = 7;
inline constexpr int kDeuce = 8;
inline constexpr int kAdvantageTitle = 9;
inline constexpr int kAdvantage = 10;
inline constexpr int kPointTo = 11;
inline constexpr int kGame = 12;
} // namespace ingame

// "STR_Menu_FULL" texts of the career choice, the match and its presentation.
namespace menu
{
inline constexpr int kNew = 10;
inline constexpr int kContinue = 11;
inline constexpr int kStartAnew = 525;
inline constexpr int kSideComputer = 13;
inline constexpr int kSideYou = 14;
inline constexpr int kSideOpponent = 15;
inline constexpr int kSet = 19;
inline constexpr int kMultiplayerMatchCaption = 38;
inline constexpr int kFirstServeFault = 269;
inline constexpr int kChangeOfEnds = 274;
inline constexpr int kTitleCorner = 530;
inline constexpr int kOk = 1;
inline constexpr int kBack = 2;
inline constexpr int kChooseYourPlayer = 55;
inline constexpr int kChooseYourPartner = 56;
inline constexpr int kChooseYourOpponent = 57;
// The pause menu of a network match that the other device paused.
inline constexpr int kOpponentPaused = 570;
} // namespace menu

// "STR_Menu_FULL" texts of the multiplayer menu's screens.
namespace multiplayer
{
inline constexpr int kOk = 1;
inline constexpr int kBack = 2;
inline constexpr int kUserName = 141;
inline constexpr int kPassword = 142;
inline constexpr int kEmail = 143;
inline constexpr int kSignUp = 144;
inline constexpr int kLogIn = 145;
inline constexpr int kNewsByEmail = 147;
inline constexpr int kWhyEmail = 148;
inline constexpr int kWifiPlay = 149;
inline constexpr int kOnlinePlay = 150;
inline constexpr int kCreateGame = 154;
inline constexpr int kJoinGame = 155;
inline constexpr int kLeaderboard = 156;
inline constexpr int kPoints = 158;
inline constexpr int kMyRanking = 159;
inline constexpr int kKick = 165;
inline constexpr int kGamesPerSet = 194;
inline constexpr int kSets = 195;
inline constexpr int kLogOut = 536;
inline constexpr int kLogOutQuestion = 541;
inline constexpr int kWaitingForPlayer = 544;
// The error screen's word for a server that does not answer, apart from a
// lost peer; the second also tells that a match's score waits to be sent.
inline constexpr int kServiceUnreachable = 560;
inline constexpr int kServiceUnreachableScoreKept = 561;
// The error screen's word to a joiner whose host left the Game Room.
inline constexpr int kHostLeft = 568;
} // namespace multiplayer

// A run of texts of one table that the game asks for, first to last.
struct TextRun
{
    const char* table;
    int first;
    int last;
};

// Indices that the tables leave blank on purpose: a lookup of them gives
// the empty string whatever the table holds.
inline constexpr int kBlankedIndices[] = {329, 369};

// Every text the code asks for by a literal or a table of indices.
inline constexpr TextRun kAskedTexts[] = {
    {kInGameTable, ingame::kMatchPoint, ingame::kGame},
    // Buttons and captions every screen shares: the title's prompt, OK,
    // back, yes, no, skip, loading, new and continue.
    {kMenuTable, 0, 2},
    {kMenuTable, 5, 6},
    {kMenuTable, 8, 11},
    // The match: side labels, set, the opening captions, a fault, the
    // change of ends.
    {kMenuTable, menu::kSideComputer, menu::kSideOpponent},
    {kMenuTable, menu::kSet, menu::kSet},
    {kMenuTable, menu::kFirstServeFault, menu::kFirstServeFault},
    {kMenuTable, menu::kChangeOfEnds, menu::kChangeOfEnds},
    {kMenuTable, menu::kOpponentPaused, menu::kOpponentPaused},
    {kMenuTable, 201, 201},
    {kMenuTable, 203, 203},
    {kMenuTable, 205, 206},
    // The main menu, its modes and their help ticker.
    {kMenuTable, 22, 22},
    {kMenuTable, 33, 47},
    // Player and court selection: titles, places, countries, the roster's
    // names, abilities and records, surfaces and climates.
    {kMenuTable, menu::kChooseYourPlayer, 58},
    {kMenuTable, 60, 61},
    {kMenuTable, 63, 64},
    {kMenuTable, 66, 67},
    {kMenuTable, 69, 70},
    {kMenuTable, 72, 73},
    {kMenuTable, 75, 76},
    {kMenuTable, 78, 79},
    {kMenuTable, 81, 84},
    {kMenuTable, 95, 106},
    {kMenuTable, 108, 111},
    {kMenuTable, 114, 115},
    {kMenuTable, 117, 119},
    {kMenuTable, 135, 139},
    {kMenuTable, 212, 214},
    {kMenuTable, 496, 496},
    {kMenuTable, 498, 498},
    {kMenuTable, 506, 507},
    {kMenuTable, 531, 533},
    // Multiplayer: sign-in forms, sessions, the scoreboards and messages.
    {kMenuTable, 140, 142},
    {kMenuTable, 144, 145},
    {kMenuTable, 149, 152},
    {kMenuTable, 154, 155},
    {kMenuTable, 157, 158},
    {kMenuTable, multiplayer::kEmail, multiplayer::kEmail},
    {kMenuTable, multiplayer::kNewsByEmail, multiplayer::kWhyEmail},
    {kMenuTable, multiplayer::kMyRanking, multiplayer::kMyRanking},
    {kMenuTable, multiplayer::kKick, multiplayer::kKick},
    {kMenuTable, multiplayer::kLogOut, multiplayer::kLogOut},
    {kMenuTable, multiplayer::kLogOutQuestion, multiplayer::kLogOutQuestion},
    {kMenuTable, multiplayer::kWaitingForPlayer, multiplayer::kWaitingForPlayer},
    {kMenuTable, multiplayer::kServiceUnreachable, multiplayer::kServiceUnreachableScoreKept},
    {kMenuTable, multiplayer::kHostLeft, multiplayer::kHostLeft},
    // Match settings, options and profiles.
    {kMenuTable, 193, 195},
    {kMenuTable, 209, 209},
    {kMenuTable, 223, 223},
    {kMenuTable, 229, 235},
    {kMenuTable, 238, 238},
    {kMenuTable, 249, 251},
    {kMenuTable, 254, 255},
    {kMenuTable, 259, 259},
    {kMenuTable, 261, 261},
    {kMenuTable, 302, 302},
    {kMenuTable, 526, 527},
    {kMenuTable, 529, 529},
    {kMenuTable, 543, 543},
    // The name entry's keys.
    {kMenuTable, 360, 368},
    {kMenuTable, 370, 399},
    {kMenuTable, 432, 432},
    // The World Tour: events, the draw, the end of a career.
    {kMenuTable, 246, 246},
    {kMenuTable, 403, 404},
    {kMenuTable, 419, 419},
    // Tutorial, help pages and in-match hints.
    {kMenuTable, 442, 442},
    {kMenuTable, 445, 452},
    {kMenuTable, 454, 455},
    {kMenuTable, 457, 461},
    {kMenuTable, 463, 463},
    {kMenuTable, 465, 466},
    {kMenuTable, 468, 468},
    {kMenuTable, 545, 546},
    // Language choice, credits, the start anew question, the title's corner.
    {kMenuTable, 509, 516},
    {kMenuTable, menu::kStartAnew, menu::kStartAnew},
    {kMenuTable, menu::kTitleCorner, menu::kTitleCorner},
};

} // namespace textids
