/*
 * Shows the result card of a match: an info board with portrait, counts and a rank bar, a score
 * board, and two or three buttons at most. The figures must be set before focus, because
 * initializeUI reads them while building; CurStep picks whose figures are on show. Each update
 * advances the animations and moves the rank bar, and with two players it hides the board so that
 * the begin-show callback can switch to the other one. A button records m_answer and starts the
 * fade-out; once m_exit is set, leaveByAnswer turns it into choice and a request to the owning
 * match.
 */
#include "sumary.h"

#include "SlidePainter2.h"
#include "main_game.h"
#include "main_menu.h"
#include "ui/SheetIds.h"

#include "base/utils.h"
#include "match/Environment.h"
#include "match/PlayerRoster.h"
#include "net/MPwrapper.h"
#include "rules/MatchRule.h"
#include "rules/mrutil.h"
#include "ui/Anim2DData.h"
#include "ui/CAnimation2D.h"
#include "ui/DynamicText.h"
#include "ui/Painters.h"
#include "ui/Panel.h"
#include "ui/Slide.h"
#include "ui/Text.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"
#include "ui/VisualKeyboard.h"

#include <algorithm>
#include <cstdio>

namespace
{

constexpr const char* kTextTable = "STR_Menu_FULL";
constexpr int kNetworkGame = 1;
constexpr int kInMatch = 2;

// Where each rank level's points begin; the last level has no end, its bar
// runs to kTopBound.
constexpr int kLevelBounds[] = {0, 10, 60, 210, 510};
constexpr int kTopBound = 1010;

// The board's text and label channels and their colours.
constexpr int kNameChannel = 1;
constexpr int kFirstLabelChannel = 2;
// Labels use channels 2 to 6 and values 7 to 11; the rank line shares the first value channel.
constexpr int kFirstValueChannel = 7;
constexpr int kLastValueChannel = 11;
constexpr int kRankLineChannel = 7;
constexpr float kLabelColour[3] = {0.12157f, 0.38824f, 0.29412f};
constexpr float kValueColour[3] = {1.0f, 0.34902f, 0.0f};
constexpr int kLabelText[5] = {493, 494, 495, 496, 497};
constexpr int kScoreLabel = 438;
constexpr int kLevelText = 302;
// Entries of the board clips' tables.
constexpr int kPortraitEntry = 3;
constexpr int kNameEntry = 0;
// Follows from the order in which buildInfoBoard fills m_texts: the name is entry 0, the five
// labels are 1 to 5, the rank line is 6.
constexpr int kRankEntry = 6;
// Follows from the order of the painters in buildInfoBoard: four counts at 0 to 3, the bar at 4,
// the name at 5, the level at 6.
constexpr int kNamePainter = 5;
constexpr int kLevelPainter = 6;
// Text anchors of the sprite fonts: centred, or left edge and centred up and down.
constexpr int kCentred = 3;
constexpr int kLeftCentred = 10;

// The score board's sets and time placed for each language's digits, by
// Text::LANGUAGE.
constexpr float kSetsShift[6] = {30.0f, 10.0f, 30.0f, 20.0f, 20.0f, 24.0f};
constexpr float kTimeX[6] = {-17.0f, -18.0f, -18.0f, -10.0f, -14.0f, -14.0f};

constexpr int kMaxNameUnits = 256;
constexpr int kMaxTextUnits = 50;

struct TextWidget
{
    int index;
    const char* name;
    int x, y;
    int font;
};
constexpr TextWidget kCountTexts[] = {
    {sumary::Widget_InfoText0, "Widget_InfoText0", 170, 106, font::kSmallBlue},
    {sumary::Widget_InfoText1, "Widget_InfoText1", 170, 134, font::kSmallBlue},
    {sumary::Widget_InfoText2, "Widget_InfoText2", 170, 162, font::kSmallBlue},
    {sumary::Widget_InfoText3, "Widget_InfoText3", 170, 190, font::kSmallBlue},
    {sumary::Widget_RankText, "Widget_RankText", 170, 220, font::kSmallBlue},
    {sumary::Widget_NameText, "Widget_NameText", 170, 190, font::kMenuGreenBlueBig}};
constexpr TextWidget kScoreTexts[] = {
    {sumary::Widget_ScoreText, "Widget_ScoreText", 367, 70, font::kMenuGreenBlueBig},
    {sumary::Widget_TimeText, "Widget_TimeText", 379, 114, font::kMidBlue}};

// The board's clips by animator state.
constexpr std::pair<int, const char*> kBoardClips[] = {
    {UIWidgetAnimator::FadeIn, "A2D_SumaryFadeIn.json"},
    {UIWidgetAnimator::FadeOut, "A2D_SumaryFadeOut.json"},
    {UIWidgetAnimator::Hide, "A2D_SumaryHide.json"},
    {UIWidgetAnimator::Show, "A2D_SumaryShow.json"},
    {UIWidgetAnimator::Default, "A2D_SumaryDefault.json"}};
constexpr std::pair<int, const char*> kScoreClips[] = {
    {UIWidgetAnimator::FadeIn, "A2D_SumaryScoreFadeIn.json"},
    {UIWidgetAnimator::FadeOut, "A2D_SumaryScoreFadeOut.json"},
    {UIWidgetAnimator::Default, "A2D_SumaryScoreDefault.json"}};

// The game's multiplayer facade as the summary reads it.
class FacadeLink : public SumaryLink
{
public:
    bool isOnline() const override
    {
        const MPwrapper* facade = MPwrapper::GetInstance();
        return facade != nullptr && facade->MultiType == MPwrapper::MULTI_TYPE_ONLINE;
    }
    std::string username() const override
    {
        MPwrapper* facade = MPwrapper::GetInstance();
        const char* name = facade != nullptr ? facade->GetUsername() : nullptr;
        return name != nullptr ? std::string(name) : std::string();
    }
    // Without a facade both values keep what the caller passed in.
    void scoreChange(int& before, int& after) const override
    {
        if (MPwrapper::GetInstance() != nullptr)
            MPwrapper::getScoreChange(before, after);
    }
};

// A link set in sumary::link takes precedence; otherwise one shared facade link, created on first
// use, is returned.
const SumaryLink& currentLink()
{
    static const FacadeLink facade;
    if (sumary::link != nullptr)
        return *sumary::link;
    return facade;
}

bool isNetworkGame()
{
    return Environment::GameMode == kNetworkGame;
}

// The result indexes the six-entry tables kSetsShift and kTimeX, so a language outside 0 to 5
// falls back to English.
int languageIndex()
{
    const int language = Text::getInstance()->language;
    return language >= 0 && language < 6 ? language : Text::ENGLISH;
}

UTF16String toText(const std::string& utf8, int maxUnits)
{
    // One unit more than the limit leaves room for the terminator, and the zero fill ends the text
    // wherever the conversion stops.
    std::basic_string<unsigned short> units(static_cast<std::size_t>(maxUnits) + 1, 0);
    convertStrToUstring(units.data(), reinterpret_cast<const unsigned char*>(utf8.c_str()),
                        maxUnits + 1);
    return UTF16String(units.c_str());
}

std::string formatted(float value)
{
    char number[32];
    Text::getInstance()->FormatNumber(value, number, sizeof(number), 0);
    return number;
}

// A null widget or one that is not a DynamicText is ignored. Text is limited to kMaxTextUnits.
void setText(ui::Widget* widget, const std::string& utf8)
{
    if (auto* text = dynamic_cast<ui::DynamicText*>(widget))
        text->m_text = toText(utf8, kMaxTextUnits);
}

// Changes the clip's keys in place. A channel the clip does not have is skipped, so the callers
// need not know each clip's channel count.
void forEachKey(CAnimation2D& clip, int channel, const auto& change)
{
    auto& channels = clip.m_data->ChildChanles;
    if (channel < 0 || static_cast<std::size_t>(channel) >= channels.size())
        return;
    for (auto& key : channels[static_cast<std::size_t>(channel)]->Keys)
        change(*key);
}

void tint(CAnimation2D& clip, int channel, const float (&colour)[3])
{
    forEachKey(clip, channel,
               [&](Anim2DKey& key)
               {
                   key.ColorR = colour[0];
                   key.ColorG = colour[1];
                   key.ColorB = colour[2];
               });
}

} // namespace

// Returns the last level start not above the points: 100 gives 60. The bounds must rise for this
// to work, and points below 0 still give 0.
int GetCurBoneMin(int points)
{
    int bound = kLevelBounds[0];
    for (int start : kLevelBounds)
        if (points >= start)
            bound = start;
    return bound;
}

// Returns the first level start above the points: 100 gives 210, and 510 or more gives kTopBound.
// The entry 0 is skipped so that negative points get the range 0 to 10, not an empty one.
int GetCurBoneMax(int points)
{
    for (int start : kLevelBounds)
        if (start > 0 && points < start)
            return start;
    return kTopBound;
}

sumary::sumary(main_game* owner) : MenuScreen("sumary", Widget_count), m_owner_game(owner) {}

sumary::~sumary()
{
    // Another card may have taken the pointer since, and must keep it.
    if (sInstance == this)
        sInstance = nullptr;
}

bool sumary::isOnline() const
{
    return isNetworkGame() && currentLink().isOnline();
}

void sumary::focus()
{
    choice = 0;
    // The static begin-show callback reaches the card through this pointer.
    sInstance = this;
    VisualKeyboard::getInstance().setEnable(false);
    initializeUI();
    registerListener();
    // Must be read before the next line overwrites it; lose_focus puts it back.
    m_savedGameState = Environment::GameState;
    Environment::GameState = kInMatch;
    m_focused = true;
}

void sumary::lose_focus()
{
    teardown();
    if (sInstance == this)
        sInstance = nullptr;
    // A card removed before it ever showed has nothing to give back.
    if (!m_focused)
        return;
    m_focused = false;
    VisualKeyboard::getInstance().setEnable(true);
    Environment::GameState = m_savedGameState;
}

int sumary::portraitFrame() const
{
    // CurStep 1 means the second player and anything else the first. A player outside the roster
    // gets the picture of slot 0.
    const int player = CurPlayer[CurStep == 1 ? 1 : 0];
    return roster::isSlot(player) ? PlayerSpriteID[player] : PlayerSpriteID[0];
}

int sumary::nameText() const
{
    // The second player shown has name entry 2, not 1, although the portrait and the counts use
    // index 1.
    return Environment::PlayerNameTextID[CurStep == 1 ? 2 : 0];
}

// Takes the level from the bar's present value, not from the stored points, so the text changes
// while the bar moves. The bar must therefore be updated before this is called; a missing bar
// counts as 0 points.
int sumary::rankTextOfBar() const
{
    const auto* slide = static_cast<const ui::Slide*>(GetWidget(Widget_InfoSlide));
    const int points = slide != nullptr ? static_cast<int>(slide->m_value) : 0;
    return RankTextID[roster::rankLevel(points)];
}

void sumary::initializeUI()
{
    CurStep = 0;
    createRootFrame(0);
    buildInfoBoard();
    buildScoreBoard();

    // Without a match's rule (a card shown on its own) the user counts as
    // having lost.
    const bool won = matchmodel::workingMRInstance != nullptr && matchmodel::mrutil::hasUserWon();
    // Playing again is offered after a loss, and just in game mode 0.
    const bool playAgain = !won && Environment::GameMode == 0;
    const bool otherPlayer = main_menu::EnterGameType == 0 && !main_menu::IsInstant;
    struct ButtonPlace
    {
        int index;
        const char* name;
        bool exists;
        int x, y, width;
        int frame1, frame2;
    };
    // The second button takes the first one's place at (205, 263) when there is no play-again
    // button, and otherwise moves to (305, 208).
    const ButtonPlace buttons[] = {{Widget_Menu0, "Widget_Menu0", playAgain, 205, 263, 140, 39, 40},
                                   {Widget_Menu1, "Widget_Menu1", otherPlayer,
                                    playAgain ? 305 : 205, playAgain ? 208 : 263, 140, 39, 40},
                                   {Widget_Menu2, "Widget_Menu2", true, 384, 263, 88, 33, 34}};
    for (const ButtonPlace& place : buttons)
    {
        if (!place.exists)
            continue;
        ui::Button* button = createButton(place.name, place.x, place.y, place.width, 44);
        AddWidget(place.index, button);
        m_root->addChild(button);
        bindTap(button, *this, &sumary::Handle_Selection, place.index);
        initalizeEffect_button("", place.index, sheet::kMainMenuBg, place.frame1, place.frame2);
    }
    // Writes into the texts of both boards, so it comes after both are built.
    FillText();
    finishBuild();
}

// Puts the bar back at the player's old points within their level: 100 points give a bar from 60
// to 210 standing at 100.
void sumary::resetBar()
{
    auto* slide = static_cast<ui::Slide*>(GetWidget(Widget_InfoSlide));
    if (slide == nullptr)
        return;
    const int old = OldRankBone[CurStep == 1 ? 1 : 0];
    slide->m_min = static_cast<float>(GetCurBoneMin(old));
    slide->m_max = static_cast<float>(GetCurBoneMax(old));
    slide->m_value = static_cast<float>(old);
}

void sumary::buildInfoBoard()
{
    auto* board = new ui::Panel("Widget_InfoBoard", {10, 35}, {210, 210});
    AddWidget(Widget_InfoBoard, board);
    m_root->addChild(board);
    for (const TextWidget& spec : kCountTexts)
    {
        auto* text = new ui::DynamicText(spec.name, {spec.x, spec.y});
        AddWidget(spec.index, text);
        board->addChild(text);
        auto* painter = new DynamicTextPainter;
        painter->m_font = spec.font;
        painter->m_widget = text;
        setPainter(spec.index, painter);
    }
    auto* slide = new ui::Slide("Widget_InfoSlide", {145, 229}, {102, 10});
    AddWidget(Widget_InfoSlide, slide);
    board->addChild(slide);
    // Must precede the clip loop, where rankTextOfBar reads the bar's value.
    resetBar();
    setPainter(Widget_InfoSlide, new SlidePainter2(slide));

    auto* animator = new UIShowHideAnimator;
    m_animators[Widget_InfoBoard] = animator;
    animator->Bind(board);
    // Goes through the static callback instead of capturing this, so a call made after the card is
    // gone finds a null sInstance and does nothing.
    animator->m_onBeginShow = [] { s_call_back_beginshow(); };
    const bool network = isNetworkGame();
    const bool online = isOnline();
    // Every state has its own clip, so pictures, texts, anchors, colours and painters are set up
    // in each; a state left out would lack them.
    for (const auto& [state, file] : kBoardClips)
    {
        animator->InitStateAnimation2D(state, file);
        CAnimation2D& clip = *animator->GetStateAnimation2D(state);
        clip.m_frames = {{sheet::kInGameSumary, 0},
                         {sheet::kInGameSumary, 1},
                         {sheet::kInGameSumary, 27},
                         {sheet::kInGameSumary, portraitFrame()}};
        clip.m_texts = {{font::kMenuGreenBlueBig, nameText()}};
        clip.SetChildChanleAnchor(kNameChannel, kCentred);
        for (int label = 0; label < 5; ++label)
        {
            clip.m_texts.emplace_back(font::kSmallBlue, kLabelText[label]);
            clip.SetChildChanleAnchor(kFirstLabelChannel + label, kLeftCentred);
            tint(clip, kFirstLabelChannel + label, kLabelColour);
        }
        clip.m_texts.emplace_back(font::kSmallBlue, rankTextOfBar());
        for (int channel = kFirstValueChannel; channel <= kLastValueChannel; ++channel)
        {
            clip.SetChildChanleAnchor(channel, kCentred);
            tint(clip, channel, kValueColour);
        }
        // The order here fixes the painter indices that kNamePainter and kLevelPainter stand for.
        for (int index : {Widget_InfoText0, Widget_InfoText1, Widget_InfoText2, Widget_InfoText3,
                          Widget_InfoSlide, Widget_NameText, Widget_RankText})
            clip.m_painters.push_back(GetPainter(index));
        // A network game shows the user name from the link, so the name channel is pointed at the
        // painter of that text.
        if (network)
            forEachKey(clip, kNameChannel,
                       [](Anim2DKey& key) { key.ISelfPainterIndex = kNamePainter; });
        // The online level line is composed while the bar moves, so the channel uses a painter and
        // gives up its entry in the text table.
        if (online)
            forEachKey(clip, kRankLineChannel,
                       [](Anim2DKey& key)
                       {
                           key.ISelfPainterIndex = kLevelPainter;
                           key.TextIndex = -1;
                       });
    }
    if (network)
    {
        // A name from the link is cut at a character after 256 units; the
        // unbounded conversion stopped the game on a longer name from a peer.
        if (auto* name = static_cast<ui::DynamicText*>(GetWidget(Widget_NameText)))
            name->m_text = toText(currentLink().username(), kMaxNameUnits);
    }
    // Online levels are all equally long, so this fixed range replaces the one resetBar set from
    // kLevelBounds.
    if (online)
    {
        const int step = CurStep == 1 ? 1 : 0;
        slide->m_min = 0.0f;
        slide->m_max = static_cast<float>(kOnlineLevelPoints - 1);
        slide->m_value = 0.0f;
        // Overwrites both the old and the new score. If they come back equal, say 40 and 40, the
        // bar runs from 39 to 40.
        currentLink().scoreChange(OldRankBone[step], RankBone[step]);
        // The bar always moves, even when the score stayed.
        if (OldRankBone[step] == RankBone[step])
            --OldRankBone[step];
    }
    animator->ChangeState(UIWidgetAnimator::FadeIn);
    UIAnimationPlayer::GetInstance().m_animators.push_back(animator);
}

void sumary::buildScoreBoard()
{
    auto* board = new ui::Panel("Widget_ScoreBoard", {294, 34}, {146, 100});
    AddWidget(Widget_ScoreBoard, board);
    m_root->addChild(board);
    for (const TextWidget& spec : kScoreTexts)
    {
        auto* text = new ui::DynamicText(spec.name, {spec.x, spec.y});
        AddWidget(spec.index, text);
        board->addChild(text);
        auto* painter = new DynamicTextPainter;
        painter->m_font = spec.font;
        painter->m_widget = text;
        setPainter(spec.index, painter);
    }
    auto* animator = new UIWidgetAnimator;
    m_animators[Widget_ScoreBoard] = animator;
    animator->Bind(board);
    const int language = languageIndex();
    for (const auto& [state, file] : kScoreClips)
    {
        animator->InitStateAnimation2D(state, file);
        CAnimation2D& clip = *animator->GetStateAnimation2D(state);
        clip.m_frames = {{sheet::kInGameSumary, -1}, {sheet::kInGameSumary, 39}};
        clip.m_texts = {{font::kSmallBlue, kScoreLabel}};
        clip.SetChildChanleAnchor(1, kCentred);
        clip.SetChildChanleAnchor(2, kLeftCentred);
        clip.SetChildChanleAnchor(3, kLeftCentred);
        // The table value less 25 is added to X: 30 moves the text 5 to the right and 10 moves it
        // 15 to the left.
        forEachKey(clip, 2,
                   [&](Anim2DKey& key)
                   {
                       key.Y -= 5.0f;
                       key.X += kSetsShift[language] - 25.0f;
                   });
        // Here X is replaced by the table value, not shifted by it.
        forEachKey(clip, 3,
                   [&](Anim2DKey& key)
                   {
                       key.Y -= 5.0f;
                       key.X = kTimeX[language];
                   });
        tint(clip, 2, kLabelColour);
        // The score is painter 0 and the time painter 1, so the order matters to keys that name a
        // painter by index.
        clip.m_painters = {GetPainter(Widget_ScoreText), GetPainter(Widget_TimeText)};
    }
    animator->ChangeState(UIWidgetAnimator::FadeIn);
    UIAnimationPlayer::GetInstance().m_animators.push_back(animator);
}

// Builds the button's clips with frame2 given for both of the last two frames, then sets the label
// by widget id. Returns null when no animator could be built.
UIWidgetAnimator* sumary::initalizeEffect_button(const char*, int index, int sprite, int frame1,
                                                 int frame2)
{
    UIWidgetAnimator* animator =
        buildAnimator(menuclips::kSummaryButton, index, sprite, frame1, frame2, frame2);
    if (animator == nullptr)
        return nullptr;
    const int label = index == Widget_Menu0 ? 285 : (index == Widget_Menu1 ? 140 : 1);
    for (auto& [state, clip] : animator->m_clips)
    {
        // Fading in and out the button shows its face and its pressed look only.
        if (state == UIWidgetAnimator::FadeIn || state == UIWidgetAnimator::FadeOut)
            clip->m_frames.resize(2);
        clip->m_texts = {{font::kMidBlue, label}};
    }
    return animator;
}

// Handler id 0 is refused with false. Other ids outside the three buttons return true without any
// effect.
bool sumary::Handle_Selection(const Event& event)
{
    const int id = event.handlerId;
    if (id == 0)
        return false;
    if (id >= Widget_Menu0 && id <= Widget_Menu2)
    {
        _m_quit(event);
        // Gives 0, 1 or 2 for leaveByAnswer, which requires the three button ids to stay
        // consecutive and in this order.
        m_answer = id - Widget_Menu0;
    }
    return true;
}

// Starts the fade-out of every animator and no more; update acts on the answer after m_exit is
// set.
bool sumary::_m_quit(const Event&)
{
    m_quitting = true;
    for (UIWidgetAnimator* animator : m_animators)
        if (animator != nullptr)
            animator->ChangeState(UIWidgetAnimator::FadeOut);
    return true;
}

void sumary::FillText()
{
    const int i = CurStep == 1 ? 1 : 0;
    const auto number = [](float value) { return formatted(value); };
    setText(GetWidget(Widget_InfoText0), number(static_cast<float>(SmashPoint[i])));
    setText(GetWidget(Widget_InfoText1), number(static_cast<float>(ErrorsCount[i])));
    setText(GetWidget(Widget_InfoText2), number(ACES[i]));
    setText(GetWidget(Widget_InfoText3),
            number(static_cast<float>(WINS[i])) + "/" + number(static_cast<float>(LOSE[i])));
    const char* separator = languageIndex() == Text::GERMAN ? " : " : " - ";
    setText(GetWidget(Widget_ScoreText), number(static_cast<float>(OurScore)) + separator +
                                             number(static_cast<float>(OtherScore)));
    char time[64];
    // Each part is printed digit by digit to keep its leading zero: 7 minutes give 7 / 10 = 0 and
    // 7 % 10 = 7, so 07.
    std::snprintf(time, sizeof(time),
                  languageIndex() == Text::FRENCH ? "%d%d : %d%d : %d%d" : "%d%d:%d%d:%d%d",
                  Hour / 10, Hour % 10, Minute / 10, Minute % 10, Second / 10, Second % 10);
    setText(GetWidget(Widget_TimeText), time);
}

// The entry is replaced in the clips of all states, so the line does not fall back to an old rank
// when the board changes state.
void sumary::setRankLine(int text)
{
    if (UIWidgetAnimator* board = GetAnimator(Widget_InfoBoard))
        for (auto& [state, clip] : board->m_clips)
            if (clip->m_texts.size() > kRankEntry)
                clip->m_texts[kRankEntry] = {font::kSmallBlue, text};
}

// Moves the bar from the old points to the new ones while the board rests in its Default state.
// OldRankBone is the starting point throughout and is set to RankBone at the end, which makes
// later calls return early.
void sumary::updateRankBar()
{
    UIWidgetAnimator* board = GetAnimator(Widget_InfoBoard);
    auto* slide = static_cast<ui::Slide*>(GetWidget(Widget_InfoSlide));
    if (board == nullptr || slide == nullptr || board->m_state != UIWidgetAnimator::Default)
        return;
    const int i = CurStep == 1 ? 1 : 0;
    if (OldRankBone[i] == RankBone[i])
        return;
    const CAnimation2D* clip = board->GetStateAnimation2D(UIWidgetAnimator::Default);
    const float length = clip != nullptr ? clip->m_data->TimeRange : 0.0f;
    // The move takes the first fifth of the clip: with a length of 100, time 10 gives 0.5 and time
    // 20 gives 1. A clip without length jumps straight to the end.
    const float t = length > 0.0f ? std::min(1.0f, 5.0f * clip->m_time / length) : 1.0f;
    const float from = static_cast<float>(OldRankBone[i]);
    const float to = static_cast<float>(RankBone[i]);
    const float v = from + (to - from) * t;
    if (isOnline())
    {
        const int m = static_cast<int>(v);
        // The bar shows the points within the level. If a level had 100 points, 250 would put the
        // bar at 50 and the level below at (250 + 100) / 100 = 3.
        slide->m_value = static_cast<float>(m % kOnlineLevelPoints);
        if (v == to)
            OldRankBone[i] = RankBone[i];
        // An old score of 0 can have been lowered to -1 to make the bar move; the division then
        // gives 0, and the maximum lifts it to level 1.
        const int level = std::max(1, (m + kOnlineLevelPoints) / kOnlineLevelPoints);
        char suffix[16];
        std::snprintf(suffix, sizeof(suffix), " %d", level);
        if (auto* line = static_cast<ui::DynamicText*>(GetWidget(Widget_RankText)))
        {
            // Starts again from the table's text on each call, so the level numbers do not pile
            // up.
            line->m_text = Text::getInstance()->getText(kTextTable, kLevelText);
            line->m_text += toText(suffix, kMaxTextUnits);
        }
        return;
    }
    const int points = static_cast<int>(v);
    // The range follows the moving points, so the bar starts afresh at a new level: at 209 it runs
    // from 60 to 210, at 210 from 210 to 510.
    slide->m_min = static_cast<float>(GetCurBoneMin(points));
    slide->m_max = static_cast<float>(GetCurBoneMax(points));
    slide->m_value = v;
    if (v == to)
        OldRankBone[i] = RankBone[i];
    // Comes after the bar's value is set, because the text is derived from it.
    setRankLine(rankTextOfBar());
}

void sumary::update(float)
{
    // Runs first, so that the bar and the checks below see this frame's state and clip time.
    updateAnimationPlayer();
    updateRankBar();
    UIWidgetAnimator* board = GetAnimator(Widget_InfoBoard);
    if (ShowSumaryPlayerCount == 2 && board != nullptr &&
        board->m_state == UIWidgetAnimator::Default)
    {
        CAnimation2D* clip = board->GetStateAnimation2D(UIWidgetAnimator::Default);
        if (clip != nullptr && clip->IsAnimEnd())
        {
            // Rewound so that the next player's turn starts at time 0; updateRankBar also measures
            // its progress by this time.
            clip->m_time = 0.0f;
            board->ChangeState(UIWidgetAnimator::Hide);
        }
    }
    checkExit();
    // update may be called again after the exit, and m_answered keeps the answer from being
    // carried out twice.
    if (m_exit && !m_answered)
        leaveByAnswer();
}

// Sets choice to 1 for playing again and to 2 for leaving. Without an owning game choice is still
// set but no request is made.
void sumary::leaveByAnswer()
{
    m_answered = true;
    switch (m_answer)
    {
    case 0:
        choice = 1;
        break;
    case 1:
        choice = 2;
        if (m_owner_game != nullptr)
            m_owner_game->need_quitToSelectPlayer();
        break;
    default:
        choice = 2;
        if (m_owner_game == nullptr)
            break;
        // A multiplayer match is left by its own request; game mode 0 uses the plain one.
        if (Environment::GameMode != 0)
            m_owner_game->need_quitMultiplayer();
        else
            m_owner_game->need_quit();
        break;
    }
}

bool sumary::OnBeginShow()
{
    // With two players CurStep goes 0, 1, 0 and so on. A count of 0 is handled apart, since the
    // remainder by zero is undefined.
    CurStep = ShowSumaryPlayerCount > 0 ? (CurStep + 1) % ShowSumaryPlayerCount : 0;
    // Needs the new CurStep and has to come before rankTextOfBar below, which would otherwise read
    // the previous player's bar.
    resetBar();
    if (UIWidgetAnimator* board = GetAnimator(Widget_InfoBoard))
        for (auto& [state, clip] : board->m_clips)
        {
            if (clip->m_frames.size() > kPortraitEntry)
                clip->m_frames[kPortraitEntry] = {sheet::kInGameSumary, portraitFrame()};
            if (clip->m_texts.size() > kNameEntry)
                clip->m_texts[kNameEntry] = {font::kMenuGreenBlueBig, nameText()};
        }
    setRankLine(rankTextOfBar());
    FillText();
    return true;
}

// Returns false when no card is on show.
bool sumary::s_call_back_beginshow()
{
    return sInstance != nullptr && sInstance->OnBeginShow();
}
