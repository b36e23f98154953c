#include "ButtonLabels.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace testsupport
{

std::vector<ShownLabel> readLabels(const std::string& path)
{
    std::vector<ShownLabel> labels;
    std::istringstream lines(readTextFile(path));
    for (std::string line; std::getline(lines, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        ShownLabel label;
        fields >> label.x0 >> label.y0 >> label.x1 >> label.y1 >> label.font >> label.text >>
            label.characters >> label.red >> label.green >> label.blue >> label.name;
        EXPECT_FALSE(fields.fail()) << path << ": " << line;
        if (!fields.fail())
            labels.push_back(label);
    }
    return labels;
}

} // namespace testsupport
