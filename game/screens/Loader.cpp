/*
 * Runs queued load steps one per update while render draws the waiting screen. initialize picks
 * the hint, loads what render needs and sets the clock past the minimum time; queuing a step sets
 * it back to zero. A screen should therefore call initialize first, then append its steps, then
 * call update until it returns true. The queue owns its steps, and each is deleted after it runs
 * or with the loader.
 */
#include "Loader.h"

#include "base/GameLink.h"
#include "screens/hint.h"
#include "sound/SoundManager.h"
#include "ui/ASprite.h"
#include "ui/ASpriteFont.h"
#include "ui/ASpriteFontManager.h"
#include "ui/ASpriteManager.h"
#include "ui/SheetIds.h"
#include "ui/Text.h"

#include <string>
#include <vector>

// Loading lasts at least this long after the last step was appended.
static constexpr float kMinimumTime = 5.0f;
// Above the minimum: a loader given no step is done at its first update.
static constexpr float kInitialTime = 6.0f;

static constexpr const char* kTextTable = "STR_Menu_FULL";
static constexpr int kCaptionText = 9;
static constexpr int kWhite = static_cast<int>(0xFFFFFFFFu);
static constexpr int kShadowGrey = static_cast<int>(0xFF555555u);
static constexpr int kCentred = 3;
static constexpr int kCentredTop = 17;
static constexpr int kHintLineWidth = 440;

Loader::~Loader()
{
    for (LoadStep* step : m_steps)
        delete step;
}

void Loader::queue(LoadStep* step)
{
    // Steps run in the order they were queued, so one that depends on another must be appended
    // after it.
    m_steps.push_back(step);
    m_elapsedTime = 0.0f;
}

void Loader::append(const char* name, bool (*function)(void*), void* argument)
{
    queue(new LoadStepWithoutObject<bool (*)(void*)>(name, function, argument));
}

bool Loader::update(float dt)
{
    m_elapsedTime += dt;
    // With three steps and updates of 0.5 s, the steps run at 0.5, 1.0 and 1.5. At 5.0 the answer
    // is still false, as the time must exceed the minimum, and at 5.5 it is true.
    if (m_steps.empty())
        return m_elapsedTime > kMinimumTime;
    LoadStep* step = m_steps.front();
    // Taken off the queue before it runs, so pendingSteps and stepNames, if called from inside the
    // step, count only what is still to come.
    m_steps.pop_front();
    step->doLoad();
    delete step;
    return false;
}

void Loader::initialize()
{
    g_bIsStartPlayingApplaus = false;
    if (std::vector<Renderable*>* renderables = frameRenderables())
        renderables->clear();
    hint::getLoadingHint(m_hintTextId, m_hintTitleId, m_hintPictureFrame);
    ASpriteManager::getInstance().LoadASprite(sheet::kMainMenuBg);
    ASpriteManager::getInstance().LoadASprite(sheet::kUnusedSheet);
    ASpriteFontManager::getInstance().LoadASpriteFont(font::kMidBlue, 0);
    // Called after append, this would cancel the minimum time: loading would end on the first
    // update that finds the queue empty.
    m_elapsedTime = kInitialTime;
}

std::vector<std::string> Loader::stepNames() const
{
    std::vector<std::string> names;
    names.reserve(m_steps.size());
    for (const LoadStep* step : m_steps)
        names.push_back(step->getName());
    return names;
}

bool Loader::hasHint() const
{
    // All three parts are needed; if one is -1, render falls back to the plain caption.
    return m_hintTextId >= 0 && m_hintTitleId >= 0 && m_hintPictureFrame >= 0;
}

// Grey one pixel down and right, then white: a drop shadow.
static void drawShadowed(ASpriteFont& font, const UTF16String& text, int x, int y, int flags)
{
    const auto length = static_cast<unsigned>(text.size());
    font.DrawString(text, length, x, y, 0.0f, 1.0f, 1.0f, kShadowGrey, flags);
    // The white copy goes last so that it covers the grey one. It sits up and left of the given
    // point: for 240, 182 it is drawn at 239, 181.
    font.DrawString(text, length, x - 1, y - 1, 0.0f, 1.0f, 1.0f, kWhite, flags);
}

static void playWaitingAnimation(ASprite& background, int y)
{
    background.PaintLoopAFrame(1, 0, 240, y, 0.0f, 1.0f, 1.0f, kWhite, true, 0);
    background.PaintLoopAFrame(2, 0, 240, y, 0.0f, 1.0f, 1.0f, kWhite, true, 0);
}

void Loader::render(irr::video::IVideoDriver*)
{
    ASprite* background = ASpriteManager::getInstance()[sheet::kMainMenuBg];
    ASpriteFont* font = ASpriteFontManager::getInstance()[font::kMidBlue];
    // The font's sprite keeps the matrix of whoever wrote with it last. The positions below are
    // screen points, so it is reset first.
    if (font != nullptr && font->getSprite() != nullptr)
        font->getSprite()->m_localMatrix.makeIdentity();
    // Without its font the loading screen has nothing to write with.
    if (background == nullptr || font == nullptr)
        return;
    ASprite* help = ASpriteManager::getInstance().LoadASprite(sheet::kHelp);
    const Text& text = *Text::getInstance();
    const UTF16String& caption = text.getText(kTextTable, kCaptionText);

    background->PaintFrame(1, 240, 160, 0.0f, 1.0f, 1.0f, kWhite, 0);
    if (!hasHint())
    {
        playWaitingAnimation(*background, 134);
        drawShadowed(*font, caption, 240, 182, kCentred);
        return;
    }
    // Without the help sheet the hint is still shown, only without its picture.
    if (help != nullptr)
        help->PaintFrame_ScreenSpace(m_hintPictureFrame, 240, 130, kWhite, 0);
    playWaitingAnimation(*background, 280);
    const UTF16String& hintText = text.getText(kTextTable, m_hintTextId);
    const UTF16String& hintTitle = text.getText(kTextTable, m_hintTitleId);
    // The font is shared, so its wrap width is put back after the hint. The branch without a hint
    // returns before the width is changed.
    const int previousLimit = font->m_wrapWidth;
    font->m_wrapWidth = kHintLineWidth;
    drawShadowed(*font, hintTitle, 240, 63, kCentred);
    drawShadowed(*font, hintText, 240, 185, kCentredTop);
    font->m_wrapWidth = previousLimit;
}
