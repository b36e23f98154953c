// The paged help: a board with one page at a time, arrows that slide to the
// previous or next page, a page counter and the way back, to the help menu
// or to the pause menu of the match that opened it.
#pragma once

#include "MenuScreen.h"

class main_game;
class DynamicTextPainter;
class UI_WidgetAnimator_SetLocalMat_Painter;

class help : public MenuScreen
{
public:
    enum helpWidget
    {
        Widget_title = 0,
        Widget_board = 1,
        Widget_board_bg = 2,
        Widget_left = 3,
        Widget_right = 4,
        Widget_back = 5,
        Widget_pagenum = 6,
        Widget_count = 7
    };

    static constexpr int kPages = 11;
    // The board clip's painter entries of the page shown and the page left.
    static constexpr int kCurrentPageEntry = 3;
    static constexpr int kOldPageEntry = 4;
    // The change clip's channels of the page left and the page coming in.
    static constexpr int kOldPageChannel = 4;
    static constexpr int kNewPageChannel = 5;

    // match: the match whose pause menu opened the screen, or null.
    explicit help(int page = 0, main_game* match = nullptr);
    ~help() override;

    void focus() override;
    void update(float dt) override;
    void lose_focus() override;

    void initializeUI();

    // Shows the page (from 0) at once and writes "page/pages" on the counter.
    void SetCurPage(int page);
    int getCurPage() const { return m_curPage; }
    // 10 with tilt control, whose page of on-screen buttons is left out.
    static int pageCount();
    // The screen's painter of a page; null out of range.
    ISelfPainter* pagePainter(int page) const;
    main_game* matchScreen() const { return m_match; }

    bool _m_left(const Event& event);
    bool _m_right(const Event& event);
    bool _m_quit(const Event& event);

    // Makes the pause menu the screen returns to from a match, entered by
    // going back; tests record it. Null: a returning pause menu.
    static inline State* (*NewPauseMenu)(main_game* match) = nullptr;

private:
    void changePage(int step);
    void releasePainters();

    int m_curPage;
    ISelfPainter* m_pagePainters[kPages] = {};
    UI_WidgetAnimator_SetLocalMat_Painter* m_leftPainter = nullptr;
    UI_WidgetAnimator_SetLocalMat_Painter* m_rightPainter = nullptr;
    DynamicTextPainter* m_pageNumPainter = nullptr;
    main_game* m_match;
};
