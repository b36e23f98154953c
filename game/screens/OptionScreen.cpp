/*
 * Runs the selectors, volume slides and scroll list of an options screen from the tables given to
 * the constructor. Building has an order: readSettings fills the current choices before addValue
 * looks up their texts, bindScroll registers the panel before buildScrollAnimator fetches it by
 * index, and addSlidePainter comes before addSlideBar, which fetches that painter. After that
 * events drive the screen: an arrow tap or a slide release updates the tables and then calls
 * OnChangeSelector or OnChangeSlider.
 */
#include "OptionScreen.h"

#include "OptionRows.h"
#include "ui/MenuClipEdit.h"
#include "ui/SheetIds.h"

#include "match/Environment.h"
#include "ui/Anim2DData.h"
#include "ui/CAnimation2D.h"
#include "ui/Slide.h"
#include "ui/SlidePainters.h"
#include "ui/UIAnimator.h"
#include "ui/VScrollPanel.h"

#include "irrTypes.h"

#include <cstdio>
#include <memory>

// Text alignment: 3 centred, 10 left-aligned and centred vertically.
static constexpr int kCentred = 3;
static constexpr int kLeftAligned = 10;
// Texts are appended to a clip in the order they are added, so the caption has to be the first
// text its clip receives for this index to match.
static constexpr int kCaptionEntry = 0;

// The setting behind each selector, in the order of the screens' tables.
static irr::s32* const kSettings[] = {&Environment::GameHardEsayType, &Environment::ServUnitType,
                                      &Environment::ControlType, &Environment::HandType,
                                      &Environment::ReorientationType};

OptionScreen::OptionScreen(const char* name, int widgetCount, const Tables& tables)
    : MenuScreen(name, widgetCount), m_tables(tables)
{
}

void OptionScreen::readSettings()
{
    for (int n = 0; n < m_tables.selectors; ++n)
    {
        const int value = *kSettings[n];
        // A setting outside the selector's range is shown as choice 0, because the choice later
        // indexes the text table. With three choices, 2 stays 2 while -1 and 3 become 0. The
        // setting itself is not changed here.
        m_tables.choice[n] = value < 0 || value >= m_tables.choiceCount[n] ? 0 : value;
    }
    // Slide 0 is the effects and slide 1 the music, the same numbering storeVolume uses.
    m_tables.slideValue[0] = Environment::SoundVolume;
    m_tables.slideValue[1] = Environment::MusicVolume;
}

void OptionScreen::bindScroll(ui::VScrollPanel* panel, ui::VScroll* bar)
{
    AddWidget(m_tables.scrollWidget, panel);
    AddWidget(m_tables.barWidget, bar);
    // Both widgets report to the same handler, during a move and at its release. The widget index
    // passed as the last argument comes back as handlerId and tells onscroll which of the two
    // moved.
    for (const int type : {kEventMove, kEventDragRelease})
    {
        panel->make_event(type, *this, &OptionScreen::onscroll, m_tables.scrollWidget);
        bar->make_event(type, *this, &OptionScreen::onscroll, m_tables.barWidget);
    }
}

// The animator sits in the scroll panel's slot and is bound to the panel, yet what its clips draw
// is the bar's painter. Each pair in clips gives a state and the clip file to load for it.
VScrollPainter* OptionScreen::buildScrollAnimator(ui::VScroll* bar, const ScrollBarLook& look,
                                                  const std::pair<int, const char*>* clips,
                                                  int clipCount, float x, float y)
{
    auto* painter = new VScrollPainter(bar);
    painter->m_thumbLength = look.thumbLength;
    painter->m_trackLength = look.trackLength;
    painter->m_margin = 1;
    painter->m_sprite = look.sprite;
    painter->m_trackFrame = look.trackFrame;
    painter->m_thumbFrame = look.thumbFrame;
    setPainter(m_tables.barWidget, painter);

    auto* animator = new UIPanelAnimator;
    m_animators[static_cast<std::size_t>(m_tables.scrollWidget)] = animator;
    animator->Bind(GetWidget(m_tables.scrollWidget));
    for (int n = 0; n < clipCount; ++n)
    {
        animator->InitStateAnimation2D(clips[n].first, clips[n].second);
        CAnimation2D& clip = *animator->GetStateAnimation2D(clips[n].first);
        clip.m_frames.clear();
        clip.m_texts.clear();
        if (Anim2DChanle* channel = menuclip::childChannel(&clip, 0))
            for (auto& key : channel->Keys)
            {
                // Painter index 0 refers to the one-element painter list set below. The clip's own
                // frames and texts were cleared above, and every key gets the same position, so
                // the bar does not move during the clip.
                key->ISelfPainterIndex = 0;
                key->X = x;
                key->Y = y;
            }
        clip.m_painters = {painter};
    }
    animator->ChangeState(UIWidgetAnimator::FadeIn);
    return painter;
}

// The painter is stored at slideWidget + slider, so the slides need consecutive widget indices.
// The slider number is also the handlerId, by which _valueChanged finds the slide again. Just the
// release is bound here, so dragging does not call it until the finger lifts.
void OptionScreen::addSlidePainter(int slider, ui::AdjustableSlide* slide, const SlideLook& look)
{
    auto* painter = new AdjustableSlidePainter(slide);
    painter->m_sprite = look.sprite;
    painter->m_barFrameActive = look.barActive;
    painter->m_barFrameInactive = look.barInactive;
    painter->m_knobFrameActive = look.knobActive;
    painter->m_knobFrameInactive = look.knobInactive;
    painter->m_activeWhileTouched = look.activeWhileTouched;
    setPainter(m_tables.slideWidget + slider, painter);
    slide->make_event(kEventDragRelease, *this, &OptionScreen::_valueChanged, slider);
}

void OptionScreen::addArrows(ui::Widget* row, int selector, int leftIndex, int rightIndex,
                             const ArrowLayout& layout)
{
    // The longest name, "Widget_Right_" with ten digits, has 23 characters and fits with its
    // terminator.
    char name[24];
    for (int side = 0; side < 2; ++side)
    {
        const int index = side == 0 ? leftIndex : rightIndex;
        std::snprintf(name, sizeof(name), side == 0 ? "Widget_Left_%d" : "Widget_Right_%d",
                      selector);
        ui::Button* arrow = createButton(name, side == 0 ? layout.leftX : layout.rightX, layout.y,
                                         layout.width, layout.height);
        row->addChild(arrow);
        AddWidget(index, arrow);
        // Both arrows carry the selector as their handler number; the direction comes from which
        // of the two handlers is bound.
        bindTap(arrow, *this, side == 0 ? &OptionScreen::_m_left : &OptionScreen::_m_right,
                selector);
        const int frame = side == 0 ? layout.leftFrame : layout.rightFrame;
        buildAnimator(menuclips::kOptionButton, index, layout.sprite, -1, frame, frame);
    }
}

// Takes ownership of the animator whatever the result: it is deleted when the row is missing, so
// the caller must not touch it after false.
bool OptionScreen::placeRowAnimator(int index, UIWidgetAnimator* animator)
{
    ui::Widget* row = GetWidget(index);
    IRR_ASSERT(row);
    if (row == nullptr)
    {
        delete animator;
        return false;
    }
    UIWidgetAnimator*& slot = m_animators[static_cast<std::size_t>(index)];
    // The row's previous animator is replaced. Deleting null does nothing, so an empty slot needs
    // no test.
    delete slot;
    slot = animator;
    animator->Bind(row);
    return true;
}

void OptionScreen::addCaption(CAnimation2D& clip, int pattern, int at, float x, float y, int font,
                              int text, const float* colour)
{
    // The copy is taken before anything is inserted, so pattern counts the channels as they stand
    // on entry.
    std::unique_ptr<Anim2DChanle> caption = menuclip::blankCopy(clip, pattern);
    caption->AnchorFlags = kLeftAligned;
    for (auto& key : caption->Keys)
    {
        key->TextIndex = kCaptionEntry;
        key->X = x;
        key->Y = y;
        // Without a colour the keys keep the one they have from the copy.
        if (colour != nullptr)
        {
            key->ColorR = colour[0];
            key->ColorG = colour[1];
            key->ColorB = colour[2];
        }
    }
    menuclip::insertChannel(clip, at, std::move(caption));
    clip.m_texts.emplace_back(font, text);
}

void OptionScreen::addValue(CAnimation2D& clip, int state, int pattern, int at, int selector,
                            float x, const float (&colour)[3])
{
    std::unique_ptr<Anim2DChanle> value = menuclip::blankCopy(clip, pattern);
    value->AnchorFlags = kCentred;
    for (auto& key : value->Keys)
    {
        key->TextIndex = kValueEntry;
        key->X = x;
        key->Y = 0.0f;
        key->ScaleX = key->ScaleY = 1.0f;
        key->ColorR = colour[0];
        key->ColorG = colour[1];
        key->ColorB = colour[2];
    }
    // The Change clip plays once, since looping would repeat the pulse. The scale was set to 1
    // above, so the pulse peaks at exactly 1.05.
    if (state == UIWidgetAnimator::Change)
    {
        // The new value pops to 105 % and back within a fifth of a second.
        clip.m_data->IsLoop = false;
        optionrows::addPulse(*value);
    }
    menuclip::insertChannel(clip, at, std::move(value));
    // This is the text of the choice at build time; stepSelector later overwrites the same entry
    // in all of the row's clips.
    clip.m_texts.emplace_back(font::kMidBlue,
                              m_tables.choiceText[selector][m_tables.choice[selector]]);
}

void OptionScreen::addSlideBar(CAnimation2D& clip, int pattern, int at, int slider, float x,
                               float y)
{
    std::unique_ptr<Anim2DChanle> bar = menuclip::blankCopy(clip, pattern);
    bar->AnchorFlags = kCentred;
    for (auto& key : bar->Keys)
    {
        // The bar uses painter 0 while the painter is appended below, so the clip's painter list
        // must be empty on entry and a clip can hold one slide bar.
        key->ISelfPainterIndex = 0;
        key->ColorR = key->ColorG = key->ColorB = 1.0f;
        key->ScaleX = key->ScaleY = 1.0f;
        key->X = x;
        key->Y = y;
    }
    menuclip::insertChannel(clip, at, std::move(bar));
    clip.m_painters.push_back(GetPainter(m_tables.slideWidget + slider));
}

void OptionScreen::fadeOutAll()
{
    m_quitting = true;
    for (UIWidgetAnimator* animator : m_animators)
        if (animator != nullptr)
            animator->ChangeState(UIWidgetAnimator::FadeOut);
}

void OptionScreen::stepSelector(int selector, int direction)
{
    if (selector < 0 || selector >= m_tables.selectors)
        return;
    int& value = m_tables.choice[selector];
    // The choice wraps at both ends: with three choices, right from 2 gives (2 + 3 + 1) % 3 = 0
    // and left from 0 gives 2.
    value = optionrows::stepped(value, m_tables.choiceCount[selector], direction);
    UIWidgetAnimator* row = GetAnimator(m_tables.choiceRow[selector]);
    // The text is replaced before the Change clip starts, so the pulse already shows the new
    // value. OnChangeSelector also runs after the table is updated and can read the new choice
    // there.
    optionrows::setText(row, kValueEntry, font::kMidBlue, m_tables.choiceText[selector][value]);
    OnChangeSelector(selector);
    if (row != nullptr)
        row->ChangeState(UIWidgetAnimator::Change);
}

bool OptionScreen::_m_left(const Event& event)
{
    stepSelector(event.handlerId, -1);
    return true;
}

bool OptionScreen::_m_right(const Event& event)
{
    stepSelector(event.handlerId, 1);
    return true;
}

bool OptionScreen::_valueChanged(const Event& event)
{
    const int k = event.handlerId;
    // An unknown slider number changes nothing, but the event still counts as handled.
    if (k < 0 || k >= m_tables.sliders)
        return true;
    if (const auto* slide =
            static_cast<const ui::AdjustableSlide*>(GetWidget(m_tables.slideWidget + k)))
        m_tables.slideValue[k] = slide->GetValue();
    // Called even when the slide widget is missing, in which case the table still holds the
    // earlier value.
    OnChangeSlider(k);
    return true;
}

bool OptionScreen::onscroll(const Event& event)
{
    // The casts rely on bindScroll having registered these two types at these indices.
    auto* panel = static_cast<ui::VScrollPanel*>(GetWidget(m_tables.scrollWidget));
    auto* bar = static_cast<ui::VScroll*>(GetWidget(m_tables.barWidget));
    if (panel != nullptr && bar != nullptr)
        optionrows::syncScroll(*panel, *bar, event.handlerId == m_tables.barWidget);
    return true;
}
