/*
 * Rolls one long text up the screen in a loop. focus builds the widgets and the text, and each
 * update after loading calls UpdateText, which moves m_textY and has placeText write the position
 * into the clips of the text's animator. _m_scroll and _m_drop just set the drag state, which
 * UpdateText reads on the next frame. _m_quit starts the back button's fade-out and pushes a
 * helpmenu; update sets m_exit once that fade has ended.
 */
#include "about.h"

#include "helpmenu.h"
#include "ui/MenuClipEdit.h"
#include "ui/SheetIds.h"

#include "base/ShellGlobals.h"
#include "base/StateMachine.h"
#include "base/utils.h"
#include "match/Environment.h"
#include "ui/Anim2DData.h"
#include "ui/CAnimation2D.h"
#include "ui/DynamicText.h"
#include "ui/Painters.h"
#include "ui/Text.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

static constexpr int kTextChannel = 0;
static constexpr int kTextAnchor = 17;
static constexpr int kTitleText = 233;
static constexpr int kCreditsText = 516;
static constexpr int kTextPainter = 3;
static constexpr int kDragDivisor = 4;
static constexpr int kVersionUnits = 50;
static constexpr int kCreditsPlate = 41;

static constexpr MenuClipSet kCreditsClips = {MenuClipSet::Animator::Button,
                                              {"A2D_AboutFadeIn.json", "A2D_AboutFadeOut.json",
                                               "A2D_AboutDefault.json", "A2D_AboutTouch.json",
                                               "A2D_AboutTouchIn.json", "A2D_AboutTouchOut.json"}};

using menuclip::childChannel;
using menuclip::forEachClip;

about::about() : MenuScreen("about", Widget_count) {}

void about::focus()
{
    initializeUI();
    Environment::GameState = 0;
    registerListener();
}

UTF16String about::creditsText(const UTF16String& text, const char* version)
{
    const std::string_view mark = kVersionMark;
    const UTF16String wideMark(mark.begin(), mark.end());
    const std::size_t at = text.find(wideMark);
    // Without the placeholder nothing is replaced: the text shows as it stands.
    if (at == UTF16String::npos)
        return text;
    // A null version becomes an empty text, so the mark simply disappears; a long one is cut to 63
    // characters by the buffer.
    char formatted[64];
    std::snprintf(formatted, sizeof formatted, "%s", version != nullptr ? version : "");
    unsigned short wide[kVersionUnits];
    convertStrToUstring(wide, reinterpret_cast<const unsigned char*>(formatted), kVersionUnits);
    UTF16String result = text;
    result.replace(at, wideMark.size(), wide, static_cast<std::size_t>(UTF16_strlen(wide)));
    return result;
}

void about::initializeUI()
{
    m_loader.initialize();
    // kStartY serves for x as well: 240 is also the middle of the 480 wide area.
    m_textX = kStartY;
    m_textY = kStartY;
    int layout[3] = {};
    readMainMenuLayout(layout);
    ui::Frame* root = createRootFrame(layout[2]);
    addTitleBar(Widget_Title, root, "Widget_Title");
    addBackButton(Widget_Back, *this, &about::_m_quit, "Widget_Back");
    ui::Button* area = createButton("Widget_About_Bg", 0, 0, 480, 320);
    // The text rolls up under the title bar, not over it.
    area->m_clipRect = irr::core::rect<irr::s32>(0, 40, 480, 320);
    area->make_event(kEventMove, *this, &about::_m_scroll, 0);
    area->make_event(kEventDragRelease, *this, &about::_m_drop, 0);
    AddWidget(Widget_About_Bg, area);
    root->addChild(area);

    // The credits roll over the backdrop's dark stands and its light court:
    // on a dark plate of their own, under the back button, the pale words
    // read on both.
    initalizeButton("", Widget_About_Bg, sheet::kMainMenuBg, kCreditsPlate, -1, -1);
    initalizeBackButton(Widget_Back);
    initalizeTitleBar(Widget_Title, kTitleText, 135.0f, 31);

    auto* text = new ui::DynamicText("Widget_About_Text", {0, 0});
    AddWidget(Widget_About_Text, text);
    area->addChild(text);
    auto* painter = new DynamicTextPainter;
    painter->m_widget = text;
    painter->m_font = font::kMidBlue;
    setPainter(kTextPainter, painter);

    UIWidgetAnimator* animator = buildAnimator(kCreditsClips, Widget_About_Text, -1, -1, -1, -1);
    forEachClip(animator,
                [painter](int, CAnimation2D& clip)
                {
                    // With its frames cleared the clip shows the credits through the painter,
                    // which draws the text widget filled further down.
                    clip.m_frames.clear();
                    clip.m_painters.push_back(painter);
                    clip.SetChildChanleAnchor(kTextChannel, kTextAnchor);
                });
    // placeText looks the animator up by its widget, so it has to follow buildAnimator.
    placeText();

    m_credits =
        creditsText(Text::getInstance()->getText("STR_Menu_FULL", kCreditsText), GAME_VERSION_NUM);
    text->m_text = m_credits;
    finishBuild();
}

void about::placeText()
{
    forEachClip(GetAnimator(Widget_About_Text),
                [this](int, CAnimation2D& clip)
                {
                    clip.SetChildChanleLocation(kTextChannel, static_cast<float>(m_textX),
                                                static_cast<float>(m_textY));
                });
}

// Untouched, the text climbs one unit a frame from 240 to -2900 and then starts again, 3141 frames
// a round. During a drag a quarter of the last dy is applied on each frame instead: -12 moves the
// text up 3 units, while anything under 4 either way holds it still. A drag cannot pull the text
// below its start, and a text dragged past kEndY restarts once the finger lifts.
void about::UpdateText()
{
    if (m_textY <= kEndY && !m_drag)
        m_textY = kStartY;
    else if (!m_drag)
        --m_textY;
    else
        m_textY = std::min(m_textY + m_dragOffset / kDragDivisor, kStartY);
    placeText();
}

bool about::_m_scroll(const Event& event)
{
    m_drag = true;
    m_dragOffset = event.dy;
    return true;
}

bool about::_m_drop(const Event&)
{
    m_drag = false;
    return true;
}

bool about::_m_quit(const Event&)
{
    // A second tap during the fade would otherwise push another helpmenu.
    if (m_quitting)
        return true;
    m_quitting = true;
    playMenuSound(kSoundBack);
    if (UIWidgetAnimator* back = GetAnimator(Widget_Back))
        back->RequestChangeStateOnAnimationEnd(UIWidgetAnimator::FadeOut);
    if (m_owner != nullptr)
        m_owner->push(new helpmenu(), false);
    return true;
}

void about::update(float dt)
{
    if (!updateLoaderAndBackground(dt))
        return;
    UpdateText();
    if (!m_quitting)
        return;
    const UIWidgetAnimator* back = GetAnimator(Widget_Back);
    const CAnimation2D* fadeOut =
        back != nullptr ? back->GetStateAnimation2D(UIWidgetAnimator::FadeOut) : nullptr;
    // Without a back button there is no fade to wait for, so the screen exits at once. The state
    // is tested along with the clip because the requested change waits for the running animation
    // to end.
    if (back == nullptr ||
        (back->m_state == UIWidgetAnimator::FadeOut && fadeOut != nullptr && fadeOut->IsAnimEnd()))
        m_exit = true;
}

void about::lose_focus()
{
    teardown();
}
