/*
 * Fills the fixed-size globals for the data folder and the version text, measuring the caller's
 * text before copying it so that it and its closing zero byte fit.
 */
#include "ShellGlobals.h"

#include <cstring>

float SCREEN_ROT = 270.0f;
char g_SourcePath[SOURCE_PATH_SIZE] = "";
char GAME_VERSION_NUM[GAME_VERSION_SIZE] = "";

bool setSourcePath(const char* programPath)
{
    if (programPath == nullptr)
        return false;
    const char* lastSlash = std::strrchr(programPath, '/');
    if (lastSlash == nullptr)
    {
        // A bare program name runs from the current folder.
        std::strcpy(g_SourcePath, "./");
        return true;
    }
    // The slash itself counts: "/opt/game/run" has its last slash at index 9, so 10 characters,
    // "/opt/game/", are kept.
    const std::size_t length = static_cast<std::size_t>(lastSlash - programPath) + 1;
    // A folder cut to fit would name another folder.
    if (length >= SOURCE_PATH_SIZE)
        return false;
    std::memcpy(g_SourcePath, programPath, length);
    g_SourcePath[length] = '\0';
    return true;
}

bool setGameVersion(const char* version)
{
    if (version == nullptr)
        version = "";
    const std::size_t length = std::strlen(version);
    // One byte stays free for the terminator, so 12 characters are cut to 10.
    const std::size_t kept = length < GAME_VERSION_SIZE ? length : GAME_VERSION_SIZE - 1;
    std::memcpy(GAME_VERSION_NUM, version, kept);
    GAME_VERSION_NUM[kept] = '\0';
    return kept == length;
}
