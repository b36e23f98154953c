// What the two options screens (the main menu's and the match's) do alike
// with their own tables: the settings read into their selectors and
// sliders, a selector stepped and its new value shown, a slider's value
// taken, the scroll list and its bar kept in step, and a leave that fades
// every widget out at once.
#pragma once

#include "MenuScreen.h"

#include <utility>

namespace ui
{
class AdjustableSlide;
class Widget;
class VScroll;
class VScrollPanel;
} // namespace ui
class CAnimation2D;
class VScrollPainter;

class OptionScreen : public MenuScreen
{
public:
    // Handler ids: the selector.
    bool _m_left(const Event& event);
    bool _m_right(const Event& event);
    // Handler id: the slider.
    bool _valueChanged(const Event& event);
    bool onscroll(const Event& event);

    // The selector's new value, or the slider's, takes effect and is saved.
    virtual void OnChangeSelector(int selector) = 0;
    virtual void OnChangeSlider(int slider) = 0;

    // The value text's entry in a selector row's clips.
    static constexpr int kValueEntry = 1;

protected:
    // A screen's tables: its selectors' values, counts, texts and row
    // indices, its sliders' values and the index of slider 0, and the
    // indices of its list and the list's bar.
    struct Tables
    {
        int selectors;
        int* choice;
        const int* choiceCount;
        const int (*choiceText)[3];
        const int* choiceRow;
        int sliders;
        float* slideValue;
        int slideWidget;
        int scrollWidget;
        int barWidget;
    };
    // How the list's bar is drawn: its thumb's and track's lengths, and the
    // sheet and frames of the track and the thumb.
    struct ScrollBarLook
    {
        int thumbLength;
        int trackLength;
        int sprite;
        int trackFrame;
        int thumbFrame;
    };
    // How a volume slide is drawn: its sheet, the bar's and the knob's frames
    // while active and inactive, and whether a touch makes it active.
    struct SlideLook
    {
        int sprite;
        int barActive;
        int barInactive;
        int knobActive;
        int knobInactive;
        int activeWhileTouched;
    };

    OptionScreen(const char* name, int widgetCount, const Tables& tables);

    // The selectors' values (one outside its values, from a damaged save,
    // shows and steps from the first) and the two volumes, from the match
    // world.
    void readSettings();
    // The list and its bar, each moved or released, bring the other along.
    void bindScroll(ui::VScrollPanel* panel, ui::VScroll* bar);
    // The bar's painter, and the list's animator over the clips (state,
    // file), which draws only the bar, at (x, y) from the list's centre.
    // The animator starts in FadeIn; it is not yet played.
    VScrollPainter* buildScrollAnimator(ui::VScroll* bar, const ScrollBarLook& look,
                                        const std::pair<int, const char*>* clips, int clipCount,
                                        float x, float y);
    // The painter of slider k's slide; the slide's releases set the slider.
    void addSlidePainter(int slider, ui::AdjustableSlide* slide, const SlideLook& look);
    // Where a selector row's two arrows stand, what they are called and how
    // they are drawn: the left one's and the right one's x, both arrows' y
    // and size, the sheet and the left and right frames.
    struct ArrowLayout
    {
        int leftX;
        int rightX;
        int y;
        int width;
        int height;
        int sprite;
        int leftFrame;
        int rightFrame;
    };
    // The arrows "Widget_Left_<selector>" and "Widget_Right_<selector>" in
    // the row, at the indices given, stepping the selector.
    void addArrows(ui::Widget* row, int selector, int leftIndex, int rightIndex,
                   const ArrowLayout& layout);
    // The row's animator at its index, bound to the row; false (and the
    // animator deleted) when the index holds no row.
    bool placeRowAnimator(int index, UIWidgetAnimator* animator);
    // The pieces a row clip gets, each a blank copy of the clip's channel
    // `pattern` put in as channel `at`: the caption, text entry 0,
    // left-aligned at (x, y), `text` in `font`, in `colour` when given; a
    // selector's value, text entry 1, centred at (x, 0) at full size in
    // `colour`, played once with a pulse in the Change clip; a slider's bar,
    // its painter centred at (x, y) at full size in white.
    static void addCaption(CAnimation2D& clip, int pattern, int at, float x, float y, int font,
                           int text, const float* colour);
    void addValue(CAnimation2D& clip, int state, int pattern, int at, int selector, float x,
                  const float (&colour)[3]);
    void addSlideBar(CAnimation2D& clip, int pattern, int at, int slider, float x, float y);
    // Every animator starts its FadeOut now.
    void fadeOutAll();

private:
    void stepSelector(int selector, int direction);

    Tables m_tables;
};
