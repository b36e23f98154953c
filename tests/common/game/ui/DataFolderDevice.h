// The sprite fixture's device (files of a fresh temporary folder, installed
// as the global device while it lives), writing text files as well.
#pragma once

#include "SpriteFixture.h"

#include <string>
#include <vector>

class DataFolderDevice : public SpriteTestDevice
{
public:
    using SpriteTestDevice::write;
    void write(const std::string& name, const std::string& text) const
    {
        write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
};
