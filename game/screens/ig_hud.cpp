/*
 * Builds the match overlay from clips, painters and text widgets and paints it according to the
 * active camera. Init wires widgets to painters and painters to clips, and Release takes them
 * apart again, so the single instance can serve one match after another. Other code sets texts,
 * the serve speed or the win flag between frames; render turns that state into pictures and clears
 * showWin when the caption has played. The free functions at the end choose the caption and format
 * the score texts.
 */
#include "ig_hud.h"

#include "IGHUDMRHook.h"
#include "InGameHelpPainter.h"
#include "ScorePainter.h"
#include "ui/SheetIds.h"

#include "match/CameraManager.h"
#include "match/Environment.h"
#include "rules/MRConfigManager.h"
#include "rules/MatchRule.h"
#include "rules/mrutil.h"
#include "ui/ASprite.h"
#include "ui/ASpriteManager.h"
#include "ui/CAnimation2D.h"
#include "ui/DynamicText.h"
#include "ui/Painters.h"
#include "ui/Text.h"
#include "ui/TextIds.h"

#include "os.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

constexpr int kOneLineBoxFrame = 48;
constexpr int kTwoLineBoxFrame = 47;
constexpr int kWhite = static_cast<int>(0xFFFFFFFFu);
// Text alignment flags of the sprite fonts.
constexpr int kCentreAcross = 1;
constexpr int kAbovePoint = 0x40;
constexpr float kMilesPerKilometre = 0.6213712f;
using textids::kInGameTable;
using textids::kMenuTable;

// Caption sheets by language (English singles; English doubles apart).
constexpr int kCaptionSprites[] = {sheet::kResult,   sheet::kResultFR, sheet::kResultDE,
                                   sheet::kResultSP, sheet::kResultIT, sheet::kResultJP};
constexpr int kWinAnimation = 0;
constexpr int kNetworkLossAnimation = 1;
constexpr int kLossAnimation = 2;

const irr::core::rect<int> kFullScreen(0, 0, 480, 320);

// Every key of a child channel; nothing for a channel the clip lacks.
template <typename Change> void forEachKey(CAnimation2D* clip, int channel, Change change)
{
    // Channel numbers are fixed in the code while clips come from files, so a clip with fewer
    // channels is skipped instead of being indexed out of range.
    if (clip == nullptr || channel < 0 ||
        static_cast<std::size_t>(channel) >= clip->m_data->ChildChanles.size())
        return;
    for (std::unique_ptr<Anim2DKey>& key : clip->m_data->ChildChanles[channel]->Keys)
        change(*key);
}

// A clip file that is missing or refused comes back as an empty clip that
// has always ended: it is kept (commands may rewind it) but never drawn.
bool isLoaded(const CAnimation2D* clip)
{
    return clip != nullptr &&
           (clip->m_data->TimeRange > 0.0f || !clip->m_data->ChildChanles.empty());
}

CAnimation2D* loadClip(const char* fileName)
{
    CAnimation2D* clip = CAnimation2D::CreateFromJson(fileName);
    // A failed load is logged but the clip is still returned, because Init goes on to write its
    // frames and painters without a null check.
    if (!isLoaded(clip))
        irr::os::Printer::log("A HUD clip does not load and is not drawn", fileName,
                              irr::ELL_ERROR);
    return clip;
}

void drawClip(irr::video::IVideoDriver* driver, CAnimation2D* clip, int x, int y)
{
    if (!isLoaded(clip))
        return;
    irr::core::matrix4 m;
    irr::core::position2d<int> pos(x, y);
    clip->Draw(driver, m, pos, 1.0f, 1.0f, 1.0f, 1.0f, kFullScreen);
}

ui::DynamicText* newText(const char* name)
{
    return new ui::DynamicText(name, irr::core::position2d<irr::s32>(0, 0));
}

DynamicTextPainter* newPainter(int font, ui::DynamicText* widget)
{
    auto* painter = new DynamicTextPainter;
    painter->m_font = font;
    painter->m_widget = widget;
    return painter;
}

template <typename T> void deleteAndClear(T*& object)
{
    // Deleting null does nothing, so Release can run before the first Init or twice in a row.
    delete object;
    object = nullptr;
}

void dropAndClear(ui::DynamicText*& widget)
{
    if (widget != nullptr)
        widget->drop();
    widget = nullptr;
}

UTF16String widen(const std::string& text)
{
    // Copies char by char without decoding, so the text has to be plain ASCII; unlike toUString it
    // sets no length limit.
    return UTF16String(text.begin(), text.end());
}

// "ADV" is the scoring model's own word; the board shows the language's.
UTF16String localisedScore(const char* score)
{
    if (score != nullptr && std::strcmp(score, "ADV") == 0)
        return Text::getInstance()->getText(kInGameTable, textids::ingame::kAdvantage);
    return ig_hud::toUString(score != nullptr ? score : "");
}

UTF16String pairText(int first, int second)
{
    // Two ints take at most 11 characters each; with the 3 of the separator and the terminator
    // that makes 26, so 32 bytes never truncate.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d - %d", first, second);
    return widen(buffer);
}

} // namespace

ig_hud* ig_hud::getInstance()
{
    // The static is filled on the first call and nothing here deletes the object, so the pointer
    // given to the hook stays valid. Neither init step may call getInstance, since the static is
    // still being initialised while they run.
    static ig_hud* instance = []
    {
        auto* hud = new ig_hud;
        hud->initMRHook();
        hud->initStaticRes();
        return hud;
    }();
    return instance;
}

ig_hud::~ig_hud()
{
    Release();
}

void ig_hud::initMRHook()
{
    auto* hook = new IGHUDMRHook(this);
    // Registration has to come before drop: until the queue holds a reference of its own, drop
    // would delete the hook.
    matchmodel::mrutil::registerMRHook(hook);
    // The hook queue keeps the only reference.
    hook->drop();
    mrHook = hook;
}

void ig_hud::initStaticRes() {}

void ig_hud::Init()
{
    // A second Init without a Release in between would otherwise lose the old objects. serveSpeed
    // and matchScores are not reset here, so they carry over.
    Release();
    helpPainter = new InGameHelpPainter;
    showWin = false;
    winWon = false;
    showSummary = false;
    reportedMissingCaption = false;
    captionSprite = -1;
    captionAnimation = -1;

    speedClip = loadClip("A2D_ShowSpeed.json");
    centerInfoClip = loadClip("A2D_ShowCenterInfo.json");
    centerInfoBigClip = loadClip("A2D_ShowCenterInfoBig.json");
    beginMatchClip = loadClip("A2D_ShowBeginMatch.json");

    leftNameText = newText("LeftNameDynamicText");
    leftScoreText = newText("LeftScoreDynamicText");
    rightNameText = newText("RightNameDynamicText");
    rightScoreText = newText("RightScoreDynamicText");
    speedText = newText("SpeedDynamicText");
    speedPainter = newPainter(47, speedText);
    centerTitleText = newText("CenterInfoTitleDynamicText");
    centerTitlePainter = newPainter(47, centerTitleText);
    centerInfoText = newText("CenterInfoDynamicText");
    centerInfoPainter = newPainter(47, centerInfoText);
    centerTitleBigText = newText("CenterInfoTitleDynamicText_BIG");
    centerTitleBigPainter = newPainter(43, centerTitleBigText);

    leftScorePainter = new ScorePainter;
    leftScorePainter->isHome = true;
    leftScorePainter->serving = true;
    leftScorePainter->nameText = leftNameText;
    leftScorePainter->scoreText = leftScoreText;
    rightScorePainter = new ScorePainter;
    rightScorePainter->isHome = false;
    rightScorePainter->serving = false;
    rightScorePainter->nameText = rightNameText;
    rightScorePainter->scoreText = rightScoreText;

    // Keys select pictures, texts and painters by their position in these lists, so the order of
    // the entries matters.
    speedClip->m_frames = {{sheet::kVpad, 44}, {sheet::kVpad, 45}};
    speedClip->m_texts = {{font::kSmallBlue, 223}};
    speedClip->m_painters = {speedPainter};
    forEachKey(speedClip, 3,
               [](Anim2DKey& key)
               {
                   key.ColorR = 0.0f;
                   key.ColorG = 0.0f;
                   key.ColorB = 0.0f;
               });
    // The clip starts out ended, which makes drawSpeed return at once until something restarts it.
    // The two centre clips get the same treatment; beginMatchClip does not, as render draws it
    // whenever the intro camera is active.
    speedClip->ForceEnd();

    centerInfoClip->m_frames = {{sheet::kVpad, 46}, {sheet::kVpad, 47}};
    centerInfoClip->m_painters = {centerTitlePainter, centerInfoPainter};
    // Centred on points one pixel apart, the two lines of the two-line layout
    // were drawn over each other: the title stands on its point and the
    // information line hangs from its own.
    centerInfoClip->SetChildChanleAnchor(1, kCentreAcross | kAbovePoint);
    centerInfoClip->SetChildChanleAnchor(2, kCentreAcross);
    centerInfoClip->ForceEnd();

    centerInfoBigClip->m_frames = {{sheet::kVpad, 49}, {sheet::kVpad, 50}};
    centerInfoBigClip->m_painters = {centerTitleBigPainter};
    centerInfoBigClip->ForceEnd();

    beginMatchClip->m_frames = {{sheet::kInGameSumary, 43},
                                {sheet::kInGameSumary, 44},
                                {sheet::kInGameSumary, 45},
                                {sheet::kInGameSumary, 45}};
    beginMatchClip->m_texts = {{font::kMenuGreenBlueBig, -1},
                               {font::kMidBlue, -1},
                               {font::kSmallBlue, -1},
                               {font::kSmallBlue, -1}};
    beginMatchClip->SetChildChanleAnchor(1, 10);
    beginMatchClip->SetChildChanleAnchor(2, 6);
    beginMatchClip->SetChildChanleAnchor(3, 10);
    beginMatchClip->SetChildChanleAnchor(4, 10);
    // An index of -1 points at no list entry, so channel 4 shows no text and channel 6 no picture,
    // whatever the file holds.
    forEachKey(beginMatchClip, 4, [](Anim2DKey& key) { key.TextIndex = -1; });
    forEachKey(beginMatchClip, 6, [](Anim2DKey& key) { key.AFrameIndex = -1; });
}

void ig_hud::Release()
{
    // Clips first: they point at the painters, which point at the widgets.
    deleteAndClear(speedClip);
    deleteAndClear(centerInfoClip);
    deleteAndClear(centerInfoBigClip);
    deleteAndClear(beginMatchClip);
    deleteAndClear(speedPainter);
    deleteAndClear(centerTitlePainter);
    deleteAndClear(centerInfoPainter);
    deleteAndClear(centerTitleBigPainter);
    deleteAndClear(leftScorePainter);
    deleteAndClear(rightScorePainter);
    deleteAndClear(helpPainter);
    // The widgets go last because the painters hold plain pointers to them. With these members
    // null, the score updates and SetCenterInfo do nothing until the next Init.
    dropAndClear(leftNameText);
    dropAndClear(leftScoreText);
    dropAndClear(rightNameText);
    dropAndClear(rightScoreText);
    dropAndClear(speedText);
    dropAndClear(centerTitleText);
    dropAndClear(centerInfoText);
    dropAndClear(centerTitleBigText);
}

void ig_hud::render(irr::video::IVideoDriver* driver)
{
    const irr::s32 camera = CameraManager::getInstance().getActiveType();
    if (camera == CameraManager::CAM_INTRO)
    {
        drawClip(driver, beginMatchClip, 195, 45);
        // Ending these clips on each intro frame keeps a readout started earlier from showing over
        // the opening. The null checks cover a render after Release.
        for (CAnimation2D* clip : {centerInfoClip, centerInfoBigClip, speedClip})
            if (clip != nullptr)
                clip->ForceEnd();
        for (ScorePainter* row : {leftScorePainter, rightScorePainter})
            if (row != nullptr)
            {
                // The rows are painted only under CAM_MAIN; holding them at alpha 0 here means
                // they do not start at full strength when that camera takes over.
                row->fadeDir = -1;
                row->alpha = 0.0f;
            }
    }
    if (camera == CameraManager::CAM_MAIN)
    {
        if (leftScorePainter != nullptr)
            leftScorePainter->render(driver);
        if (rightScorePainter != nullptr)
            rightScorePainter->render(driver);
    }
    if (helpPainter != nullptr)
        helpPainter->render(driver);
    // These three run under any camera. During the intro the first two find their clips ended, and
    // the caption comes last so that it lies on top.
    drawSpeed(driver);
    drawCenterInfo(driver);
    drawWinCaption();
}

void ig_hud::drawSpeed(irr::video::IVideoDriver* driver)
{
    if (speedClip == nullptr || speedClip->IsAnimEnd())
        return;
    const float length = speedClip->m_data->TimeRange;
    // The number counts up during the first third of the clip and then stays. For a 180 km/h serve
    // and a clip of length 3, time 0.5 gives a share of 0.5 and about 56 mph, and from time 1 on
    // it is about 112 mph. A clip without length shows the full speed at once.
    const float share = length > 0.0f ? 3.0f * speedClip->m_time / length : 1.0f;
    const float shown = serveSpeed * std::min(1.0f, std::max(0.0f, share)) * kMilesPerKilometre;
    char number[64];
    Text::getInstance()->FormatNumber(shown, number, sizeof number, 0);
    char line[96];
    const bool japanese = Text::getInstance()->language == Text::JAPANESE;
    std::snprintf(line, sizeof line, japanese ? "%sMPH" : "%s MPH", number);
    if (speedText != nullptr)
        speedText->m_text = widen(line);
    drawClip(driver, speedClip, 380, 24);
}

void ig_hud::drawCenterInfo(irr::video::IVideoDriver* driver)
{
    if (centerInfoClip == nullptr)
        return;
    // Both boxes share one point on the screen, so the big one is drawn only after the small one
    // has ended.
    if (!centerInfoClip->IsAnimEnd())
        drawClip(driver, centerInfoClip, 240, 155);
    else if (centerInfoBigClip != nullptr && !centerInfoBigClip->IsAnimEnd())
        drawClip(driver, centerInfoBigClip, 240, 155);
}

void ig_hud::drawWinCaption()
{
    if (!showWin)
        return;
    ASprite* sprite = captionSprite >= 0 ? ASpriteManager::getInstance()[captionSprite] : nullptr;
    if (sprite == nullptr)
    {
        // Waiting for a caption that can never be drawn held the match's end.
        showWin = false;
        return;
    }
    sprite->PaintLoopAFrame(captionAnimation, 0, 240.0f, 160.0f, 0.0f, 1.0f, 1.0f, kWhite, true, 0);
    // Steps count from 0, so a count of 20 ends the caption at step 19. The test follows the
    // painting, so the last step is still drawn before showWin releases whoever polls it.
    if (sprite->getAFrameStep(captionAnimation) >= sprite->getAFrameCount(captionAnimation) - 1)
        showWin = false;
}

void ig_hud::updateScores()
{
    updateLeftScore();
    updateRightScore();
}

void ig_hud::updateLeftScore()
{
    // The working model is read anew on each call, and without one the row keeps its previous
    // text.
    matchmodel::MatchRule* rule = matchmodel::workingMRInstance;
    if (leftScoreText != nullptr && rule != nullptr)
        leftScoreText->m_text = localisedScore(rule->getScoreString(matchmodel::Side::HOME));
}

void ig_hud::updateRightScore()
{
    matchmodel::MatchRule* rule = matchmodel::workingMRInstance;
    if (rightScoreText != nullptr && rule != nullptr)
        rightScoreText->m_text = localisedScore(rule->getScoreString(matchmodel::Side::AWAY));
}

void ig_hud::SetCenterInfo(UTF16String main, UTF16String info)
{
    // An info text of a single unit is laid out as if it were absent, though it is still stored in
    // the widget below.
    const bool oneLine = info.size() < 2;
    if (centerInfoClip != nullptr)
    {
        if (centerInfoClip->m_frames.size() >= 2)
            centerInfoClip->m_frames[1] = {sheet::kVpad,
                                           oneLine ? kOneLineBoxFrame : kTwoLineBoxFrame};
        // With an empty info the title sits at offset 0. With "2 - 1", which is 5 units, the title
        // moves to -5 and the information line to -6. Every key gets the same place, so neither
        // line moves while the clip plays.
        const float titleY = oneLine ? 0.0f : -5.0f;
        const float infoY = oneLine ? -1.0f : -6.0f;
        forEachKey(centerInfoClip, 1,
                   [titleY](Anim2DKey& key)
                   {
                       key.X = 0.0f;
                       key.Y = titleY;
                   });
        forEachKey(centerInfoClip, 2,
                   [infoY](Anim2DKey& key)
                   {
                       key.X = 0.0f;
                       key.Y = infoY;
                   });
    }
    if (centerTitleText != nullptr)
        centerTitleText->m_text = std::move(main);
    if (centerInfoText != nullptr)
        centerInfoText->m_text = std::move(info);
}

void ig_hud::StartShowWin(bool win)
{
    showWin = true;
    winWon = win;
    const int language = Text::getInstance()->language;
    const bool doubles = matchmodel::MRConfigManager::getDefault().doublePlay;
    captionSprite = winCaptionSprite(language, doubles);
    // The animation depends on the sheet as well as the result, so the sheet has to be chosen
    // first.
    captionAnimation = winCaptionAnimation(captionSprite, win, Environment::GameMode);
    // Loading here is what lets drawWinCaption look the sheet up by its number in later frames.
    ASprite* sprite = ASpriteManager::getInstance().LoadASprite(captionSprite);
    if (sprite == nullptr)
    {
        // Waiting for a caption that can never be drawn held the match's end.
        if (!reportedMissingCaption)
            irr::os::Printer::log("The win caption's sprite does not load",
                                  std::to_string(captionSprite).c_str(), irr::ELL_ERROR);
        reportedMissingCaption = true;
        showWin = false;
        return;
    }
    // Without the rewind a caption that has already played would still stand at its last step, and
    // drawWinCaption would end it after one frame.
    sprite->resetAFrame(captionAnimation);
}

UTF16String ig_hud::toUString(const char* text)
{
    UTF16String result;
    // Null gives an empty text and anything past 20 characters is cut. The unsigned cast keeps a
    // byte such as 0xE9 at 0x00E9, where a signed char would be extended to 0xFFE9.
    for (int i = 0; text != nullptr && text[i] != '\0' && i < 20; ++i)
        result.push_back(static_cast<unsigned char>(text[i]));
    return result;
}

int winCaptionSprite(int language, bool doubles)
{
    // The table has six entries, 0 to 5; any other language falls back to the English sheet.
    if (language < 0 || language > 5)
        language = 0;
    if (language == 0 && doubles)
        return sheet::kResult2;
    return kCaptionSprites[language];
}

int winCaptionAnimation(int sprite, bool won, int gameMode)
{
    if (won)
        return kWinAnimation;
    // The doubles sheet speaks for a team and has no network loss caption.
    if (sprite == sheet::kResult2)
        return kLossAnimation;
    return gameMode == 1 ? kNetworkLossAnimation : kLossAnimation;
}

UTF16String getScoreInfo(matchmodel::MatchRule& rule)
{
    const matchmodel::Side& server = rule.getCurInitServerSide();
    // Each half is localised separately because localisedScore compares the whole string with
    // "ADV". Scores of "40" and "30" give "40 - 30", with the side from getCurInitServerSide
    // first.
    UTF16String text = localisedScore(rule.getScoreString(server));
    text += ig_hud::toUString(" - ");
    text += localisedScore(rule.getScoreString(matchmodel::getOtherSide(server)));
    return text;
}

UTF16String getSetPointInfo(matchmodel::MatchRule& rule)
{
    const matchmodel::Side& server = rule.getCurInitServerSide();
    return pairText(server.sets, matchmodel::getOtherSide(server).sets);
}

UTF16String getGamePointInfo(matchmodel::MatchRule& rule)
{
    const matchmodel::Side& server = rule.getCurInitServerSide();
    return pairText(server.games, matchmodel::getOtherSide(server).games);
}

UTF16String getSideDescStr(const matchmodel::Side& side)
{
    // The local side is recognised by its address, so callers must pass the model's own Side
    // object: a copy would be named as the other player.
    int text = textids::menu::kSideComputer;
    // In a network match each device names its own player's side "YOU".
    if (&side == &Environment::getLocalSide())
        text = textids::menu::kSideYou;
    else if (Environment::GameMode == 1)
        text = textids::menu::kSideOpponent;
    return Text::getInstance()->getText(kMenuTable, text);
}
