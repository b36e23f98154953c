// The string tables. Placeholder until the 2D interface exists: every text is empty.
#pragma once

#include "irrTypes.h"

class Text
{
public:
    static Text& getInstance()
    {
        static Text instance;
        return instance;
    }

    const irr::u16* getText(const char*, int) const { return kEmpty; }

private:
    static constexpr irr::u16 kEmpty[1] = {0};
};
