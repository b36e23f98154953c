#include "single_double.h"

#include "TitlePanel.h"
#include "main_game.h"
#include "main_menu.h"
#include "select_player.h"
#include "setting.h"

#include "match/Environment.h"
#include "rules/MRConfigManager.h"
#include "shell/GameLink.h"
#include "shell/Renderable.h"
#include "ui/Anim2DData.h"
#include "ui/CAnimation2D.h"
#include "ui/Panel.h"
#include "ui/UIAnimator.h"

#include <cstdlib>

static constexpr int kButtonSprite = 11;
static constexpr int kMenuSprite = 7;
static constexpr int kLabelFont = 50;
static constexpr int kTitleFont = 45;
static constexpr int kSinglesText = 205;
static constexpr int kDoublesText = 206;
static constexpr int kDirectMatchText = 34;
static constexpr int kSetUpMatchText = 39;
static constexpr int kBackText = 2;
static constexpr int kPressedFace = 20;
static constexpr int kLabelChannel = 1;
static constexpr int kLabelAnchor = 72;
static constexpr int kCourts = 7;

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

    ui::Button* singles = createButton("Widget_single", 48, 75, 233, 80);
    ui::Button* doubles = createButton("Widget_double", 198, 165, 233, 80);
    auto* title = new ui::Panel("Widget_title", {0, 0}, {480, 35});
    ui::Button* back = createButton("Widget_back", 9, 273, 82, 44);
    ui::Widget* widgets[] = {singles, doubles, title, back};
    for (int index = 0; index < 4; ++index)
    {
        AddWidget(index, widgets[index]);
        root->addChild(widgets[index]);
    }
    bindTap(singles, *this, &single_double::_m_quit, Widget_single);
    bindTap(doubles, *this, &single_double::_m_quit, Widget_double);
    bindTap(back, *this, &single_double::_m_quit2, 0);

    initalizeMenuButton("", Widget_single, kButtonSprite, 21, 29, 28, -6.0f);
    addMenuButtonLabel(Widget_single, kSinglesText);
    initalizeMenuButton("", Widget_double, kButtonSprite, 21, 31, 30, 0.0f);
    addMenuButtonLabel(Widget_double, kDoublesText);

    UIWidgetAnimator* backAnimator = initalizeButton("", Widget_back, kMenuSprite, 33, 34, 34);
    for (auto& [state, clip] : backAnimator->m_clips)
        clip->m_texts.emplace_back(kTitleFont, kBackText);

    UIWidgetAnimator* titleAnimator = initalizePanel("", Widget_title, kMenuSprite, -1, 31, 31);
    const int titleText = main_menu::IsInstant ? kDirectMatchText : kSetUpMatchText;
    for (auto& [state, clip] : titleAnimator->m_clips)
    {
        clip->SetChildChanleLocation(kLabelChannel, 135.0f, 15.0f);
        clip->SetChildChanleAnchor(kLabelChannel, 3);
        clip->m_texts.emplace_back(kTitleFont, titleText);
        titleUnderText(*clip);
    }
    titleAnimator->m_align = 17;
    finishBuild();
}

void single_double::addMenuButtonLabel(int index, int text)
{
    UIWidgetAnimator* animator = GetAnimator(index);
    if (animator == nullptr)
        return;
    for (auto& [state, clip] : animator->m_clips)
    {
        if (state == UIWidgetAnimator::Touch && !clip->m_frames.empty())
            clip->m_frames[0].second = kPressedFace;
        clip->m_texts.emplace_back(kLabelFont, text);
        auto& channels = clip->m_data->ChildChanles;
        if (channels.size() <= static_cast<std::size_t>(kLabelChannel))
            continue;
        // The label sits left of the button's centre and below it, by the
        // key's own scale, so that it follows the button's swell.
        for (auto& key : channels[kLabelChannel]->Keys)
        {
            key->X += key->ScaleX * -98.0f;
            key->Y += key->ScaleY * 29.0f;
        }
        clip->SetChildChanleAnchor(kLabelChannel, kLabelAnchor);
    }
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
    setting::CurChoice[setting::GamesPerSet] = 2;
    setting::CurChoice[setting::Sets] = 1;
}

bool single_double::_m_quit(const Event& event)
{
    if (m_quitting)
        return true;
    const bool doubles = event.handlerId == Widget_double;
    matchmodel::MRConfigManager::getDefault().doublePlay = doubles;
    select_player::startSelection(doubles ? 4 : 2);
    State* next = nullptr;
    if (!main_menu::IsInstant)
        next = newSelectPlayerScreen();
    else if (main_menu::EnterGameType == 0)
    {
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
