/*
 * Builds the closing screen of the tour: a full-size panel with an endlessly looping cup, a
 * shadowed caption, a title bar and an OK button. Taking focus builds the widgets and then
 * registers the listener; the panel's three clips are loaded, edited in memory and only then
 * started with FadeIn. Each update looks for an exit only after the loader and background step
 * reports that it is done. The OK button leaves to a new worldtour, and losing focus tears the
 * screen down.
 */
#include "world_tour_finish.h"

#include "ui/MenuClipEdit.h"
#include "ui/SheetIds.h"
#include "worldtour.h"

#include "ui/ASpriteManager.h"
#include "ui/Anim2DData.h"
#include "ui/CAnimation2D.h"
#include "ui/Painters.h"
#include "ui/Panel.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"

static constexpr int kBackgroundFrame = 1;
// The cup of the tour's last event.
static constexpr int kCupAnimation = 4;
static constexpr int kCaptionText = 246;
static constexpr int kTitleText = 36;
static constexpr int kCaptionChannel = 2;
// The FadeIn clip's whole panel is in after this many ticks.
static constexpr float kFadeInTicks = 6.0f;

world_tour_finish::world_tour_finish() : MenuScreen("world_tour_finish", Widget_count) {}

void world_tour_finish::focus()
{
    initializeUI();
    registerListener();
}

bool world_tour_finish::ReLoadSprite(void*)
{
    for (int sprite : {sheet::kInterface1, sheet::kInterface2, sheet::kSelection1,
                       sheet::kSelection2, sheet::kSelection4})
        ASpriteManager::getInstance().LoadASprite(sprite);
    return true;
}

void world_tour_finish::initializeUI()
{
    m_loader.initialize();
    // One sheet stands for all five: if kSelection4 is already there, no load step is queued,
    // otherwise ReLoadSprite loads the whole set.
    if (ASpriteManager::getInstance()[sheet::kSelection4] == nullptr)
        m_loader.append("ReLoadSprite", this, &world_tour_finish::ReLoadSprite, nullptr);

    int layout[3] = {};
    readMainMenuLayout(layout);
    ui::Frame* root = createRootFrame(layout[2]);
    addTitleBar(Widget_title);
    auto* info = new ui::Panel("Widget_info", {0, 0}, {480, 320});
    AddWidget(Widget_info, info);
    root->addChild(info);

    auto* cup = new AnimPainter;
    cup->m_sprite = sheet::kSelection4;
    cup->m_anim = kCupAnimation;
    cup->m_loops = 1;
    cup->m_loopForever = true;
    setPainter(Widget_info, cup);

    auto* animator = new UIPanelAnimator;
    m_animators[Widget_info] = animator;
    animator->Bind(info);
    animator->InitStateAnimation2D(UIWidgetAnimator::FadeIn, "A2D_Finish_FadeIn.json");
    animator->InitStateAnimation2D(UIWidgetAnimator::Default, "A2D_Finish_Default.json");
    animator->InitStateAnimation2D(UIWidgetAnimator::FadeOut, "A2D_Finish_FadeOut.json");
    // The lambda appends a channel to a clip's data, so a second pass over the same clips would
    // add another caption copy.
    menuclip::forEachClip(
        animator,
        [&](int state, CAnimation2D& clip)
        {
            auto& root = clip.m_data->RootChanle;
            // Only FadeIn is retimed, and only if its root channel has a second key to move.
            if (state == UIWidgetAnimator::FadeIn && root != nullptr && root->Keys.size() >= 2)
                root->Keys[1]->KeyTime = kFadeInTicks;
            // The caption's copy is drawn over it one point up and left;
            // the caption itself, at half brightness, is its shadow.
            if (Anim2DChanle* caption = menuclip::childChannel(&clip, kCaptionChannel))
            {
                // The clone is taken before the original is darkened, so it keeps the caption's
                // own colours. All its keys take the first key's place less one: with a first key
                // at (100, 60) the copy stays at (99, 59), even where later caption keys differ.
                std::unique_ptr<Anim2DChanle> copy(caption->Clone());
                if (!caption->Keys.empty())
                {
                    const float x = caption->Keys.front()->X - 1.0f;
                    const float y = caption->Keys.front()->Y - 1.0f;
                    for (auto& key : copy->Keys)
                    {
                        key->X = x;
                        key->Y = y;
                    }
                }
                for (auto& key : caption->Keys)
                    key->ColorR = key->ColorG = key->ColorB = 0.5f;
                clip.m_data->ChildChanles.push_back(std::move(copy));
            }
            clip.m_frames = {{sheet::kKeyboard, kBackgroundFrame}};
            // The widget and its clips share this one cup painter instead of each having its own.
            clip.m_painters = {cup};
            clip.m_texts = {{font::kMidBlue, kCaptionText}};
        });
    animator->ChangeState(UIWidgetAnimator::FadeIn);
    UIAnimationPlayer::GetInstance().m_animators.push_back(animator);

    addOkButton(Widget_ok, *this, &world_tour_finish::_m_quit2);
    initalizeOkButton(Widget_ok);
    initalizeTitleBar(Widget_title, kTitleText);
    finishBuild();
}

void world_tour_finish::update(float dt)
{
    if (!updateLoaderAndBackground(dt))
        return;
    checkExit();
}

void world_tour_finish::lose_focus()
{
    teardown();
}

bool world_tour_finish::_m_quit2(const Event&)
{
    // A further tap while the screen is already leaving is consumed without making another
    // worldtour.
    if (m_quitting)
        return true;
    leave(new worldtour(), kSoundBack);
    return true;
}
