// The numbered list of the game's data files.
#pragma once

constexpr int DATA_H_FILE_COUNT = 100;

// DATA_H_FILE_COUNT names followed by a null entry. Callers index it with the
// fixed numbers of the files they load.
extern const char* const DATA_H_FILE_LIST[DATA_H_FILE_COUNT + 1];

// The name of entry index, or null outside the list.
const char* dataFileName(int index);

constexpr int SCRIPT_H_FILE_COUNT = 105;

// SCRIPT_H_FILE_COUNT clip file names followed by a null entry; the menu
// load preloads them by index.
extern const char* const SCRIPT_H_FILE_LIST[SCRIPT_H_FILE_COUNT + 1];
