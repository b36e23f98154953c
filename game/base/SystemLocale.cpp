/*
 * Reads the language and country codes out of the locale variables of the environment, so that
 * "fr_FR.UTF-8" gives "fr" and "FR".
 */
#include "PlatformServices.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

// The locale that names the messages' language, in the order the C library
// gives them precedence.
static const char* messagesLocale()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(name);
        // A variable set to nothing counts as unset, and the next one is tried.
        if (value != nullptr && value[0] != '\0')
            return value;
    }
    return nullptr;
}

static bool isSeparator(char character)
{
    return character == '\0' || character == '_' || character == '.' || character == '@' ||
           character == '-';
}

// Two or three letters up to a separator; empty otherwise.
static std::string lettersAt(const char* text, bool upper)
{
    // A fourth letter or a non-letter voids the whole result instead of cutting it: "POSIX" gives
    // an empty string, and so does "C", which is too short.
    std::string letters;
    for (; !isSeparator(*text); ++text)
    {
        if (!std::isalpha(static_cast<unsigned char>(*text)) || letters.size() == 3)
            return std::string();
        const int letter = static_cast<unsigned char>(*text);
        letters += static_cast<char>(upper ? std::toupper(letter) : std::tolower(letter));
    }
    return letters.size() >= 2 ? letters : std::string();
}

// The result lives in a static buffer that the next successful call overwrites; three letters and
// the zero byte just fill it. Null when no usable code is found.
const char* GetSystemLanguageStr()
{
    static char language[4];
    const char* locale = messagesLocale();
    if (locale == nullptr)
        return nullptr;
    const std::string code = lettersAt(locale, false);
    if (code.empty())
        return nullptr;
    std::memcpy(language, code.c_str(), code.size() + 1);
    return language;
}

std::string getSystemCountryStr()
{
    const char* locale = messagesLocale();
    if (locale == nullptr)
        return std::string();
    const char* underscore = std::strchr(locale, '_');
    if (underscore == nullptr)
        return std::string();
    return lettersAt(underscore + 1, true);
}
