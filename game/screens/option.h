// The options screen: the effects and music volumes, the difficulty, the
// hand layout and the screen rotation in a scrolling list, beside the
// profile and language buttons. Every change takes effect at once and is
// written to the save file straight away.
#pragma once

#include "OptionRows.h"
#include "OptionScreen.h"

class option : public OptionScreen
{
public:
    // Indices 2, 5, 9, 10, 15, 17, 18, 21, 23 and 24 stay empty.
    enum Widgets
    {
        Widget_title = 0,
        Widget_back = 1,
        Widget_VScrollBar = 3,
        Widget_Option_VScroll = 4,
        // The rows 6, 7, 8, 11 and 12 (the caption's index plus 6).
        Widget_Button = 6,
        Widget_Profile = 13,
        Widget_Language = 14,
        // Plus the selector.
        Widget_Left = 16,
        Widget_Right = 22,
        // Plus the slider.
        Widget_Slide = 27,
        WidgetCount = 29
    };

    static constexpr int kSelectors = 5;
    static constexpr int kSliders = 2;
    // The selectors.
    static constexpr int Difficulty = 0;
    static constexpr int Serve = 1;
    static constexpr int Control = 2;
    static constexpr int Hand = 3;
    static constexpr int Reorientation = 4;

    // Row index of each selector.
    static constexpr int ChoiceWidgetID[kSelectors] = {8, 9, 10, 11, 12};
    static constexpr int ChoiceTextID[kSelectors][3] = {
        {209, 210, 211}, {225, 226, -1}, {522, 523, -1}, {529, 528, -1}, {21, 22, -1}};
    static constexpr int ChoiceCount[kSelectors] = {3, 2, 2, 2, 2};
    // Caption of the row at index 6 + i.
    static constexpr int CaptionTextID[8] = {255, 254, 259, 260, 521, 527, 543, 261};
    // Overwritten from the settings each time the screen is built.
    static inline int CurChoice[kSelectors] = {0, 0, 0, 0, 1};
    static inline float CurSlideValue[kSliders] = {0.0f, 0.0f};

    // The rows built, top to bottom; a row's centre line is 78 + 74 × place.
    static constexpr int kRows[] = {6, 7, 8, 11, 12};
    static constexpr int kRowStep = 74;
    static constexpr float kScrollRange = 148.0f;
    // The value's colour, and its colour while the row is greyed out.
    static constexpr float kValueBlue[3] = {0.3765f, 0.7686f, 0.9412f};
    static constexpr float kGrey = 0.5f;

    option();

    void focus() override;
    void update(float dt) override;
    void lose_focus() override;
    void initializeUI();

    // The row animator of a row index.
    void InitChildEffect(int index);

    bool HandleButtonBig(const Event& event);
    bool _m_quit(const Event& event);

    void OnChangeSelector(int selector) override;
    void OnChangeSlider(int slider) override;
    // A row's value in grey (kGrey) or in kValueBlue.
    void SetItemGray(int index, bool grey);
    // An arrow's frames: its own, or the grey ones when disabled; unlike the
    // pause menu's options, the widget itself stays enabled.
    void SetButtonEnable(int index, bool enabled, bool left);

    // The value of a selector after a step of -1 (left) or +1 (right),
    // wrapping at both ends.
    static constexpr int stepped(int selector, int current, int direction)
    {
        return optionrows::stepped(current, ChoiceCount[selector], direction);
    }
    // The hand row cannot be changed while the match is played by tilting.
    void applyHandRowRule();

private:
    void buildScroll(ui::Widget* root);
    void buildRow(int index, int centre);
};
