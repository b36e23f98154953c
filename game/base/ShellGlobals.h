// State of the game's view that the whole shell reads.
#pragma once

#include <cstddef>

constexpr std::size_t SOURCE_PATH_SIZE = 1024;
constexpr std::size_t GAME_VERSION_SIZE = 11;

// Landscape rotation of the 2D screen and of touches: 90 or 270 degrees.
extern float SCREEN_ROT;
// Folder of the program's data, ending in "/".
extern char g_SourcePath[SOURCE_PATH_SIZE];
// The game's version text, at most 10 characters.
extern char GAME_VERSION_NUM[GAME_VERSION_SIZE];

// Keeps the folder part of the program's path, its trailing "/" included.
// False, leaving the folder unchanged, when the folder does not fit.
bool setSourcePath(const char* programPath);
// False when the text does not fit; the version is then cut to fit.
bool setGameVersion(const char* version);
