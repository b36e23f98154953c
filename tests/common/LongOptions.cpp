/*
 * Gathers the pattern's matches in a set, so repeats count once.
 */
#include "LongOptions.h"

#include <regex>

namespace testsupport
{

std::set<std::string> longOptionsIn(const std::string& text)
{
    std::set<std::string> found;
    // Begins and ends with a letter: "--data-" gives "--data", and "--x" nothing.
    const std::regex option("--[a-z][a-z-]*[a-z]");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

} // namespace testsupport
