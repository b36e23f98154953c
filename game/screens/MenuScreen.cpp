/*
 * Builds, runs and takes down a menu screen. The root frame comes first, then widgets go into the
 * tables and the frame tree, and only then can buildAnimator fill the slot of the same index;
 * finishBuild and registerListener need the root. While the screen runs, the update helpers append
 * drawables to the frame's list and advance the shared animation player. leave sets m_quitting and
 * asks for the fade, and one of the exit checks, called by the screen, turns the ended fade into
 * m_exit, which cond_exit reports. teardown and the destructor both end in release.
 */
#include "MenuScreen.h"

#include "DesktopKeys.h"
#include "MenuBg_Render.h"
#include "ui/MenuClipEdit.h"
#include "ui/SheetIds.h"

#include "base/EventManager.h"
#include "base/GameLink.h"
#include "base/Json.h"
#include "base/JsonRecords.h"
#include "shell/Game.h"
#include "sound/SoundManager.h"
#include "ui/Button.h"
#include "ui/CAnimation2D.h"
#include "ui/DefaultDrawer.h"
#include "ui/Frame.h"
#include "ui/ISelfPainter.h"
#include "ui/Panel.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"

#include "irrTypes.h"

#include <algorithm>

static constexpr const char* kMainMenuLayout = "MainMenu.json";
static constexpr int kScreenWidth = 480;
static constexpr int kScreenHeight = 320;
// Has to match the length of MenuClipSet::clips, which buildAnimator indexes by state number.
static constexpr int kStates = 6;
static constexpr int kOkText = 1;
static constexpr int kBackText = 2;
static constexpr int kTitleAlign = 17;
// A label's channel in the menu clips, and its anchor: centred.
static constexpr int kLabelChannel = 1;
static constexpr int kOverlayChannel = 2;
// The information panel: the event's name in the small font, dark, above
// the middle; the scrolling line in the heading font, white, from x = 118 to
// -512 over 450 ticks.
static constexpr float kInfoNameY = -11.0f;
static constexpr float kInfoNameShade = 0.1f;
static constexpr int kInfoNameAnchor = 3;
static constexpr int kInfoLineAnchor = 10;
static constexpr float kInfoLineStartX = 118.0f;
static constexpr float kInfoLineEndX = -512.0f;
static constexpr float kInfoLineTicks = 450.0f;
static constexpr int kCentred = 3;

void playMenuSound(int sound)
{
    // The game once it runs: a screen never brings the application up.
    if (menuSoundObserver != nullptr && sound >= 0)
        menuSoundObserver(sound);
    SoundManager* manager = g_pGame != nullptr ? g_pGame->m_soundManager : nullptr;
    if (sound >= 0 && manager != nullptr)
        manager->playSound(sound, false, true);
}

static void appendDrawable(Renderable* drawable)
{
    // Without a list for this frame the drawable is skipped. The list stores a bare pointer, so
    // the drawable has to outlive the frame's drawing; the callers pass a member or a shared
    // object.
    if (std::vector<Renderable*>* renderables = frameRenderables())
        renderables->push_back(drawable);
}

// The three tables get the same length and keep it, so one range check against widgetCount()
// serves them all. The count must not be negative, as the cast would turn it into a huge size.
MenuScreen::MenuScreen(const char* name, int widgetCount)
    : State(name), m_widgets(static_cast<std::size_t>(widgetCount), nullptr),
      m_animators(static_cast<std::size_t>(widgetCount), nullptr),
      m_painters(static_cast<std::size_t>(widgetCount), nullptr)
{
}

MenuScreen::~MenuScreen()
{
    // release rather than teardown: the shared player may by now hold another screen's animators,
    // and those must stay in its list. After a teardown this finds null pointers and frees nothing
    // twice.
    release();
}

void MenuScreen::AddWidget(int index, ui::Widget* widget)
{
    if (index >= 0 && index < widgetCount())
        m_widgets[static_cast<std::size_t>(index)] = widget;
}

ui::Widget* MenuScreen::GetWidget(int index) const
{
    return index >= 0 && index < widgetCount() ? m_widgets[static_cast<std::size_t>(index)]
                                               : nullptr;
}

UIWidgetAnimator* MenuScreen::GetAnimator(int index) const
{
    return index >= 0 && index < widgetCount() ? m_animators[static_cast<std::size_t>(index)]
                                               : nullptr;
}

ISelfPainter* MenuScreen::GetPainter(int index) const
{
    return index >= 0 && index < widgetCount() ? m_painters[static_cast<std::size_t>(index)]
                                               : nullptr;
}

const ui::Widget* MenuScreen::backButton() const
{
    return GetWidget(m_backWidget);
}

const ui::Widget* MenuScreen::firstTakingTouches(std::initializer_list<int> indices) const
{
    // The order of the indices is the order of preference, so a dialog's button has to be listed
    // before the screen's own back button to win while both take touches. For the parent, only the
    // enabled flag one level up is tested here.
    for (const int index : indices)
    {
        const ui::Widget* widget = GetWidget(index);
        if (widget != nullptr && widget->IsVisible() && widget->m_enabled &&
            (widget->m_parent == nullptr || widget->m_parent->m_enabled))
            return widget;
    }
    return nullptr;
}

void MenuScreen::listDesktopKeys(platform::MenuKeys& keys) const
{
    // Passed on even while the screen is leaving; only the back key is withheld then.
    keys.escapeQuits = m_escapeQuits;
    if (!m_quitting)
        desktopkeys::addBack(keys, backButton());
}

void MenuScreen::setPainter(int index, ISelfPainter* painter)
{
    if (index < 0 || index >= widgetCount())
        return;
    // The table owns its painters, so the old one is freed before the slot is reused; passing null
    // just empties the slot. The painter passed must not be the one already stored.
    delete m_painters[static_cast<std::size_t>(index)];
    m_painters[static_cast<std::size_t>(index)] = painter;
}

void MenuScreen::readMainMenuLayout(int (&values)[3])
{
    // A short file used to stop the program; the reader logs its name and
    // the screen builds from zeros, which no menu screen gives a meaning.
    json::MAINMENU layout{};
    // Values 0 and 1 are reported when they are not zero; value 2 is handed over without a report,
    // for the calling screen to judge.
    if (Json(kMainMenuLayout).read(layout))
        for (const int unused : {0, 1})
            noteUnusedLayoutValue(kMainMenuLayout, unused, layout.values[unused]);
    std::copy(std::begin(layout.values), std::end(layout.values), std::begin(values));
}

void MenuScreen::noteUnusedLayoutValue(const char* fileName, int index, int value)
{
    // The bundle's layout files hold 0 where no screen reads: anything else
    // is a damaged file.
    if (value == 0)
        return;
    const std::string field = "layout value " + std::to_string(index);
    Json::noteUnexpected(fileName, field.c_str(), value, "which no screen uses; ignored");
}

// Unregister the listener before building a second root: unregisterListener removes whatever
// m_root points at by then, so the first frame would stay in the event list. The drawer is also
// tied to the frame it was made with, so finishBuild has to follow.
ui::Frame* MenuScreen::createRootFrame(int layoutValue, int x, int y)
{
    if (m_root != nullptr)
        m_root->drop();
    m_root = new ui::Frame(m_name, irr::core::position2d<irr::s32>(x, y),
                           irr::core::dimension2d<irr::s32>(kScreenWidth, kScreenHeight));
    m_root->m_layoutValue = layoutValue;
    return m_root;
}

ui::Button* MenuScreen::createButton(const char* name, int x, int y, int width, int height)
{
    auto* button = new ui::Button(name, irr::core::position2d<irr::s32>(x, y),
                                  irr::core::dimension2d<irr::s32>(width, height));
    button->m_imageUp = -1;
    button->m_imageDown = -1;
    button->m_bringToFront = true;
    button->m_passEvents = true;
    return button;
}

// With a null parent the root frame must already exist, as it is used without a test.
ui::Button* MenuScreen::placeButton(int index, const char* name, ui::Widget* parent,
                                    const MenuBox& box)
{
    ui::Button* button = createButton(name, box.x, box.y, box.width, box.height);
    AddWidget(index, button);
    (parent != nullptr ? parent : m_root)->addChild(button);
    return button;
}

UIWidgetAnimator* MenuScreen::initalizeButton(const char*, int index, int sprite, int frame1,
                                              int frame2, int frame3)
{
    return buildAnimator(menuclips::kButton, index, sprite, frame1, frame2, frame3);
}

UIWidgetAnimator* MenuScreen::initalizePanel(const char*, int index, int sprite, int frame1,
                                             int frame2, int frame3)
{
    return buildAnimator(menuclips::kPanel, index, sprite, frame1, frame2, frame3);
}

UIWidgetAnimator* MenuScreen::initalizeMenuButton(const char*, int index, int sprite, int frame1,
                                                  int frame2, int frame3, float startTime)
{
    // The address of the parameter is enough, since buildAnimator reads the value before it
    // returns and does not keep the pointer.
    return buildAnimator(menuclips::kMenuButton, index, sprite, frame1, frame2, frame3, &startTime);
}

ui::Panel* MenuScreen::addTitleBar(int index, ui::Widget* parent, const char* name)
{
    auto* title = new ui::Panel(name, {0, 0}, {kScreenWidth, 35});
    AddWidget(index, title);
    (parent != nullptr ? parent : m_root)->addChild(title);
    return title;
}

UIWidgetAnimator* MenuScreen::initalizeBackButton(int index, const MenuClipSet& clips)
{
    UIWidgetAnimator* animator = buildAnimator(clips, index, sheet::kMainMenuBg, 33, 34, 34);
    menuclip::addText(animator, font::kMidBlue, kBackText);
    return animator;
}

UIWidgetAnimator* MenuScreen::initalizeOkButton(int index)
{
    UIWidgetAnimator* animator = initalizeButton("", index, sheet::kMainMenuBg, 33, 34, 34);
    menuclip::addText(animator, font::kMidBlue, kOkText);
    return animator;
}

void MenuScreen::addInfoPanel(int panelIndex, int lineIndex, int sprite, int name, int line)
{
    auto* panel = new ui::Panel("Widget_InfoPanel", {113, 255}, {254, 50});
    AddWidget(panelIndex, panel);
    m_root->addChild(panel);
    // These numbers match the clip rectangle given to the panel below: 122 + 235 = 357 and 280 +
    // 18 = 298. Change them together.
    auto* text = new ui::Panel("Widget_InfoText", {122, 280}, {235, 18});
    AddWidget(lineIndex, text);
    panel->addChild(text);

    UIWidgetAnimator* plate = initalizePanel("", panelIndex, sprite, 14, 15, 15);
    menuclip::forEachClip(
        plate,
        [=](int, CAnimation2D& clip)
        {
            // The builder gives each clip frame entries 0 to 2, so -1 names none of them and the
            // overlay keeps no picture.
            if (Anim2DChanle* overlay = menuclip::childChannel(&clip, kOverlayChannel))
                for (auto& key : overlay->Keys)
                    key->AFrameIndex = -1;
            if (Anim2DChanle* label = menuclip::childChannel(&clip, kLabelChannel))
                for (auto& key : label->Keys)
                {
                    // Entry 0 is the event's name because the text list is replaced below, not
                    // appended to.
                    key->TextIndex = 0;
                    key->X = 0.0f;
                    key->Y = kInfoNameY;
                    key->ColorR = key->ColorG = key->ColorB = kInfoNameShade;
                }
            clip.SetChildChanleAnchor(kLabelChannel, kInfoNameAnchor);
            clip.m_texts = {{font::kSmallBlue, name}};
        });
    // The line runs inside the panel's lower band only.
    panel->m_clipRect = irr::core::rect<irr::s32>(122, 280, 357, 298);

    UIWidgetAnimator* marquee = initalizePanel("", lineIndex, -1, -1, -1, -1);
    menuclip::forEachClip(marquee,
                          [=](int state, CAnimation2D& clip)
                          {
                              // Only the Default clip scrolls the line; in the fade clips its keys
                              // lose their text, so the line is absent while the panel comes and
                              // goes.
                              const bool running = state == UIWidgetAnimator::Default;
                              if (Anim2DChanle* label =
                                      menuclip::childChannel(&clip, kLabelChannel))
                              {
                                  for (auto& key : label->Keys)
                                  {
                                      key->X = 0.0f;
                                      key->Y = 0.0f;
                                      key->ColorR = key->ColorG = key->ColorB = 1.0f;
                                      if (!running)
                                          key->TextIndex = -1;
                                  }
                                  clip.SetChildChanleAnchor(kLabelChannel, kInfoLineAnchor);
                                  // The scroll needs a start key and an end key; with fewer, the
                                  // line stays at x = 0. From 118 to -512 is 630 points in 450
                                  // ticks, on average 1.4 points a tick. The clip's time range is
                                  // set to the same 450 so that the end key falls on the clip's
                                  // end.
                                  if (running && label->Keys.size() >= 2)
                                  {
                                      clip.m_data->TimeRange = kInfoLineTicks;
                                      label->Keys[0]->KeyTime = 0.0f;
                                      label->Keys[0]->X = kInfoLineStartX;
                                      label->Keys[1]->KeyTime = kInfoLineTicks;
                                      label->Keys[1]->X = kInfoLineEndX;
                                  }
                              }
                              clip.m_texts = {{font::kMidBlue, line}};
                          });
}

UIWidgetAnimator* MenuScreen::initalizeTitleBar(int index, int text, float x, int frame)
{
    UIWidgetAnimator* animator =
        buildAnimator(menuclips::kPanel, index, sheet::kMainMenuBg, -1, frame, frame);
    menuclip::forEachClip(animator,
                          [=](int, CAnimation2D& clip)
                          {
                              clip.SetChildChanleLocation(kLabelChannel, x, 15.0f);
                              clip.SetChildChanleAnchor(kLabelChannel, kCentred);
                              if (text >= 0)
                                  clip.m_texts.emplace_back(font::kMidBlue, text);
                              // Has to come last: channels are addressed by position, and moving
                              // channel 1 of 0, 1, 2 gives 0, 2, 1. After that kLabelChannel would
                              // reach the picture, not the heading.
                              menuclip::moveChannelLast(clip, kLabelChannel);
                          });
    if (animator != nullptr)
        animator->m_align = kTitleAlign;
    return animator;
}

UIWidgetAnimator* MenuScreen::initalizeLabelledButton(const MenuClipSet& clips, int index,
                                                      int sprite, int frame1, int frame2,
                                                      int frame3, float startTime, int font,
                                                      int text)
{
    UIWidgetAnimator* animator =
        buildAnimator(clips, index, sprite, frame1, frame2, frame3, &startTime);
    menuclip::forEachClip(animator,
                          [=](int, CAnimation2D& clip)
                          {
                              showAtFullSize(clip);
                              if (Anim2DChanle* label =
                                      menuclip::childChannel(&clip, kLabelChannel))
                                  for (auto& key : label->Keys)
                                  {
                                      // The keys point at text entry 0, so the label appended
                                      // below is the one shown as long as the clip brought no
                                      // texts of its own.
                                      key->TextIndex = 0;
                                      key->ColorR = key->ColorG = key->ColorB = 1.0f;
                                  }
                              clip.SetChildChanleAnchor(kLabelChannel, kCentred);
                              if (text >= 0)
                                  clip.m_texts.emplace_back(font, text);
                              // The button's face is a later channel: the label goes over it.
                              menuclip::moveChannelLast(clip, kLabelChannel);
                          });
    return animator;
}

// Call it once for an animator: the key positions are shifted from where they are, not set, and
// the label leaves kLabelChannel at the end, so a second call would work on another channel.
void MenuScreen::addWideButtonLabel(UIWidgetAnimator* animator, int font, int text)
{
    constexpr int pressedFace = 20;
    constexpr float shiftX = -98.0f;
    constexpr float shiftY = 29.0f;
    constexpr int lowerLeft = 72;
    menuclip::forEachClip(animator,
                          [=](int state, CAnimation2D& clip)
                          {
                              // Only frame entry 0 of the Touch clip changes; the other states
                              // keep the face given to the builder.
                              if (state == UIWidgetAnimator::Touch && !clip.m_frames.empty())
                                  clip.m_frames[0].second = pressedFace;
                              clip.m_texts.emplace_back(font, text);
                              Anim2DChanle* label = menuclip::childChannel(&clip, kLabelChannel);
                              if (label == nullptr)
                                  return;
                              for (auto& key : label->Keys)
                              {
                                  // At scale 1 the label moves 98 left and 29 down; at scale 0.5
                                  // it moves 49 and 14.5, which keeps it at the same spot on the
                                  // shrunken face.
                                  key->X += key->ScaleX * shiftX;
                                  key->Y += key->ScaleY * shiftY;
                              }
                              label->AnchorFlags = lowerLeft;
                              // The bar is the clip's later channel: drawn before
                              // it, the label was hidden under it.
                              menuclip::moveChannelLast(clip, kLabelChannel);
                          });
}

void MenuScreen::showAtFullSize(CAnimation2D& clip)
{
    // The root's keys are reset as well as the children's, because a scale can sit on either
    // level. Positions and key times stay as the clip file gave them.
    for (auto& key : clip.m_data->RootChanle->Keys)
        key->ScaleX = key->ScaleY = 1.0f;
    for (auto& channel : clip.m_data->ChildChanles)
        for (auto& key : channel->Keys)
            key->ScaleX = key->ScaleY = 1.0f;
}

// Makes the animator the clip set asks for, stores it in the table and leaves it running in
// FadeIn. Returns null when the index is out of range or has no widget yet, so the widget must be
// added first; past that test the index is known to fit the animator table too.
UIWidgetAnimator* MenuScreen::buildAnimator(const MenuClipSet& clips, int index, int sprite,
                                            int frame1, int frame2, int frame3,
                                            const float* startTime)
{
    ui::Widget* widget = GetWidget(index);
    IRR_ASSERT(widget);
    if (widget == nullptr)
        return nullptr;
    UIWidgetAnimator* animator = clips.animator == MenuClipSet::Animator::Panel
                                     ? static_cast<UIWidgetAnimator*>(new UIPanelAnimator)
                                     : new UIButtonAnimator;
    // A reference into the table, so that the assignment below replaces the stored pointer itself.
    UIWidgetAnimator*& slot = m_animators[static_cast<std::size_t>(index)];
    if (slot != nullptr)
    {
        // The player's list holds bare pointers: an animator being replaced has to leave it before
        // it is deleted, or the next Update would follow a dead pointer.
        std::vector<UIAnimator*>& list = UIAnimationPlayer::GetInstance().m_animators;
        list.erase(std::remove(list.begin(), list.end(), slot), list.end());
        delete slot;
    }
    slot = animator;
    animator->Bind(widget);
    for (int state = 0; state < kStates; ++state)
    {
        // A state without a clip file stays unbound; kPanel, for one, binds just its first three
        // states.
        if (clips.clips[state] == nullptr)
            continue;
        animator->InitStateAnimation2D(state, clips.clips[state]);
        CAnimation2D* clip = animator->GetStateAnimation2D(state);
        clip->m_frames = {{sprite, frame1}, {sprite, frame2}, {sprite, frame3}};
    }
    // A start time needs a clip set that binds FadeIn, as the clip is used without a test.
    if (startTime != nullptr)
        animator->GetStateAnimation2D(UIWidgetAnimator::FadeIn)->m_time = *startTime;
    animator->ChangeState(UIWidgetAnimator::FadeIn);
    UIAnimationPlayer::GetInstance().m_animators.push_back(animator);
    return animator;
}

void MenuScreen::finishBuild()
{
    m_quitting = false;
    if (m_rootDrawer != nullptr)
        m_rootDrawer->drop();
    // The drawer is made from the current root, so this has to run after createRootFrame; without
    // a root there is no drawer.
    m_rootDrawer = m_root != nullptr ? new ui_drawer::DefaultDrawer(m_root) : nullptr;
}

void MenuScreen::registerListener()
{
    // The flag keeps the root in the event list at most once, however often a screen registers.
    if (m_root == nullptr || m_listening)
        return;
    EventManager::list_.push_back(m_root);
    m_listening = true;
}

void MenuScreen::unregisterListener()
{
    // The entry is found by the pointer's value, so this has to run while m_root still points at
    // the registered frame.
    if (m_listening)
        EventManager::list_.remove(m_root);
    m_listening = false;
}

bool MenuScreen::updateLoaderAndBackground(float dt)
{
    // While the loader runs the animation player is not updated here, so the FadeIn clips do not
    // play out unseen behind it.
    if (!m_loader.update(dt))
    {
        appendDrawable(&m_loader);
        return false;
    }
    updateBackground();
    return true;
}

void MenuScreen::updateBackground()
{
    appendDrawable(MenuBg_Render::getInstance());
    updateAnimationPlayer();
}

void MenuScreen::updateAnimationPlayer()
{
    UIAnimationPlayer& player = UIAnimationPlayer::GetInstance();
    appendDrawable(&player);
    player.Update();
}

static bool fadedOut(const UIWidgetAnimator& animator)
{
    const CAnimation2D* fadeOut = animator.GetStateAnimation2D(UIWidgetAnimator::FadeOut);
    // An animator that was asked to fade but is still finishing its current clip is in another
    // state and counts as not faded. One without a FadeOut clip never counts as faded, which is
    // why checkFadingExit leaves such animators out.
    return animator.m_state == UIWidgetAnimator::FadeOut && fadeOut != nullptr &&
           fadeOut->IsAnimEnd();
}

void MenuScreen::checkExit()
{
    if (!m_quitting)
        return;
    // Use this check only where every animator has a FadeOut clip, since a single one without it
    // holds the screen open. With no animators at all, the first check after leave already exits.
    for (UIWidgetAnimator* animator : m_animators)
        if (animator != nullptr && !fadedOut(*animator))
            return;
    m_exit = true;
}

void MenuScreen::checkShownExit()
{
    if (!m_quitting)
        return;
    // Goes by index because it needs the widget and the animator of the same slot; a slot lacking
    // either is not waited for.
    for (int index = 0; index < widgetCount(); ++index)
    {
        const ui::Widget* widget = GetWidget(index);
        const UIWidgetAnimator* animator = GetAnimator(index);
        if (widget != nullptr && animator != nullptr && widget->IsVisible() && !fadedOut(*animator))
            return;
    }
    m_exit = true;
}

void MenuScreen::checkFadingExit()
{
    if (!m_quitting)
        return;
    for (const UIWidgetAnimator* animator : m_animators)
        if (animator != nullptr &&
            animator->GetStateAnimation2D(UIWidgetAnimator::FadeOut) != nullptr &&
            !fadedOut(*animator))
            return;
    m_exit = true;
}

// Takes over the caller's reference to next on every path: it is pushed to the owner, or dropped
// when the screen is already quitting or has no owner. So a second tap during the fade may create
// its next screen and pass it in, and must not touch it after a false result. A null next only
// starts the fade.
bool MenuScreen::leave(State* next, int sound)
{
    if (m_quitting)
    {
        if (next != nullptr)
            next->drop();
        return false;
    }
    playMenuSound(sound);
    if (next != nullptr && m_owner != nullptr)
        m_owner->push(next, false);
    else if (next != nullptr)
        next->drop();
    m_quitting = true;
    requestFadeOut();
    return true;
}

void MenuScreen::requestFadeOut()
{
    for (UIWidgetAnimator* animator : m_animators)
        if (animator != nullptr)
            animator->RequestChangeStateOnAnimationEnd(UIWidgetAnimator::FadeOut);
}

void MenuScreen::teardown()
{
    // Empties the list of every screen's animators, but frees none of them; release then deletes
    // the ones in this screen's table.
    UIAnimationPlayer::GetInstance().m_animators.clear();
    release();
}

void MenuScreen::release()
{
    // Comes first because it needs m_root, which is dropped and cleared below.
    unregisterListener();
    if (m_rootDrawer != nullptr)
        m_rootDrawer->drop();
    m_rootDrawer = nullptr;
    if (m_root != nullptr)
        m_root->drop();
    m_root = nullptr;
    UIAnimationPlayer& player = UIAnimationPlayer::GetInstance();
    for (UIWidgetAnimator*& animator : m_animators)
    {
        if (animator == nullptr)
            continue;
        player.m_animators.erase(
            std::remove(player.m_animators.begin(), player.m_animators.end(), animator),
            player.m_animators.end());
        // The player keeps this second pointer apart from its list, so it has to be cleared too
        // before the animator is deleted.
        if (player.m_toFront == animator)
            player.m_toFront = nullptr;
        delete animator;
        // Cleared slots keep the tables at full length for a later build and let release run again
        // without a double delete.
        animator = nullptr;
    }
    for (ISelfPainter*& painter : m_painters)
    {
        delete painter;
        painter = nullptr;
    }
    // The table does not own the widgets; once the root is dropped its pointers may be stale, so
    // they are only forgotten.
    std::fill(m_widgets.begin(), m_widgets.end(), nullptr);
}
