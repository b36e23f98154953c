/*
 * Offers the profile actions and moves the user on from them. initializeUI creates the widgets
 * with their tap handlers first and their animators after that. The two handlers tell the widgets
 * apart by the id in the event, then either leave for another screen, which learns its purpose
 * from a static usage variable, or swap the menu with the message box through showMenu.
 */
#include "profile.h"

#include "ProfileFlow.h"
#include "input_name.h"
#include "option.h"
#include "select_profile.h"
#include "ui/SheetIds.h"

#include "save/record.h"
#include "ui/CAnimation2D.h"
#include "ui/Panel.h"
#include "ui/UIAnimator.h"

namespace
{

constexpr int kFirstButtonText = 229;
constexpr int kOkText = 1;
constexpr int kTitleText = 261;
constexpr int kFullText = 526;

} // namespace

profile::profile() : ProfileScreen("profile", Widget_count) {}

UIWidgetAnimator* profile::initalizeProfileButton(const char*, profileWidget index, int sprite,
                                                  int frame1, int frame2, int frame3,
                                                  float startTime)
{
    // The caption is derived from the id, so the four text ids have to stay consecutive in widget
    // order: Widget_create, id 2, shows text 229 + 2 = 231.
    return initalizeLabelledButton(menuclips::kMenuButton, index, sprite, frame1, frame2, frame3,
                                   startTime, font::kMenuGreenBlueBig, kFirstButtonText + index);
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
    addTitleBar(Widget_title);
    addBackButton(Widget_back, *this, &profile::_m_quit2);

    for (int slot = Widget_select; slot <= Widget_edit; ++slot)
        initalizeProfileButton("", static_cast<profileWidget>(slot), sheet::kInterface1, -1, 79, 78,
                               0.0f);
    initalizeBackButton(Widget_back);
    initalizeTitleBar(Widget_title, kTitleText);

    ui::Panel* box = addMessageBox(Widget_ConfirmBG, "Widget_ConfirmBG", kFullText);
    addBoxButton(box, Widget_ConfirmBack, "Widget_ConfirmBack", 199, kOkText, *this,
                 &profile::_m_quit2);
    finishBuild();
}

void profile::showMenu(bool menu)
{
    // The title, id 4, is bound to no handler and is not switched here; it only fades with the
    // rest in the loop over ids 0 to 5 below.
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
        // One screen serves all three actions and learns which from this number: 0 select, 1
        // erase, 2 edit. It is set before the screen is built, so the constructor can already read
        // it.
        select_profile::SelectProfileUsage =
            event.handlerId == Widget_select ? 0 : (event.handlerId == Widget_erase ? 1 : 2);
        leaveTo(new select_profile());
        break;
    case Widget_create:
        // With every place taken no new screen is made: the message box replaces the menu, and its
        // button brings the menu back.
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
        // The box's button counts only while the box itself is enabled, so a tap on it under the
        // menu does not start the swap again.
        profileflow::sound(kSoundBack);
        showMenu(true);
    }
    return true;
}
