/*
 * Shows four entry buttons and a back button, and turns a tap into the next screen. The buttons
 * share one handler, which tells them apart by widget id, and those ids also index the position
 * and label tables. The tutorial entry takes no arguments to its match: it first writes the
 * players, court and captions into global state, then creates the match screen. On entry, a
 * missing interface sheet queues a loading step that the update loop works through before exits
 * are checked.
 */
#include "helpmenu.h"

#include "about.h"
#include "help.h"
#include "main_game.h"
#include "main_menu.h"
#include "select_player.h"
#include "single_double.h"
#include "ui/MenuClipEdit.h"
#include "ui/SheetIds.h"

#include "base/PlatformServices.h"
#include "match/Environment.h"
#include "match/PlayerRoster.h"
#include "rules/MRConfigManager.h"
#include "ui/ASpriteManager.h"
#include "ui/Anim2DData.h"
#include "ui/CAnimation2D.h"
#include "ui/Panel.h"
#include "ui/UIAnimator.h"

#include <cstdlib>

static constexpr int kLabelChannel = 1;
static constexpr int kShareFrame = 124;
static constexpr int kShareFrameEntry = 3;
static constexpr int kTitleText = 250;
static constexpr int kSinglesText = 205;
static constexpr int kDirectMatchText = 34;
static constexpr int kSetUpMatchText = 39;
static constexpr int kCourts = 7;
// The entry labels of buttons 0 to 2; the social link shows a picture.
static constexpr int kEntryText[3] = {442, 249, 233};

using menuclip::forEachClip;

helpmenu::helpmenu() : MenuScreen("helpmenu", Widget_count) {}

void helpmenu::focus()
{
    Environment::GameState = 0;
    m_loader.initialize();
    // The missing sheet is the sign that the menu pictures were unloaded. The step is appended
    // after the loader is initialized, and when the sheet is present nothing is queued.
    if (ASpriteManager::getInstance()[sheet::kInterface1] == nullptr)
        m_loader.append("ReLoadSprite", &helpmenu::ReLoadSprite, nullptr);
    initializeUI();
    registerListener();
}

bool helpmenu::ReLoadSprite(void*)
{
    ASpriteManager& sprites = ASpriteManager::getInstance();
    // The help sheet can go because the help screen loads it again each time it builds its
    // widgets.
    sprites.UnloadASprite(sheet::kHelp);
    sprites.LoadASprite(sheet::kInterface1);
    sprites.LoadASprite(sheet::kInterface2);
    return true;
}

void helpmenu::initializeUI()
{
    int layout[3] = {};
    readMainMenuLayout(layout);
    ui::Frame* root = createRootFrame(layout[2]);

    struct Entry
    {
        const char* name;
        int y;
    };
    static constexpr Entry kEntries[4] = {{"Widget_tutorial", 38},
                                          {"Widget_help", 98},
                                          {"Widget_about", 158},
                                          {"Widget_twitter", 218}};
    // Relies on the four ids running from 0 to 3 without gaps. Rows are 60 apart and buttons 50
    // high, which leaves 10 between neighbours.
    for (int index = Widget_tutorial; index <= Widget_twitter; ++index)
    {
        const Entry& entry = kEntries[index];
        ui::Button* button = createButton(entry.name, 136, entry.y, 208, 50);
        AddWidget(index, button);
        root->addChild(button);
        bindTap(button, *this, &helpmenu::_m_quit, index);
    }
    addTitleBar(Widget_title);
    addBackButton(Widget_back, *this, &helpmenu::_m_quit2);

    for (int index = Widget_tutorial; index <= Widget_twitter; ++index)
        initalizeEntry("", static_cast<helpmenuWidget>(index), sheet::kInterface1, -1, 79, 78,
                       0.0f);
    initalizeBackButton(Widget_back);
    initalizeTitleBar(Widget_title, kTitleText);
    finishBuild();
}

UIWidgetAnimator* helpmenu::initalizeEntry(const char*, helpmenuWidget index, int sprite,
                                           int frame1, int frame2, int frame3, float startTime)
{
    const bool link = index == Widget_twitter;
    // The social link passes -1 as its text, which also keeps its index 3 from reading past the
    // three entries of kEntryText.
    UIWidgetAnimator* animator =
        initalizeLabelledButton(menuclips::kMenuButton2, index, sprite, frame1, frame2, frame3,
                                startTime, font::kMenuGreenBlueBig, link ? -1 : kEntryText[index]);
    if (!link)
        return animator;
    // The social link's label is a picture: the label channel, now the last,
    // shows the frame entry added for it.
    forEachClip(animator,
                [](int, CAnimation2D& clip)
                {
                    auto& channels = clip.m_data->ChildChanles;
                    if (channels.size() > kLabelChannel)
                        for (auto& key : channels.back()->Keys)
                        {
                            // Index 3 means the fourth frame entry, the one appended below, so the
                            // clip must hold exactly three entries before that. Clearing the text
                            // index leaves the picture alone on the label channel.
                            key->AFrameIndex = kShareFrameEntry;
                            key->TextIndex = -1;
                        }
                    clip.m_frames.emplace_back(sheet::kInterface1, kShareFrame);
                });
    return animator;
}

void helpmenu::update(float dt)
{
    if (!updateLoaderAndBackground(dt))
        return;
    checkExit();
}

void helpmenu::lose_focus()
{
    teardown();
}

// Order matters here: the selection is started before players are drawn, and the player ids are
// stored before the name texts are looked up through them.
void helpmenu::prepareTutorial()
{
    main_menu::EnterGameType = 0;
    Environment::TutorialMode = true;
    Environment::EnterTutorialFromInfo = true;
    Environment::GameMode = 0;
    matchmodel::MRConfigManager::getDefault().doublePlay = false;
    select_player::startSelection(2);
    // Draws until the needed number of different players is reached. If step 1 draws the slot
    // already held by step 0, the step is not advanced, so the next pass draws again and
    // overwrites it.
    while (select_player::SelectPlayerStep < select_player::NeedSelectPlayerCount)
    {
        const int step = select_player::SelectPlayerStep;
        const int slot = std::rand() % roster::kPlayers;
        bool taken = false;
        for (int earlier = 0; earlier < step; ++earlier)
            taken |= select_player::CurPlayer[earlier] == slot;
        select_player::CurPlayer[step] = slot;
        if (taken)
            continue;
        // Only an accepted draw marks its slot, and the value records which step took it: step 0
        // stores kFirstTaken, step 1 one more.
        select_player::PlayerStatus[slot] = step + select_player::kFirstTaken;
        ++select_player::SelectPlayerStep;
    }
    int* const ids[] = {&show_player::Player1ID, &show_player::Player2ID, &show_player::Player3ID,
                        &show_player::Player4ID};
    // The same choice is kept in two places, the show_player ids and the environment's player
    // modules, and this loop keeps them equal.
    for (int i = 0; i < 4; ++i)
    {
        *ids[i] = select_player::CurPlayer[i];
        Environment::PlayerModule[i] = select_player::CurPlayer[i];
    }
    Environment::Court = std::rand() % kCourts;
    // A city's text id is one below its country's, as in court_select, where court 0 has country
    // 73 and city 72.
    Environment::MatchCityTextID = single_double::kCourtCountryText[Environment::Court] - 1;
    Environment::MatchCaptionTextID = main_menu::IsInstant ? kDirectMatchText : kSetUpMatchText;
    Environment::MatchStyleTextID = kSinglesText;
    Environment::PlayerNameTextID[0] = show_player::PlayerNameID[show_player::Player1ID];
    Environment::PlayerNameTextID[1] = show_player::PlayerNameID[show_player::Player2ID];
}

bool helpmenu::_m_quit(const Event& event)
{
    if (m_quitting)
        return true;
    playMenuSound(kSoundConfirm);
    switch (event.handlerId)
    {
    case Widget_tutorial:
        // The match setup must be in the globals before the match screen is created.
        prepareTutorial();
        leave(new main_game(), -1);
        break;
    case Widget_help:
        leave(new help(), -1);
        break;
    case Widget_about:
        leave(new about(), -1);
        break;
    case Widget_twitter:
        // The one entry that does not leave: no next screen is created, so the menu stays up and
        // can be tapped again.
        showStatusBar(false);
        twitterButton(Environment::languageID);
        break;
    default:
        break;
    }
    return true;
}

bool helpmenu::_m_quit2(const Event& event)
{
    // Shares the exit guard with the entries, so whichever tap comes first decides the next
    // screen.
    if (event.handlerId != Widget_back || m_quitting)
        return true;
    leave(new main_menu(), kSoundBack);
    return true;
}
