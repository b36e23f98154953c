// A sprite font. Placeholder until the 2D interface exists: draws nothing.
#pragma once

#include "irrTypes.h"

#include <climits>

class ASprite;

class ASpriteFont
{
public:
    void DrawString(const irr::u16*, int, int, int, float, float, float, irr::u32, int) {}
    int getLineWidthLimit() const { return m_lineWidthLimit; }
    void setLineWidthLimit(int limit) { m_lineWidthLimit = limit; }
    ASprite* getSprite() const { return nullptr; }

private:
    int m_lineWidthLimit = INT_MAX;
};
