// The tutorial of the pad controls, four pages: the serve, running to marks,
// strokes aimed at target areas and the special strokes. Every page shows
// its explanation panels, lets the player try and judges each try; the same
// script serves the tilt controls with their own panels.
#pragma once

#include "Tutorial.h"

#include "vector3d.h"

class Command;

namespace irr::scene
{
class ISceneNode;
} // namespace irr::scene

namespace tut
{

// The pages in script order.
enum Page
{
    PAGE_SERVE = 0,
    PAGE_MOVEMENT = 1,
    PAGE_STROKES = 2,
    PAGE_SPECIAL = 3,
    PAGE_COUNT = 4
};

// A unit's common page step: the page the player tapped, else the next one.
class PageUnit : public TutorialUnit
{
public:
    using TutorialUnit::TutorialUnit;

protected:
    // The page flow after an accepted tap: true when it chose another page
    // and the unit has finished for it.
    bool finishForOtherPage();
    // True when the player skipped: the unit has finished and its end leaves
    // the tutorial.
    bool finishForSkip();
    // Leaves the tutorial when the player skipped; true then.
    bool leaveWhenSkipped();
    void queueChosenPage();
    static void setInputs(bool move, bool stroke);
};

class ServiceTipDpad : public PageUnit
{
public:
    using PageUnit::PageUnit;
    void beginTutorial() override;
    void processTutorial(float ms) override;
    void endTutorial() override;

    int phase = 0;
    int subState = 0;
    irr::scene::ISceneNode* arrow = nullptr;
};

class Movement : public PageUnit
{
public:
    using PageUnit::PageUnit;
    void beginTutorial() override;
    void processTutorial(float ms) override;
    void endTutorial() override;

    int phase = 0;
    int subState = 0;
    irr::scene::ISceneNode* arrow = nullptr;
    irr::scene::ISceneNode* movePoint = nullptr;
};

class StrokeAndLandingDpad : public PageUnit
{
public:
    using PageUnit::PageUnit;
    void beginTutorial() override;
    void processTutorial(float ms) override;
    void endTutorial() override;

    int panelIndex = 0;
    int subState = 0;
    int practising = 0;
    const int* panelTexts = nullptr;
    const int* panelAnims = nullptr;
    bool goOn = false;
    int areaIndex = 0;

private:
    void explain(float ms);
    void practise(float ms);
    // The verdict of a try at the shown area: 1 in, -1 a miss, 0 not yet.
    int judgeReturn() const;
};

class SliceAndLob : public PageUnit
{
public:
    using PageUnit::PageUnit;
    void beginTutorial() override;
    void processTutorial(float ms) override;
    void endTutorial() override;

    int phase = 0;
    int expectedStroke = 0;

private:
    void judgeStroke();
    void miss();
};

// The marks of the running page, shuffled each time it starts.
inline irr::core::vector3df movePoints[3] = {
    {-3.0f, -4.0f, 0.0f}, {3.0f, -4.0f, 0.0f}, {0.0f, -8.0f, 0.0f}};

// Panel texts and pictures of the strokes page; -1 ends a group.
inline constexpr int strokeAndLandingGroup1[6] = {459, 462, -1, 460, 461, -1};
inline constexpr int strokeAndLandingHelp1[6] = {1, 1, -1, 3, 4, -1};
inline constexpr int strokeAndLandingGroup2[6] = {482, 485, -1, 483, 484, -1};
inline constexpr int strokeAndLandingHelp2[6] = {10, 10, -1, 12, 11, -1};

// Stroke types the special-strokes page asks for.
inline constexpr int kSliceStroke = 4;
inline constexpr int kLobStroke = 5;

// Builds the four pages into `tutorials` and returns the first.
Command* buildScriptForDpadControl(Tutorial* tutorial);

} // namespace tut
