// The options of the pause menu: the effects and music volumes and the hand
// the on-screen controls are laid out for, in a board over the frozen
// match, and the way back to the pause menu. Every change takes effect at
// once and is written to the save file straight away.
#pragma once

#include "OptionScreen.h"

class main_game;

class igm_option : public OptionScreen
{
public:
    // Slots 3, 6, 7, 8, 11 to 14 and 16 to 19 stay empty.
    enum Widgets
    {
        Widget_Option_BGboard = 0,
        Widget_VScrollBar = 1,
        Widget_Option_VScroll = 2,
        // The rows: effects volume, music volume, hand, back.
        Widget_Effects = 4,
        Widget_Music = 5,
        Widget_Hand = 9,
        Widget_Back = 10,
        Widget_Left = 15,
        Widget_Right = 20,
        // Plus the slider.
        Widget_Slide = 21,
        Widget_Option_FGboard = 23,
        WidgetCount = 24
    };

    static constexpr int kSelectors = 4;
    static constexpr int kSliders = 2;
    // The hand selector, the only one built here.
    static constexpr int kHand = 3;

    // Row slot of each selector: difficulty, serve setting, control type, hand.
    static constexpr int ChoiceWidgetID[kSelectors] = {6, 7, 8, 9};
    static constexpr int ChoiceTextID[kSelectors][3] = {
        {209, 210, 211}, {225, 226, -1}, {522, 523, -1}, {529, 528, -1}};
    // Caption of row slot 4 + i.
    static constexpr int CaptionTextID[7] = {255, 254, 259, 260, 521, 527, 2};
    static constexpr int ChoiceCount[kSelectors] = {3, 2, 2, 2};
    // Overwritten from the settings each time the screen is built.
    static inline float CurSlideValue[kSliders] = {0.0f, 0.0f};
    static inline int CurChoice[kSelectors] = {0, 0, 0, 0};

    // The rows built, top to bottom, from y 100 in steps of one row.
    static constexpr int kRows[] = {Widget_Effects, Widget_Music, Widget_Hand, Widget_Back};
    static constexpr int kRowStep = 41;
    static constexpr int kFirstRowY = 100;
    static constexpr float kCaptionColour[3] = {31 / 255.0f, 99 / 255.0f, 75 / 255.0f};
    static constexpr float kValueColour[3] = {255 / 255.0f, 132 / 255.0f, 34 / 255.0f};
    static constexpr float kGrey = 0.5f;
    // The clip channels the row edits make: the plate, the picture, the
    // caption, then the slider, or a selector's value well and value text.
    static constexpr int kCaptionChannel = 2;
    static constexpr int kValueChannel = 3;
    static constexpr int kValueWellChannel = 3;
    static constexpr int kSelectorValueChannel = 4;

    explicit igm_option(main_game* match);

    void focus() override;
    void update(float dt) override;
    void lose_focus() override;

    void initializeUI();
    // The animator of a row (or of the back button) at the widget index.
    void InitChildEffect(int index);
    // A row's caption and value in grey (kGrey), or in their own colours.
    void SetItemGray(int index, bool grey);
    // An arrow of a row: enabled with its own frame, or disabled and grey.
    void SetButtonEnable(int index, bool enabled, bool left);
    void OnChangeSelector(int selector) override;
    void OnChangeSlider(int slider) override;
    void ClearUI();

    bool HandleButtonBig(const Event& event);
    bool _m_quit(const Event& event);

    main_game* getMatch() const { return m_match; }

    // How the screen makes the pause menu it returns to; tests record it.
    // Null: the game's own.
    static inline State* (*s_newPauseMenu)(main_game* match) = nullptr;

private:
    void buildBoard();
    void buildScroll();
    void buildRow(int index, int y);
    void buildForeground();

    main_game* m_match;
};
