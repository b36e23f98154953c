// The wheel of cards the two choosing screens turn (the players, the
// courts): the widget, its painter's common looks and its animator, whose
// clips draw nothing of their own but the painter.
#include "MenuScreen.h"

#include "ui/Anim2DData.h"
#include "ui/CAnimation2D.h"
#include "ui/MenuClipEdit.h"
#include "ui/SheetIds.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"
#include "ui/WheelChoice.h"
#include "ui/WheelChoicePainter.h"

namespace
{

constexpr int kWheelX = 0;
constexpr int kWheelY = 10;
constexpr int kWheelWidth = 480;
constexpr int kWheelHeight = 164;
// Where a card's name and its mark sit from the card.
constexpr float kLabelOffset[2] = {-110.0f, 24.0f};
constexpr float kIconOffset[2] = {95.0f, -27.0f};
constexpr const char* kWheelClips[] = {"A2D_LeftFadeIn2.json",      "A2D_FadeOut.json",
                                       "A2D_MainMenu_Default.json", "A2D_Touch.json",
                                       "A2D_MainMenu_TouchIn.json", "A2D_MainMenu_TouchOut.json"};

} // namespace

WheelChoicePainter* MenuScreen::createWheel(int index, ui::Widget* parent, const MenuWheel& look)
{
    auto* wheel =
        new ui::WheelChoice("Widget_WheelChoice", {kWheelX, kWheelY}, {kWheelWidth, kWheelHeight});
    AddWidget(index, wheel);
    parent->addChild(wheel);
    wheel->SetMin(0.0f);
    wheel->SetMax(360.0f);
    wheel->m_step = look.step;
    wheel->m_dragScale = look.dragScale;
    wheel->SetValue(look.value);

    auto* painter = new WheelChoicePainter(wheel);
    painter->m_iconSprite = look.iconSprite;
    painter->m_frameSprite = look.frameSprite;
    painter->m_font = font::kMenuGreenBlueBig;
    painter->m_labelOffset[0] = kLabelOffset[0];
    painter->m_labelOffset[1] = kLabelOffset[1];
    painter->m_iconOffset[0] = kIconOffset[0];
    painter->m_iconOffset[1] = kIconOffset[1];
    setPainter(index, painter);

    UIWidgetAnimator* animator = new UIButtonAnimator;
    m_animators[static_cast<std::size_t>(index)] = animator;
    animator->Bind(wheel);
    for (int state = 0; state < static_cast<int>(std::size(kWheelClips)); ++state)
    {
        animator->InitStateAnimation2D(state, kWheelClips[state]);
        CAnimation2D* clip = animator->GetStateAnimation2D(state);
        // The first channel draws the painter in place of a frame.
        if (Anim2DChanle* first = menuclip::childChannel(clip, 0))
            for (auto& key : first->Keys)
            {
                key->AFrameIndex = -1;
                key->ISelfPainterIndex = 0;
            }
        clip->m_frames = {{-1, -1}, {-1, -1}, {-1, -1}};
        clip->m_texts = {{-1, -1}};
        clip->m_painters = {painter};
    }
    animator->ChangeState(UIWidgetAnimator::FadeIn);
    UIAnimationPlayer::GetInstance().m_animators.push_back(animator);
    return painter;
}
