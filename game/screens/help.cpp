/*
 * Runs the paged help screen by letting one board animator draw the arrows, the counter, the
 * current page and the page just left, all as painter entries of its clips. Entering builds the
 * painters and widgets, and each page change swaps two painter entries and starts the sliding
 * clip. The clips hold plain pointers to painters this screen owns, so widgets are torn down
 * before the painters are deleted. Leaving builds either a pause menu or the help menu, depending
 * on whether a match was passed in.
 */
#include "help.h"

#include "HelpPagePainters.h"
#include "helpmenu.h"
#include "igm.h"
#include "ui/MenuClipEdit.h"
#include "ui/SheetIds.h"

#include "base/utils.h"
#include "match/Environment.h"
#include "shell/Game.h"
#include "ui/ASpriteManager.h"
#include "ui/Anim2DData.h"
#include "ui/CAnimation2D.h"
#include "ui/DynamicText.h"
#include "ui/Painters.h"
#include "ui/Panel.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"
#include "ui/VisualKeyboard.h"

#include <algorithm>
#include <cstdio>

static constexpr int kBoardFrame = 13;
static constexpr int kTitleText = 249;
static constexpr int kTiltControl = 2;
// Distance a page travels in a change. It exceeds the 420 units between the board's clip edges at
// 30 and 450.
static constexpr float kSlide = 480.0f;
// Entries in order: left arrow, right arrow, counter, current page, page just left. The last two
// positions must agree with kCurrentPageEntry (3) and kOldPageEntry (4).
static constexpr int kPainterEntries = 5;

// The board's clips by animator state.
static constexpr std::pair<int, const char*> kBoardClips[] = {
    {UIWidgetAnimator::FadeIn, "A2D_HelpPageFadeIn.json"},
    {UIWidgetAnimator::FadeOut, "A2D_HelpPageFadeOut.json"},
    {UIWidgetAnimator::Default, "A2D_HelpPageDefault.json"},
    {UIWidgetAnimator::Change, "A2D_HelpPageChange.json"}};

// A page: its title and text, and the animation of the help sheet it
// shows (-1 for none).
struct HelpPage
{
    int title;
    int text;
    int animation;
};
// Ten rows for pages 0 to 9. The eleventh page has no row because it gets a painter class of its
// own.
static constexpr HelpPage kPageTable[help::kPages - 1] = {
    {449, 450, -1}, {449, 451, 2}, {449, 452, 8}, {454, 455, 0}, {457, 458, 1},
    {457, 459, -1}, {457, 460, 3}, {457, 461, 4}, {457, 463, 5}, {457, 465, 6}};
// Page 9 for a left-handed layout.
static constexpr HelpPage kLeftHandedPage = {457, 466, 7};

using menuclip::childChannel;
using menuclip::forEachClip;
using menuclip::moveChannelLast;

help::help(int page, main_game* match)
    : MenuScreen("help", Widget_count), m_curPage(page), m_match(match)
{
}

help::~help()
{
    releasePainters();
}

// Runs before a rebuild, on losing focus and on destruction. Every pointer is nulled after its
// delete, so a repeated call deletes only nulls and does nothing.
void help::releasePainters()
{
    for (ISelfPainter*& painter : m_pagePainters)
    {
        delete painter;
        painter = nullptr;
    }
    delete m_leftPainter;
    delete m_rightPainter;
    delete m_pageNumPainter;
    m_leftPainter = m_rightPainter = nullptr;
    m_pageNumPainter = nullptr;
}

int help::pageCount()
{
    // The page left out is the last one, so the indices of the other pages stay the same under
    // either control type.
    return Environment::ControlType == kTiltControl ? kPages - 1 : kPages;
}

ISelfPainter* help::pagePainter(int page) const
{
    return page >= 0 && page < kPages ? m_pagePainters[page] : nullptr;
}

static ISelfPainter* makePagePainter(const HelpPage& page)
{
    // Animation 0 is a real one, used by page 3, so only negative values select the text-only
    // painter.
    if (page.animation < 0)
        return new HelpPageTextPainter(page.title, page.text);
    return new HelpPageTextWithAnimationPainter(page.title, page.text, sheet::kHelp,
                                                page.animation);
}

void help::focus()
{
    if (m_match != nullptr)
        VisualKeyboard::getInstance().setEnable(false);
    initializeUI();
    registerListener();
    // The state comes from the game's flag, not from m_match. The flag has to stay set until this
    // point and is cleared when the screen loses focus.
    Environment::GameState = Game::getInstance().m_isHelpFromIGM ? 2 : 0;
}

// A board animator over the help clips, with one frame entry and the
// painter entries of every clip; not yet registered.
static UIWidgetAnimator* makeBoardAnimator(ui::Widget* widget, std::pair<int, int> frame,
                                           ISelfPainter* const (&painters)[kPainterEntries])
{
    auto* animator = new UIChangeImageAnimator;
    animator->Bind(widget);
    for (const auto& [state, file] : kBoardClips)
    {
        animator->InitStateAnimation2D(state, file);
        if (CAnimation2D* clip = animator->GetStateAnimation2D(state))
        {
            // Both lists are replaced in each state's clip, so a given entry index means the same
            // thing whichever state is playing. A state whose clip is missing is skipped.
            clip->m_frames = {frame};
            clip->m_painters.assign(std::begin(painters), std::end(painters));
        }
    }
    animator->ChangeState(UIWidgetAnimator::FadeIn);
    return animator;
}

void help::initializeUI()
{
    m_loader.initialize();
    ASpriteManager::getInstance().LoadASprite(sheet::kHelp);
    // Drops painters left from an earlier build before the pointers are overwritten; otherwise
    // they would leak.
    releasePainters();
    // Handedness is read here, once per build, so page 9 keeps its variant until the screen is
    // built again.
    for (int page = 0; page < kPages - 1; ++page)
        m_pagePainters[page] = makePagePainter(
            page == 9 && Environment::HandType != 0 ? kLeftHandedPage : kPageTable[page]);
    m_pagePainters[kPages - 1] = new HelpPageButtonIntroPainter;

    int layout[3] = {};
    readMainMenuLayout(layout);
    ui::Frame* root = createRootFrame(layout[2]);
    addTitleBar(Widget_title);
    addBackButton(Widget_back, *this, &help::_m_quit);

    auto* boardBg = new ui::Panel("Widget_board_bg", {20, 30}, {440, 260});
    // Pages slide in and out under the board's sides.
    boardBg->m_clipRect = irr::core::rect<irr::s32>(30, 0, 450, 320);
    AddWidget(Widget_board_bg, boardBg);
    root->addChild(boardBg);
    // The background shares the board's clips and so gets the same number of entries, all null: it
    // contributes just its frame, while the board above it passes frame -1 and supplies the
    // painters.
    ISelfPainter* const none[kPainterEntries] = {};
    m_animators[Widget_board_bg] =
        makeBoardAnimator(boardBg, {sheet::kKeyboard, kBoardFrame}, none);

    auto* board = new ui::Panel("Widget_board", {20, 30}, {440, 260});
    AddWidget(Widget_board, board);
    boardBg->addChild(board);

    struct Arrow
    {
        helpWidget index;
        const char* name;
        int x;
        int frame;
        bool (help::*handler)(const Event&);
        UI_WidgetAnimator_SetLocalMat_Painter** painter;
    };
    const Arrow arrows[] = {
        {Widget_left, "Widget_left", 125, 15, &help::_m_left, &m_leftPainter},
        {Widget_right, "Widget_right", 275, 16, &help::_m_right, &m_rightPainter}};
    for (const Arrow& arrow : arrows)
    {
        ui::Button* button = createButton(arrow.name, arrow.x, 240, 80, 80);
        AddWidget(arrow.index, button);
        board->addChild(button);
        bindTap(button, *this, arrow.handler, arrow.index);
        // The arrow's painter keeps a pointer to this animator, which links the arrow to its entry
        // in the board's clips. Deleting the painter later leaves the animator alone.
        UIWidgetAnimator* animator =
            initalizeButton("", arrow.index, sheet::kKeyboard, -1, arrow.frame, arrow.frame);
        *arrow.painter = new UI_WidgetAnimator_SetLocalMat_Painter;
        (*arrow.painter)->m_animator = animator;
        animator->m_useLocalMatrix = 1;
    }

    auto* pageNum = new ui::DynamicText("Widget_pagenum", {240, 280});
    AddWidget(Widget_pagenum, pageNum);
    board->addChild(pageNum);
    m_pageNumPainter = new DynamicTextPainter;
    m_pageNumPainter->m_widget = pageNum;
    m_pageNumPainter->m_font = font::kMidBlue;

    // Pages 0 and 1 only fill the two page positions. SetCurPage overwrites the current one below,
    // and changePage sets the old one before a slide.
    ISelfPainter* const painters[kPainterEntries] = {
        m_leftPainter, m_rightPainter, m_pageNumPainter, m_pagePainters[0], m_pagePainters[1]};
    m_animators[Widget_board] = makeBoardAnimator(board, {-1, -1}, painters);

    // The board places the arrows in the frame it draws: it goes first.
    std::vector<UIAnimator*>& list = UIAnimationPlayer::GetInstance().m_animators;
    // The arrow animators are already in the player's list, so they are taken out before being
    // added again behind the board; otherwise each would be listed twice.
    for (const int index : {Widget_left, Widget_right})
        list.erase(std::remove(list.begin(), list.end(), GetAnimator(index)), list.end());
    for (const int index : {Widget_board_bg, Widget_board, Widget_left, Widget_right})
        list.push_back(GetAnimator(index));

    // Has to follow the creation of the counter widget and the board animator, since it writes
    // into both.
    SetCurPage(m_curPage);
    initalizeBackButton(Widget_back);
    initalizeTitleBar(Widget_title, kTitleText);
    finishBuild();
}

void help::SetCurPage(int page)
{
    m_curPage = page;
    char counter[16];
    // Pages count from 0 but are shown from 1: page 0 of 11 reads "1/11", or "1/10" with tilt
    // control.
    std::snprintf(counter, sizeof counter, "%d/%d", page + 1, pageCount());
    unsigned short wide[50];
    convertStrToUstring(wide, reinterpret_cast<const unsigned char*>(counter), 50);
    if (auto* text = dynamic_cast<ui::DynamicText*>(GetWidget(Widget_pagenum)))
        text->m_text = UTF16String(wide, static_cast<std::size_t>(UTF16_strlen(wide)));
    // The painter is swapped in the clips of all states, so the page stays the same when the
    // animator moves from one state to another.
    forEachClip(GetAnimator(Widget_board),
                [this](int, CAnimation2D& clip)
                {
                    if (clip.m_painters.size() > kCurrentPageEntry)
                        clip.m_painters[kCurrentPageEntry] = pagePainter(m_curPage);
                });
}

void help::changePage(int step)
{
    playMenuSound(kSoundSelect);
    const int old = m_curPage;
    const int count = pageCount();
    // Adding count keeps the sum from going negative, so paging wraps at both ends. With 11 pages,
    // left from 0 gives (11 + 0 - 1) % 11 = 10, and right from 10 gives 22 % 11 = 0.
    SetCurPage((count + old + step) % count);
    UIWidgetAnimator* board = GetAnimator(Widget_board);
    if (board == nullptr)
        return;
    board->ChangeState(UIWidgetAnimator::Change);
    // Left: the old page leaves to the right and the new one comes from the
    // left; right the other way.
    const float leaving = step < 0 ? kSlide : -kSlide;
    // The old page's second key is where it ends and the new page's first key is where it starts.
    // Going left sets them to 480 and -480, going right to -480 and 480. The edits stay in the
    // clip, so both are written on every change.
    forEachClip(board,
                [&](int state, CAnimation2D& clip)
                {
                    if (clip.m_painters.size() > kOldPageEntry)
                        clip.m_painters[kOldPageEntry] = pagePainter(old);
                    if (state != UIWidgetAnimator::Change)
                        return;
                    Anim2DChanle* out = childChannel(&clip, kOldPageChannel);
                    if (out != nullptr && out->Keys.size() >= 2)
                        out->Keys[1]->X = leaving;
                    Anim2DChanle* in = childChannel(&clip, kNewPageChannel);
                    if (in != nullptr && !in->Keys.empty())
                        in->Keys[0]->X = -leaving;
                });
}

bool help::_m_left(const Event&)
{
    changePage(-1);
    return true;
}

bool help::_m_right(const Event&)
{
    changePage(+1);
    return true;
}

bool help::_m_quit(const Event& event)
{
    // Once an exit is under way further taps are swallowed, so a second next screen is never
    // created.
    if (m_quitting || event.handlerId != Widget_back)
        return true;
    State* next = nullptr;
    // The hook, when set, supplies the pause menu in place of a new igm. The back sound is played
    // only on the way to the help menu.
    if (m_match != nullptr)
        next = NewPauseMenu != nullptr ? NewPauseMenu(m_match) : new igm(m_match, false, true);
    else
    {
        playMenuSound(kSoundBack);
        next = new helpmenu();
    }
    leave(next, -1);
    return true;
}

void help::update(float dt)
{
    // Repeated each frame, even while the loader is still working, so the keyboard stays off if
    // something else turns it on.
    VisualKeyboard::getInstance().setEnable(false);
    if (!updateLoaderAndBackground(dt))
        return;
    checkExit();
}

void help::lose_focus()
{
    // The order matters: the board's clips still point at the painters until the widgets and
    // animators are gone.
    teardown();
    releasePainters();
    // Gives the match its on-screen controls back; without a match the keyboard stays off.
    if (m_match != nullptr)
        VisualKeyboard::getInstance().setEnable(true);
    Game::getInstance().m_isHelpFromIGM = false;
}
