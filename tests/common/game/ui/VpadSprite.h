// A pad sprite for the controls' drawing tests: frame f is one module of
// width f + 1 and height 2 at the frame's origin; animation a shows frame
// 40 + a, so every still frame and animation is told apart by its width.
#pragma once

#include "SpriteWriter.h"

namespace controlstest
{

constexpr int kAnimationFrameBase = 40;

inline writers::SpriteDescription vpadSprite()
{
    writers::SpriteDescription sprite;
    int x = 0;
    for (int f = 0; f < kAnimationFrameBase + 27; ++f)
    {
        sprite.modules.push_back(
            {static_cast<std::uint16_t>(x), 0, static_cast<std::uint16_t>(f + 1), 2, 0});
        x += f + 1;
        writers::SpriteFrame frame;
        frame.pieces.push_back({static_cast<std::uint16_t>(f), 0, 0, 0});
        sprite.frames.push_back(frame);
    }
    for (int a = 0; a < 27; ++a)
    {
        writers::SpriteAnimation animation;
        animation.steps.push_back(
            {static_cast<std::uint16_t>(kAnimationFrameBase + a), 0, 0, 0, 0});
        sprite.animations.push_back(animation);
    }
    return sprite;
}

} // namespace controlstest
