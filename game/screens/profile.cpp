#include "profile.h"

#include "ProfileFlow.h"
#include "input_name.h"
#include "option.h"
#include "select_profile.h"

#include "shell/record.h"
#include "ui/CAnimation2D.h"
#include "ui/Panel.h"
#include "ui/UIAnimator.h"

namespace
{

constexpr int kMenuSprite = 7;
constexpr int kInterfaceSprite = 9;
constexpr int kKeyboardSprite = 13;
constexpr int kButtonFont = 50;
constexpr int kLabelFont = 45;
constexpr int kFirstButtonText = 229;
constexpr int kTitleText = 261;
constexpr int kFullText = 526;

} // namespace

profile::profile() : MenuScreen("profile", Widget_count) {}

void profile::focus()
{
    initializeUI();
    registerListener();
}

UIWidgetAnimator* profile::initalizeMenuButton(const char* name, profileWidget index, int sprite,
                                               int frame1, int frame2, int frame3, float startTime)
{
    UIWidgetAnimator* animator =
        MenuScreen::initalizeMenuButton(name, index, sprite, frame1, frame2, frame3, startTime);
    const int text = kFirstButtonText + index;
    menuclip::forEachClip(animator,
                          [text](int, CAnimation2D& clip)
                          {
                              for (auto& key : clip.m_data->RootChanle->Keys)
                                  key->ScaleX = key->ScaleY = 1.0f;
                              for (auto& channel : clip.m_data->ChildChanles)
                                  for (auto& key : channel->Keys)
                                      key->ScaleX = key->ScaleY = 1.0f;
                              if (Anim2DChanle* label = menuclip::childChannel(&clip, 1))
                                  for (auto& key : label->Keys)
                                  {
                                      key->TextIndex = 0;
                                      key->ColorR = key->ColorG = key->ColorB = 1.0f;
                                  }
                              clip.SetChildChanleAnchor(1, 3);
                              clip.m_texts.emplace_back(kButtonFont, text);
                              // Over the button's face, which a later channel draws.
                              menuclip::moveChannelLast(clip, 1);
                          });
    return animator;
}

void profile::initializeUI()
{
    int layout[3];
    readMainMenuLayout(layout);
    ui::Frame* root = createRootFrame(layout[2]);
    static constexpr const char* kNames[] = {"Widget_select", "Widget_erase", "Widget_create",
                                             "Widget_edit"};
    for (int slot = Widget_select; slot <= Widget_edit; ++slot)
    {
        ui::Button* button = createButton(kNames[slot], 136, 60 + 50 * slot, 208, 50);
        AddWidget(slot, button);
        root->addChild(button);
        bindTap(button, *this, &profile::_m_quit, slot);
    }
    auto* title = new ui::Panel("Widget_title", {0, 0}, {480, 35});
    AddWidget(Widget_title, title);
    root->addChild(title);
    ui::Button* back = createButton("Widget_back", 9, 273, 82, 44);
    AddWidget(Widget_back, back);
    root->addChild(back);
    bindTap(back, *this, &profile::_m_quit2, Widget_back);

    for (int slot = Widget_select; slot <= Widget_edit; ++slot)
        initalizeMenuButton("", static_cast<profileWidget>(slot), kInterfaceSprite, -1, 79, 78,
                            0.0f);
    UIWidgetAnimator* backAnimator = initalizeButton("", Widget_back, kMenuSprite, 33, 34, 34);
    menuclip::forEachClip(backAnimator, [](int, CAnimation2D& clip)
                          { clip.m_texts.emplace_back(kLabelFont, 2); });
    profileflow::titleText(initalizePanel("", Widget_title, kMenuSprite, -1, 30, 30), kTitleText,
                           -135.0f);

    auto* box = new ui::Panel("Widget_ConfirmBG", {0, 0}, {480, 320});
    AddWidget(Widget_ConfirmBG, box);
    root->addChild(box);
    ui::Button* boxButton = createButton("Widget_ConfirmBack", 199, 183, 82, 44);
    AddWidget(Widget_ConfirmBack, boxButton);
    box->addChild(boxButton);
    bindTap(boxButton, *this, &profile::_m_quit2, Widget_ConfirmBack);
    menuclip::forEachClip(initalizePanel("", Widget_ConfirmBG, kKeyboardSprite, -1, 1, 1),
                          [](int, CAnimation2D& clip)
                          { profileflow::messageText(clip, kFullText); });
    menuclip::forEachClip(initalizeButton("", Widget_ConfirmBack, kMenuSprite, 33, 34, 34),
                          [](int, CAnimation2D& clip)
                          { clip.m_texts.emplace_back(kLabelFont, 1); });
    profileflow::hideAtOnce(*this, Widget_ConfirmBG);
    profileflow::hideAtOnce(*this, Widget_ConfirmBack);
    finishBuild();
}

void profile::update(float)
{
    profileflow::drawFrame();
    checkExit();
}

void profile::lose_focus()
{
    teardown();
}

void profile::leaveTo(State* next)
{
    profileflow::push(m_owner, next);
    m_quitting = true;
    for (int slot = 0; slot < Widget_count; ++slot)
        profileflow::request(*this, slot, UIWidgetAnimator::FadeOut);
}

void profile::showMenu(bool menu)
{
    for (int slot : {Widget_select, Widget_erase, Widget_create, Widget_edit, Widget_back})
        profileflow::setEnabled(*this, slot, menu);
    for (int slot : {Widget_ConfirmBG, Widget_ConfirmBack})
        profileflow::setEnabled(*this, slot, !menu);
    const int menuState = menu ? UIWidgetAnimator::FadeIn : UIWidgetAnimator::FadeOut;
    const int boxState = menu ? UIWidgetAnimator::FadeOut : UIWidgetAnimator::FadeIn;
    for (int slot = Widget_select; slot <= Widget_back; ++slot)
        if (UIWidgetAnimator* animator = GetAnimator(slot))
            animator->RequestChangeStateOnAnimationEnd(menuState);
    for (int slot : {Widget_ConfirmBG, Widget_ConfirmBack})
        profileflow::request(*this, slot, boxState);
}

bool profile::_m_quit(const Event& event)
{
    if (m_quitting)
        return true;
    profileflow::sound(kSoundConfirm);
    switch (event.handlerId)
    {
    case Widget_select:
    case Widget_erase:
    case Widget_edit:
        select_profile::SelectProfileUsage =
            event.handlerId == Widget_select ? 0 : (event.handlerId == Widget_erase ? 1 : 2);
        leaveTo(new select_profile());
        break;
    case Widget_create:
        if (record::getInstance().getCurProfileNums() == record::MAX_USER_NUM)
        {
            profileflow::sound(kSoundBack);
            showMenu(false);
        }
        else
        {
            input_name::InputUsage = 0;
            leaveTo(new input_name());
        }
        break;
    default:
        break;
    }
    return true;
}

bool profile::_m_quit2(const Event& event)
{
    if (event.handlerId == Widget_back)
    {
        if (m_quitting)
            return true;
        profileflow::sound(kSoundBack);
        leaveTo(new option());
    }
    else if (event.handlerId == Widget_ConfirmBack &&
             profileflow::enabled(GetWidget(Widget_ConfirmBG)))
    {
        profileflow::sound(kSoundBack);
        showMenu(true);
    }
    return true;
}
