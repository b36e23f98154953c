/*
 * Builds a two-button menu whose answer sets the number of players, two or four, and leads on to
 * the next screen. A tap reaches _m_quit, which stores the doubles flag in the match
 * configuration, restarts the player selection and then chooses the screen. The direct path fills
 * static fields of select_player, show_player, Environment and setting in place of the screens it
 * skips. startSelection is called before prepareDirectMatch, whose drawing loop runs on
 * select_player's step and needed count.
 */
#include "single_double.h"

#include "main_game.h"
#include "main_menu.h"
#include "select_player.h"
#include "setting.h"
#include "ui/SheetIds.h"

#include "base/GameLink.h"
#include "base/Renderable.h"
#include "match/Environment.h"
#include "rules/MRConfigManager.h"
#include "ui/Anim2DData.h"
#include "ui/CAnimation2D.h"
#include "ui/Panel.h"
#include "ui/UIAnimator.h"

#include <cstdlib>

static constexpr int kSinglesText = 205;
static constexpr int kDoublesText = 206;
static constexpr int kDirectMatchText = 34;
static constexpr int kSetUpMatchText = 39;
// Bounds the drawn court, which indexes kCourtCountryText, so it must not exceed
// court_select::kCourts.
static constexpr int kCourts = 7;

namespace
{

// The screen's layout, one row per face in the order they are added (their
// frames, when their slide starts and their label below); the title bar and
// the back button are the base's.
struct WidgetRow
{
    const char* name;
    int x, y, width, height;
};
// A row's index is used as its widget id, so the order must follow the enum: row 0 is
// Widget_single, row 1 Widget_double.
constexpr WidgetRow kLayout[] = {
    {"Widget_single", 48, 75, 233, 80},
    {"Widget_double", 198, 165, 233, 80},
};
struct FaceRow
{
    int id;
    int frames[3];
    float startTime;
    int text;
};
constexpr FaceRow kFaces[] = {
    {single_double::Widget_single, {21, 29, 28}, -6.0f, kSinglesText},
    {single_double::Widget_double, {21, 31, 30}, 0.0f, kDoublesText},
};
constexpr int kTitleFrame = 31;
constexpr float kTitleTextX = 135.0f;
// The label sits left of the button's centre and below it.

} // namespace

State* newSelectPlayerScreen();

single_double::single_double() : MenuScreen("single_double", Widget_count) {}

void single_double::focus()
{
    initializeUI();
    registerListener();
}

void single_double::initializeUI()
{
    m_loader.initialize();
    int layout[3] = {};
    readMainMenuLayout(layout);
    ui::Frame* root = createRootFrame(layout[2]);

    for (int index = 0; index < static_cast<int>(std::size(kLayout)); ++index)
    {
        const WidgetRow& row = kLayout[index];
        AddWidget(index, createButton(row.name, row.x, row.y, row.width, row.height));
        root->addChild(GetWidget(index));
    }
    addTitleBar(Widget_title);
    addBackButton(Widget_back, *this, &single_double::_m_quit2);
    // The widget id travels as the handler id, which _m_quit compares with Widget_double.
    for (int face : {Widget_single, Widget_double})
        bindTap(GetWidget(face), *this, &single_double::_m_quit, face);

    for (const FaceRow& face : kFaces)
    {
        addWideButtonLabel(initalizeMenuButton("", face.id, sheet::kInterface2, face.frames[0],
                                               face.frames[1], face.frames[2], face.startTime),
                           font::kMenuGreenBlueBig, face.text);
    }

    initalizeBackButton(Widget_back);

    initalizeTitleBar(Widget_title, main_menu::IsInstant ? kDirectMatchText : kSetUpMatchText,
                      kTitleTextX, kTitleFrame);
    finishBuild();
}

void single_double::update(float dt)
{
    if (!updateLoaderAndBackground(dt))
        return;
    checkExit();
}

void single_double::lose_focus()
{
    teardown();
}

void single_double::prepareDirectMatch(bool doubles)
{
    // Each slot is redrawn until it differs from the earlier ones: with 3 and 1 already taken, a
    // draw of 1 is thrown away. The needed count must not exceed roster::kGroupSize, or no free
    // slot would be left and the inner loop could not end.
    while (select_player::SelectPlayerStep < select_player::NeedSelectPlayerCount)
    {
        const int step = select_player::SelectPlayerStep;
        int slot = 0;
        bool taken = true;
        while (taken)
        {
            slot = std::rand() % roster::kGroupSize;
            taken = false;
            for (int earlier = 0; earlier < step; ++earlier)
                taken |= select_player::CurPlayer[earlier] == slot;
        }
        select_player::CurPlayer[step] = slot;
        select_player::PlayerStatus[slot] = step + select_player::kFirstTaken;
        ++select_player::SelectPlayerStep;
    }
    int* const ids[] = {&show_player::Player1ID, &show_player::Player2ID, &show_player::Player3ID,
                        &show_player::Player4ID};
    // All four ids are copied for either kind of match, while the names below are written just for
    // the two or four players taking part.
    for (int i = 0; i < 4; ++i)
    {
        *ids[i] = select_player::CurPlayer[i];
        Environment::PlayerModule[i] = select_player::CurPlayer[i];
    }
    Environment::Court = std::rand() % kCourts;
    Environment::MatchCityTextID = kCourtCountryText[Environment::Court] - 1;
    Environment::MatchCaptionTextID = kDirectMatchText;
    Environment::MatchStyleTextID = doubles ? kDoublesText : kSinglesText;
    const int named = doubles ? 4 : 2;
    for (int i = 0; i < named; ++i)
        Environment::PlayerNameTextID[i] = show_player::PlayerNameID[*ids[i]];
    // These are choice indices, not counts: gamesPerSet(2) gives 3 games and setsPerMatch(1) gives
    // 2 * 1 + 1 = 3 sets. They replace whatever was chosen before.
    setting::CurChoice[setting::GamesPerSet] = 2;
    setting::CurChoice[setting::Sets] = 1;
}

bool single_double::_m_quit(const Event& event)
{
    // Once leaving has begun a further tap stops here, so no second screen is created.
    if (m_quitting)
        return true;
    const bool doubles = event.handlerId == Widget_double;
    matchmodel::MRConfigManager::getDefault().doublePlay = doubles;
    select_player::startSelection(doubles ? 4 : 2);
    // Stays null for an instant game whose EnterGameType is not 0, and leave is then called with
    // null.
    State* next = nullptr;
    if (!main_menu::IsInstant)
        next = newSelectPlayerScreen();
    else if (main_menu::EnterGameType == 0)
    {
        // Done before main_game is constructed, so that the players, court and match length are
        // already in place.
        prepareDirectMatch(doubles);
        next = new main_game();
    }
    leave(next, kSoundConfirm);
    return true;
}

bool single_double::_m_quit2(const Event&)
{
    if (m_quitting)
        return true;
    leave(new main_menu(), kSoundBack);
    return true;
}
