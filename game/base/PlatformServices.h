// What the game asks of the platform: file locations, the system language,
// the local network, the status bar, the activity indicator, the system
// version and the social link.
#pragma once

#include <cstddef>
#include <string>

// A file of the program's data folder. False, with an empty destination, when
// the path does not fit.
bool GetConfigFilePath(char* destination, std::size_t capacity, const char* name);
// A file of the writable folder. False, with an empty destination, when the
// path does not fit or the folder cannot be made.
bool GetSaveFilePath(char* destination, std::size_t capacity, const char* name);

template <std::size_t N> bool GetConfigFilePath(char (&destination)[N], const char* name)
{
    return GetConfigFilePath(destination, N, name);
}
template <std::size_t N> bool GetSaveFilePath(char (&destination)[N], const char* name)
{
    return GetSaveFilePath(destination, N, name);
}

// The folder the player's files live in, ending in "/", created when missing:
// $TENNIS_DATA_HOME, else $XDG_DATA_HOME/tennis/, else ~/.local/share/tennis/.
// Empty when it cannot be made.
std::string getWritableFolder();

// The preferred language's code ("en", "de"...) from the locale, or null.
const char* GetSystemLanguageStr();
// The country code ("DE") from the locale, empty when the locale names none.
std::string getSystemCountryStr();

bool isWifiEnabled();

void showStatusBar(bool show);
void DisplayIndicator(bool show);
// Moves a shown indicator to its place for the current screen rotation.
void updateIndicator();

bool checkFW2();
bool IsFW2();

// Starts the social-link request; it runs while the frame loop polls it.
void twitterButton(int language);
int getTwitterLang(int language);
