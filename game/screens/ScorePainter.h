// One row of the match score board: HOME (which also draws the shared board
// and the set boxes) or AWAY, with its serve marker, games per set and
// points, fading in and out.
#pragma once

#include "base/Renderable.h"

namespace ui
{
class DynamicText;
} // namespace ui

class ScorePainter : public Renderable
{
public:
    static constexpr int kMaxSets = 10;

    ~ScorePainter() override = default;
    void render(irr::video::IVideoDriver* driver) override;

    bool isHome = false;
    bool serving = false;
    ui::DynamicText* nameText = nullptr;
    ui::DynamicText* scoreText = nullptr;
    float alpha = 1.0f;
    // -1, 0 or +1.
    int fadeDir = 0;
    // Board origin.
    float x = 7.0f;
    float y = 24.0f;
    int setsPerMatch = 10;
    // Index of the set being played.
    int curSet = 0;
    // Games of this row's side in each set.
    int setGames[kMaxSets] = {};

private:
    bool reportedMissingFont = false;
};
