// The tutorial's hint panel: a picture or a text, a yes / no question, and
// the skip button while the panel is hidden. The tutorial writes the fields
// to show, fade and animate it.
#pragma once

#include "base/Renderable.h"

class InGameHelpPainter : public Renderable
{
public:
    // The line width a panel's text wraps to (its frame is 418 wide), and a
    // question's: its frame is 300 wide, and a question wrapped at the
    // panel's width ran out of it on both sides.
    static constexpr int kPanelWrap = 390;
    static constexpr int kQuestionWrap = 280;

    ~InGameHelpPainter() override = default;
    void render(irr::video::IVideoDriver* driver) override;

    // Animation of sheet::kHelp; -1 for none.
    int pictureAnim = -1;
    // Extra animation of sheet::kTutorial; -1 for none.
    int frameAnim = -1;
    int textID = -1;
    int titleTextID = -1;
    bool askChoice = false;
    float yesScale = 1.0f;
    int yesScaleDir = 0;
    float noScale = 1.0f;
    int noScaleDir = 0;
    float skipScale = 1.0f;
    int skipScaleDir = 0;
    float alpha = 0.0f;
    int fadeDir = 0;

private:
    bool reportedMissingFont = false;
};
