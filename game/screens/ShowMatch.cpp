// The draw screen: the bracket of the current draw with the user's path,
// the cup, the event's name and a running caption; after a won match it
// plays the round's advance. OK starts the user's next match.
#include "ShowMatch.h"

#include "main_game.h"
#include "main_menu.h"
#include "select_player.h"
#include "setting.h"
#include "ui/MenuClipEdit.h"
#include "ui/SheetIds.h"

#include "match/Environment.h"
#include "save/record.h"
#include "ui/ASpriteManager.h"
#include "ui/Anim2DData.h"
#include "ui/Panel.h"
#include "ui/Text.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"

#include "os.h"

#include <algorithm>
#include <iterator>

namespace
{

constexpr int kTournamentGameType = 2;
constexpr int kTournamentTitle = 35;
constexpr int kWorldTourTitle = 36;
constexpr int kRoundCaption[4] = {-1, 244, 243, 242}; // by round: final, semi-final, first

// The bracket clips' frame entries.
constexpr int kFirstLineEntry = 1; // left lines for the three rounds, then right
// These entries index m_frames in the order buildBracket fills it: entry 0 holds frame -1, 1 to 12
// the sheet frames 29 to 40, 13 frame 22, and 14 frame 23 + language. The two must be changed
// together.
constexpr int kFirstPathEntry = 7; // the user's path left for the three rounds, then right
constexpr int kOpponentPlate = 13;
constexpr int kOwnPlate = 14;

// The bracket's geometry, relative to its panel.
constexpr float kNameX = 158.0f;
constexpr float kLinesX = 68.0f;
constexpr float kCupFall = -320.0f;
// Sideways distance from the final place at the first three of a clip's four keys; the fourth key
// is the place itself.
constexpr float kFlyIn[3] = {480.0f, 320.0f, 160.0f};
constexpr float kNewDrawTicks = 12.0f;
constexpr float kAdvanceTicks = 100.0f;
constexpr float kRestTicks = 6.0f;

int titleText()
{
    return main_menu::EnterGameType == kTournamentGameType ? kTournamentTitle : kWorldTourTitle;
}

bool leftHalf(int position)
{
    // Positions 0 to 3 stand on the left and 4 to 7 on the right.
    return position < 4;
}

float side(int position)
{
    return leftHalf(position) ? -1.0f : 1.0f;
}

float firstRoundY(int position)
{
    // Gives -78, -26, 26 and 78 for positions 0 to 3, and the same again for 4 to 7, so both
    // halves share their heights.
    return 52.0f * static_cast<float>(position % 4) - 78.0f;
}

float semiFinalY(int position)
{
    // Both players of a pair get the middle between them: positions 0 and 1 at -78 and -26 both
    // give -52, and 2 and 3 both give 52. Only one of them may be visible from the semi-final on.
    return firstRoundY(position) + (position % 2 == 0 ? 26.0f : -26.0f);
}

// The y of a name at the start of a round: 3 the first, 2 the semi-final,
// 1 the final.
float nameY(int position, int level)
{
    return level == 3 ? firstRoundY(position) : level == 2 ? semiFinalY(position) : 0.0f;
}

float pathFirstRoundY()
{
    // The middle of the user's first-round pair, the same value semiFinalY gives for that
    // position.
    return ShowMatch::OurPlayerIndex % 4 < 2 ? -52.0f : 52.0f;
}

// The path's and lines' entry for a round of the user's half (or of the
// half given).
int lineEntry(bool left, int level)
{
    // Level must be 1 to 3, or the result leaves its group of three. Left at level 3 gives 1, left
    // at level 1 gives 3, and right at level 2 gives 5.
    return kFirstLineEntry + (left ? 0 : 3) + (3 - level);
}

int pathEntry(int level)
{
    return kFirstPathEntry + (leftHalf(ShowMatch::OurPlayerIndex) ? 0 : 3) + (3 - level);
}

// The fields left out of an initializer keep these defaults, so a key names only what it shows; -1
// stands for no frame, text or painter entry.
struct KeyValues
{
    int frame = -1;
    float x = 0.0f;
    float y = 0.0f;
    float alpha = 1.0f;
    int text = -1;
    int painter = -1;
};

// Keys are appended in call order and not sorted, so the callers pass rising times.
void addKey(Anim2DChanle& channel, float time, const KeyValues& v)
{
    auto key = std::make_unique<Anim2DKey>();
    key->KeyTime = time;
    key->AFrameIndex = v.frame;
    key->X = v.x;
    key->Y = v.y;
    key->ColorA = v.alpha;
    key->TextIndex = v.text;
    key->ISelfPainterIndex = v.painter;
    channel.Keys.push_back(std::move(key));
}

std::unique_ptr<Anim2DChanle> newChannel()
{
    auto channel = std::make_unique<Anim2DChanle>();
    channel->AnchorFlags = 3;
    channel->AAnimIndex = -1;
    return channel;
}

// A channel with keys at the given times and their values.
template <std::size_t N>
std::unique_ptr<Anim2DChanle> channelOf(const float (&times)[N], const KeyValues (&values)[N])
{
    // The shared N makes a list of times and a list of values of different lengths fail to
    // compile.
    std::unique_ptr<Anim2DChanle> channel = newChannel();
    for (std::size_t k = 0; k < N; ++k)
        addKey(*channel, times[k], values[k]);
    return channel;
}

// Four keys: the first two with `from`, the last two with `to`; alphas 1,
// 0, 0, 1 when cross-fading between two images.
std::unique_ptr<Anim2DChanle> advanceChannel(const float (&times)[4], KeyValues from, KeyValues to,
                                             bool crossFade)
{
    // The first image holds its place while it fades to zero at the second key, the image changes
    // between two keys of alpha zero, and the new one is full at the fourth. Without the
    // cross-fade the channel rests for the first third, moves in the second and rests in the last.
    KeyValues values[4] = {from, from, to, to};
    if (crossFade)
    {
        values[1].alpha = 0.0f;
        values[2].alpha = 0.0f;
    }
    return channelOf(times, values);
}

// The clip of a new draw: everything flies in from its side, the cup from
// above, and the whole bracket fades in.
void newDrawChannels(Anim2DData& data, const float (&times)[4])
{
    const float ends[2] = {0.0f, times[3]};
    data.RootChanle = channelOf(ends, {KeyValues{.alpha = 0.0f}, KeyValues{}});
    data.ChildChanles.push_back(
        channelOf(ends, {KeyValues{.y = kCupFall, .painter = 0}, KeyValues{.painter = 0}}));
    // The direction is the side the piece comes from. A name at position 5 has its place at x =
    // 158 and direction 1, so its keys stand at 638, 478, 318 and 158.
    const auto flying = [&](const KeyValues& place, float direction)
    {
        KeyValues values[4] = {place, place, place, place};
        for (int k = 0; k < 3; ++k)
            values[k].x += direction * kFlyIn[k];
        return channelOf(times, values);
    };
    data.ChildChanles.push_back(flying({.frame = lineEntry(true, 3), .x = -kLinesX}, -1.0f));
    data.ChildChanles.push_back(flying({.frame = lineEntry(false, 3), .x = kLinesX}, 1.0f));
    for (int p = 0; p < ShowMatch::kDrawPlayers; ++p)
    {
        // The text entry equals the draw position because buildBracket adds the names in that
        // order.
        const KeyValues place = {.frame =
                                     p == ShowMatch::OurPlayerIndex ? kOwnPlate : kOpponentPlate,
                                 .x = side(p) * kNameX,
                                 .y = firstRoundY(p),
                                 .text = p};
        data.ChildChanles.push_back(flying(place, side(p)));
    }
    const float pathSide = side(ShowMatch::OurPlayerIndex);
    data.ChildChanles.push_back(
        flying({.frame = pathEntry(3), .x = pathSide * kLinesX, .y = pathFirstRoundY()}, pathSide));
}

// The clip after a won round (level 2 after the first round, 1 after the
// semi-final): lines and path change image, the winners move inwards and
// the losers fade out.
void advanceChannels(Anim2DData& data, const float (&times)[4], int level)
{
    const float ends[2] = {0.0f, times[3]};
    data.RootChanle = channelOf(ends, {KeyValues{}, KeyValues{}});
    data.ChildChanles.push_back(
        channelOf(ends, {KeyValues{.painter = 0}, KeyValues{.painter = 0}}));
    for (const bool left : {true, false})
    {
        const float x = left ? -kLinesX : kLinesX;
        data.ChildChanles.push_back(
            advanceChannel(times, {.frame = lineEntry(left, level + 1), .x = x},
                           {.frame = lineEntry(left, level), .x = x}, true));
    }
    for (int p = 0; p < ShowMatch::kDrawPlayers; ++p)
    {
        const int plate = p == ShowMatch::OurPlayerIndex ? kOwnPlate : kOpponentPlate;
        const float x = side(p) * kNameX;
        // Each name goes from its height in the round just played to that of the next: position 0
        // moves from -78 to -52 at level 2, and from -52 to 0 at level 1.
        KeyValues from = {.frame = plate, .x = x, .y = nameY(p, level + 1), .text = p};
        KeyValues to = {.frame = plate, .x = x, .y = nameY(p, level), .text = p};
        // In both flag arrays true means that the name is still shown. Players who were out before
        // the semi-final start invisible here; at level 2 all eight start visible, so the older
        // flags are not read.
        if (level == 1 && !ShowMatch::PlayerHasExit_OLD[p])
            from.alpha = 0.0f;
        if (!ShowMatch::PlayerHasExit[p])
            to.alpha = 0.0f;
        data.ChildChanles.push_back(advanceChannel(times, from, to, false));
    }
    const float pathX = side(ShowMatch::OurPlayerIndex) * kLinesX;
    // After the first round the path moves from the user's pair to the middle line; after the
    // semi-final it is already there.
    const float fromY = level == 2 ? pathFirstRoundY() : 0.0f;
    data.ChildChanles.push_back(
        advanceChannel(times, {.frame = pathEntry(level + 1), .x = pathX, .y = fromY},
                       {.frame = pathEntry(level), .x = pathX}, true));
}

// The draw at rest, as the round to be played shows it.
void restChannels(Anim2DData& data, int level)
{
    const float ends[2] = {0.0f, kRestTicks};
    const auto still = [&](const KeyValues& v) { return channelOf(ends, {v, v}); };
    data.RootChanle = still({});
    const float start[1] = {0.0f};
    data.ChildChanles.push_back(channelOf(start, {KeyValues{.painter = 0}}));
    // Outside 1 to 3 the entry formulas would pick images of the wrong group, for example
    // lineEntry(true, 0) gives 4, a right-hand line. The first-round lines are used instead, and
    // names and path are left out.
    if (level < 1 || level > 3)
    {
        data.ChildChanles.push_back(still({.frame = lineEntry(true, 3), .x = -kLinesX}));
        data.ChildChanles.push_back(still({.frame = lineEntry(false, 3), .x = kLinesX}));
        return;
    }
    data.ChildChanles.push_back(still({.frame = lineEntry(true, level), .x = -kLinesX}));
    data.ChildChanles.push_back(still({.frame = lineEntry(false, level), .x = kLinesX}));
    for (int p = 0; p < ShowMatch::kDrawPlayers; ++p)
    {
        KeyValues place = {.frame = p == ShowMatch::OurPlayerIndex ? kOwnPlate : kOpponentPlate,
                           .x = side(p) * kNameX,
                           .y = nameY(p, level),
                           .text = p};
        // In the first round all eight names show without a look at the flags.
        if (level < 3 && !ShowMatch::PlayerHasExit[p])
            place.alpha = 0.0f;
        data.ChildChanles.push_back(still(place));
    }
    const float pathX = side(ShowMatch::OurPlayerIndex) * kLinesX;
    data.ChildChanles.push_back(
        still({.frame = pathEntry(level), .x = pathX, .y = level == 3 ? pathFirstRoundY() : 0.0f}));
}

} // namespace

ShowMatch::ShowMatch() : MenuScreen("ShowMatch", Widget_count)
{
    m_cup.m_loopForever = true;
    m_cup.m_loops = 1;
}

ShowMatch::~ShowMatch() = default;

void ShowMatch::focus()
{
    // A failed save is only logged; the screen is built and can be played all the same.
    if (!record::getInstance().saveShowMatch(true))
        irr::os::Printer::log("Cannot save the draw in progress", irr::ELL_ERROR);
    initializeUI();
    registerListener();
    Environment::GameState = 0;
}

bool ShowMatch::ReLoadSprite(void*)
{
    for (int sprite : {sheet::kInterface1, sheet::kInterface2, sheet::kSelection1,
                       sheet::kSelection2, sheet::kSelection4})
        ASpriteManager::getInstance().LoadASprite(sprite);
    return true;
}

// Builds only the channels and timing for one animator state; buildBracket adds the frames, texts
// and painters that the keys refer to. FadeIn takes its long or short form from the level, and the
// other states use the draw at rest.
std::unique_ptr<CAnimation2D> ShowMatch::bracketClip(int state)
{
    auto clip = std::make_unique<CAnimation2D>();
    Anim2DData& data = *clip->m_data;
    data.ChildChanles.clear();
    const int level = Match_Tree_Level;
    const bool known = level >= 1 && level <= 3;
    if (state == UIWidgetAnimator::FadeIn && known)
    {
        const float length = level == 3 ? kNewDrawTicks : kAdvanceTicks;
        // Four evenly spaced keys: 0, 4, 8 and 12 ticks for a new draw, and thirds of 100 ticks
        // for an advance.
        const float times[4] = {0.0f, length / 3.0f, 2.0f * length / 3.0f, length};
        data.IsLoop = false;
        data.TimeRange = length;
        if (level == 3)
            newDrawChannels(data, times);
        else
            advanceChannels(data, times, level);
        return clip;
    }
    // A round the draw cannot be in shows the lines at rest, and no names.
    restChannels(data, level);
    data.TimeRange = kRestTicks;
    data.IsLoop = state == UIWidgetAnimator::Default;
    // The root's second key turns to alpha zero, so that the whole bracket fades over the six
    // ticks without a change to its child channels.
    if (state == UIWidgetAnimator::FadeOut && data.RootChanle->Keys.size() > 1)
        data.RootChanle->Keys[1]->ColorA = 0.0f;
    return clip;
}

void ShowMatch::initializeUI()
{
    // A career match: 6 games a set, 3 sets.
    setting::CurChoice[setting::Difficulty] = 0;
    // The choices are not counts: 5 stands for six games and 1 for three sets. These writes
    // replace whatever the shared settings held before.
    setting::CurChoice[setting::GamesPerSet] = 5;
    setting::CurChoice[setting::Sets] = 1;
    setting::CurChoice[setting::FirstServer] = 0;
    m_loader.initialize();
    // One sheet is tested for all five: when kSelection4 is already loaded, no loading step is
    // queued.
    if (ASpriteManager::getInstance()[sheet::kSelection4] == nullptr)
        m_loader.append("ReLoadSprite", this, &ShowMatch::ReLoadSprite, nullptr);
    m_cup.m_sprite = sheet::kSelection4;
    m_cup.m_anim = CupAnimID;

    int layout[3] = {};
    readMainMenuLayout(layout);
    ui::Frame* root = createRootFrame(layout[2]);
    addTitleBar(Widget_title);
    addBackButton(Widget_back, *this, &ShowMatch::_m_quit);
    addOkButton(Widget_ok, *this, &ShowMatch::_m_quit);
    // The panel has no size and serves as the bracket's origin. With it at x = 240, the names are
    // centred at 82 on the left and 398 on the right.
    auto* bracket = new ui::Panel("Widget_Panel", {240, 155}, {0, 0});
    AddWidget(Widget_Panel, bracket);
    root->addChild(bracket);

    buildBracket();
    buildInfoPanel();
    initalizeBackButton(Widget_back);
    initalizeOkButton(Widget_ok);
    initalizeTitleBar(Widget_title, titleText());
    finishBuild();
}

void ShowMatch::buildBracket()
{
    auto* animator = new UIPanelAnimator;
    animator->Bind(GetWidget(Widget_Panel));
    const int language = Text::getInstance() != nullptr ? Text::getInstance()->language : 0;
    for (const int state :
         {UIWidgetAnimator::FadeIn, UIWidgetAnimator::FadeOut, UIWidgetAnimator::Default})
    {
        // The unique_ptr gives the clip up here, and the animator's m_clips holds the plain
        // pointer from then on.
        CAnimation2D* clip = bracketClip(state).release();
        clip->m_frames = {{sheet::kSelection4, -1}};
        for (int frame = 29; frame <= 40; ++frame)
            clip->m_frames.emplace_back(sheet::kSelection4, frame);
        clip->m_frames.emplace_back(sheet::kSelection4, 22);
        clip->m_frames.emplace_back(sheet::kSelection4, 23 + language);
        clip->m_frames.emplace_back(sheet::kSelection4, 16 + language);
        for (int p = 0; p < kDrawPlayers; ++p)
            clip->m_texts.emplace_back(font::kMidBlue, PlayerNameID[p]);
        // Painter entry 0 is the cup, which the keys name with painter = 0. The clips keep the
        // address of a member, so they must not be drawn after the screen is gone.
        clip->m_painters = {&m_cup};
        animator->m_clips[state] = clip;
    }
    m_animators[Widget_Panel] = animator;
    // The state is changed only after all three clips are in place, since FadeIn needs its clip to
    // start.
    animator->ChangeState(UIWidgetAnimator::FadeIn);
    UIAnimationPlayer::GetInstance().m_animators.push_back(animator);
}

void ShowMatch::buildInfoPanel()
{
    addInfoPanel(Widget_InfoPanel, Widget_InfoText, sheet::kSelection4, MatchNameTextID,
                 titleText());
}

void ShowMatch::update(float dt)
{
    // Until the loader is done nothing more happens in a frame, so the exit is not checked either.
    if (!updateLoaderAndBackground(dt))
        return;
    checkExit();
}

void ShowMatch::lose_focus()
{
    teardown();
}

bool ShowMatch::_m_quit(const Event& event)
{
    // A second release during the fade-out is swallowed, or another next screen would be created
    // and queued.
    if (m_quitting)
        return true;
    if (event.handlerId == Widget_back)
    {
        leave(new main_menu(), kSoundBack);
        return true;
    }
    if (event.handlerId != Widget_ok)
        return true;
    const int level = Match_Tree_Level;
    const int us = OurPlayerIndex;
    int opponent = GetOpponent(level, us);
    // A draw whose flags leave no opponent would start a match against no one.
    if (opponent < 0 || opponent >= kDrawPlayers)
    {
        irr::os::Printer::log("The draw has no opponent for this round: the pair's player plays",
                              irr::ELL_ERROR);
        // Level 3 asks for the first-round pairing, which stands in when the flags give no valid
        // position. The check comes before opponent is used as an index below.
        opponent = GetOpponent(3, us);
    }
    Environment::PlayerNameTextID[0] = PlayerNameID[us];
    Environment::PlayerNameTextID[1] = PlayerNameID[opponent];
    // The range check keeps the level inside kRoundCaption; any other level leaves the match
    // without a caption, as -1.
    Environment::MatchCityTextID = level >= 1 && level <= 3 ? kRoundCaption[level] : -1;
    // The match raises its players' abilities by their career points.
    const CareerState& career = gameCareer();
    std::copy(std::begin(career.incAttributes), std::end(career.incAttributes),
              std::begin(Environment::incAttributes));
    // The names, caption and abilities above are set before main_game is constructed. The player
    // ids below are written only when leave returns true, so a refused leave does not touch them.
    if (!leave(new main_game(), kSoundConfirm))
        return true;
    show_player::Player1ID = PlayerID[us];
    show_player::Player2ID = PlayerID[opponent];
    Environment::PlayerModule[0] = PlayerID[us];
    Environment::PlayerModule[1] = PlayerID[opponent];
    return true;
}
