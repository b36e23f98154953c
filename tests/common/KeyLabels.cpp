/*
 * Reads the key labels from the menu table's source and finds keys by their label; the file is
 * read anew on each call.
 */
#include "KeyLabels.h"

#include "TestSupport.h"

#include <cstdlib>
#include <fstream>

namespace testsupport
{

constexpr int kKeys = 40;
constexpr int kFirstUpper = 320;
constexpr int kFirstLower = 360;

std::string keyLabels(bool upper)
{
    std::string labels(kKeys, ' ');
    std::ifstream table(sourceDir() / "data" / "strings" / "STR_Menu_FULL.EN.txt");
    const int first = upper ? kFirstUpper : kFirstLower;
    for (std::string line; std::getline(table, line);)
    {
        const std::size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos)
            continue;
        const int index = std::atoi(line.c_str());
        // Only a label of exactly one byte counts: "325", a tab and "F" puts F at key 5 of the
        // upper case.
        if (index >= first && index < first + kKeys && line.size() == tab + 2)
            labels[static_cast<std::size_t>(index - first)] = line[tab + 1];
    }
    return labels;
}

int keyOf(char character, bool upper)
{
    // A space stands for a key without a label, so a search would find such a key.
    if (character == ' ')
        return -1;
    const std::size_t at = keyLabels(upper).find(character);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

} // namespace testsupport
