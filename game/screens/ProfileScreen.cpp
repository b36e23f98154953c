/*
 * Runs a screen that is built when it gains the focus and torn down when it loses it. A leave
 * queues the next screen, marks this one as quitting and asks for the fade-outs, while update
 * polls checkExit each frame. Message boxes and their buttons are built hidden.
 */
#include "ProfileScreen.h"

#include "ProfileFlow.h"
#include "ui/MenuClipEdit.h"
#include "ui/SheetIds.h"

#include "ui/CAnimation2D.h"
#include "ui/Panel.h"
#include "ui/UIAnimator.h"

ProfileScreen::ProfileScreen(const char* name, int widgetCount) : MenuScreen(name, widgetCount) {}

void ProfileScreen::focus()
{
    initializeUI();
    registerListener();
}

// The screens load nothing.
void ProfileScreen::update(float)
{
    updateBackground();
    checkExit();
}

void ProfileScreen::lose_focus()
{
    teardown();
}

void ProfileScreen::leaveTo(State* next)
{
    profileflow::push(m_owner, next);
    m_quitting = true;
    // Slots without an animator and those already fading out are passed over by request.
    for (int index = 0; index < widgetCount(); ++index)
        profileflow::request(*this, index, UIWidgetAnimator::FadeOut);
}

ui::Panel* ProfileScreen::addMessageBox(int index, const char* name, int text)
{
    auto* box = new ui::Panel(name, {0, 0}, {480, 320});
    AddWidget(index, box);
    m_root->addChild(box);
    menuclip::forEachClip(initalizePanel("", index, sheet::kKeyboard, -1, 1, 1),
                          [text](int, CAnimation2D& clip)
                          { profileflow::messageText(clip, text); });
    // Hiding also disables the widget, so it must be enabled before releases count.
    profileflow::hideAtOnce(*this, index);
    return box;
}

void ProfileScreen::labelBoxButton(int index, int text)
{
    menuclip::addText(initalizeButton("", index, sheet::kMainMenuBg, 33, 34, 34), font::kMidBlue,
                      text);
    profileflow::hideAtOnce(*this, index);
}
