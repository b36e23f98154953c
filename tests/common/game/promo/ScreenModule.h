// The catalogue, information and review screens as the tests drive them: the
// idle module on the headless context, its four pages made by `InitTabs`,
// and catalogue games given by hand.
#pragma once

#include "IdleModule.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zel
{
class CatalogViewController;
class ReviewWriteViewController;
} // namespace zel

namespace promotest
{

class ScreenModule : public IdleModule
{
public:
    // `games` records in the catalogue and name lists; game i has the code
    // "G%03d" of i, the name and short name "Game i", a 57-point icon of its
    // own colour and no price mark.
    explicit ScreenModule(int games);

    zel::CatalogViewController& catalog();
    zel::ReviewWriteViewController& review();

    // Rebuilds the grid as the core does after the lists changed.
    void rebuildCatalogue();
    // Shows tab `index` (2 catalogue, 3 review) and settles its slides.
    void selectTab(int index);
    // Steps the run loop by `seconds` in frames of 1/60 s.
    void run(double seconds);
    double now() const { return now_; }
    void tap(float x, float y);
    // Plays an input script's touches and typing from the current time (its
    // times are relative to it), a frame every 1/60 s; false, with a test
    // failure, when the script is refused.
    bool play(const std::string& script);
    // Steps frames, sleeping a millisecond each, until the condition holds
    // or `limitMs` of real time passed.
    bool runUntil(const std::function<bool()>& condition, int limitMs = 15000);
    // Draws the window over black on the headless screen; false without GL.
    bool drawFrame();
    Rgba pixel(float x, float y) const;
    // The frame as a portrait PNG among the running test's kept pictures, to
    // look at.
    void saveFrame(const std::string& name) const;
    // Pixels in the rectangle brighter than the level in any of red, green
    // and blue.
    int litPixels(const toolkit::Rect& rect, int level = 96) const;

private:
    double now_ = 0;
};

// The headless GL context and the screen framebuffer, made once; false when
// there is none. Fonts come from the build's bundle.
bool screenGL();

} // namespace promotest
