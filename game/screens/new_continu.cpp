/*
 * Offers a fresh start or a continuation for one of two career modes, with
 * main_menu::EnterGameType choosing which set of flags and saved fields is used. initializeUI
 * builds the buttons and a hidden yes/no question. Taps reach _m_quit for new and continue, and
 * _m_quit2 for back, yes and no. Starting anew over a running career goes through showConfirmation
 * and confirmNew, which also writes the profile, while continueCareer picks the next screen from
 * the career's state. The next screens read static captions and flags, so these are set before
 * leave is called.
 */
#include "new_continu.h"

#include "ProfileFlow.h"
#include "ShowMatch.h"
#include "main_menu.h"
#include "select_player.h"
#include "ui/MenuClipEdit.h"
#include "ui/SheetIds.h"
#include "worldtour.h"

#include "match/Environment.h"
#include "save/record.h"
#include "ui/CAnimation2D.h"
#include "ui/Panel.h"
#include "ui/TextIds.h"
#include "ui/UIAnimator.h"

#include "os.h"

static constexpr int kNewText = textids::menu::kNew;
static constexpr int kContinueText = textids::menu::kContinue;
static constexpr int kYesText = 5;
static constexpr int kNoText = 6;
static constexpr int kStartAnewText = textids::menu::kStartAnew;
static constexpr int kTournamentTitle = 35;
static constexpr int kWorldTourTitle = 36;
static constexpr int kTournamentGameType = 2;
static constexpr int kMenStyleText = 201;
static constexpr int kWomenStyleText = 203;

State* newSelectPlayerScreen();

// Every game type other than 2 counts as the World Tour here, so EnterGameType has to be set
// before this screen is built or tapped.
static bool inTournament()
{
    return main_menu::EnterGameType == kTournamentGameType;
}

// The match's captions of a draw continued from the profile.
static void presentEvent(int event, int player)
{
    // The event is used as an unchecked index into worldtour::Events, so callers must pass a valid
    // row.
    const tour::Event& row = worldtour::Events[event];
    Environment::Court = row.court;
    Environment::MatchCaptionTextID = row.nameText;
    ShowMatch::MatchNameTextID = row.nameText;
    ShowMatch::MatchDescTextID = row.descText;
    ShowMatch::CupAnimID = row.cup;
    // Player ids 0 to 4 get the men's style text and ids from 5 up the women's: player 4 gives
    // 201, player 5 gives 203.
    Environment::MatchStyleTextID = player < 5 ? kMenStyleText : kWomenStyleText;
    Environment::MatchCityTextID = -1;
    Environment::MatchCountryTextID = -1;
}

new_continu::new_continu() : MenuScreen("new_continu", Widget_count) {}

// The flags say that a player still has to be selected, hence the negation. Each mode has its own
// flag, so a running Tournament does not make the World Tour count as in progress.
bool new_continu::careerInProgress()
{
    const CareerState& career = record::getInstance().career();
    return inTournament() ? !career.TournamentNeedSelectPlayer : !career.NeedSelectPlayer;
}

void new_continu::focus()
{
    initializeUI();
    registerListener();
}

void new_continu::initializeUI()
{
    m_loader.initialize();
    int layout[3] = {};
    readMainMenuLayout(layout);
    ui::Frame* root = createRootFrame(layout[2]);
    // Read once for the whole build, so that the continue button and its label are either both
    // made or both left out. Without a career the Widget_continu slot gets neither.
    const bool canContinue = careerInProgress();

    ui::Button* fresh = createButton("Widget_new", 48, 75, 233, 80);
    AddWidget(Widget_new, fresh);
    root->addChild(fresh);
    bindTap(fresh, *this, &new_continu::_m_quit, Widget_new);
    if (canContinue)
    {
        ui::Button* resume = createButton("Widget_continu", 198, 165, 233, 80);
        AddWidget(Widget_continu, resume);
        root->addChild(resume);
        bindTap(resume, *this, &new_continu::_m_quit, Widget_continu);
    }
    addTitleBar(Widget_title);
    addBackButton(Widget_back, *this, &new_continu::_m_quit2);

    const auto menuButton = [&](int slot, int face, int pressed, int text, float start)
    {
        addWideButtonLabel(
            initalizeMenuButton("", slot, sheet::kInterface2, 21, face, pressed, start),
            font::kMenuGreenBlueBig, text);
    };
    menuButton(Widget_new, 25, 24, kNewText, -6.0f);
    if (canContinue)
        menuButton(Widget_continu, 27, 26, kContinueText, 0.0f);
    initalizeBackButton(Widget_back);
    initalizeTitleBar(Widget_title, inTournament() ? kTournamentTitle : kWorldTourTitle, 135.0f,
                      31);

    // The question's panel has the size of the 480 by 320 layout, and its buttons are its
    // children. Yes spans 127 to 209 and No 271 to 353, which places the pair evenly about the
    // centre at 240.
    auto* box = new ui::Panel("Widget_ConfirmBG", {0, 0}, {480, 320});
    AddWidget(Widget_ConfirmBG, box);
    root->addChild(box);
    for (const int slot : {Widget_ConfirmYes, Widget_ConfirmNo})
    {
        ui::Button* button =
            createButton(slot == Widget_ConfirmYes ? "Widget_ConfirmYes" : "Widget_ConfirmNo",
                         slot == Widget_ConfirmYes ? 127 : 271, 183, 82, 44);
        AddWidget(slot, button);
        box->addChild(button);
        bindTap(button, *this, &new_continu::_m_quit2, slot);
    }
    // The text goes into each clip of the animator, because every state has its own clip; a clip
    // passed over would show the panel without its question.
    menuclip::forEachClip(initalizePanel("", Widget_ConfirmBG, sheet::kKeyboard, -1, 1, 1),
                          [](int, CAnimation2D& clip)
                          { profileflow::messageText(clip, kStartAnewText); });
    for (const int slot : {Widget_ConfirmYes, Widget_ConfirmNo})
        menuclip::forEachClip(initalizeButton("", slot, sheet::kMainMenuBg, 33, 34, 34),
                              [slot](int, CAnimation2D& clip) {
                                  clip.m_texts.emplace_back(font::kMidBlue,
                                                            slot == Widget_ConfirmYes ? kYesText
                                                                                      : kNoText);
                              });
    // The question is built together with the rest and hidden here, after its animators exist, so
    // showConfirmation only has to enable and fade widgets that are already there.
    for (const int slot : {Widget_ConfirmBG, Widget_ConfirmYes, Widget_ConfirmNo})
        profileflow::hideAtOnce(*this, slot);
    finishBuild();
}

void new_continu::update(float dt)
{
    if (!updateLoaderAndBackground(dt))
        return;
    // Reached only on frames where updateLoaderAndBackground returns true, so the exit check waits
    // for the loader.
    checkExit();
}

void new_continu::lose_focus()
{
    teardown();
}

// Swaps the question and the menu behind it. Touches are switched at once and do not wait for the
// fades, so the two groups do not take taps together. The question is asked only while a career is
// in progress, the same condition under which the continue button is built.
void new_continu::showConfirmation(bool shown)
{
    for (const int slot : {Widget_ConfirmBG, Widget_ConfirmYes, Widget_ConfirmNo})
    {
        profileflow::setEnabled(*this, slot, shown);
        profileflow::request(*this, slot,
                             shown ? UIWidgetAnimator::FadeIn : UIWidgetAnimator::FadeOut);
    }
    for (const int slot : {Widget_new, Widget_continu, Widget_back})
        profileflow::setEnabled(*this, slot, !shown);
    // Relies on the ids 0 to 3 being consecutive. This range includes the title, which fades with
    // the buttons but has no touch state to switch in the loop above.
    for (int slot = Widget_new; slot <= Widget_back; ++slot)
        profileflow::request(*this, slot,
                             shown ? UIWidgetAnimator::FadeOut : UIWidgetAnimator::FadeIn);
}

const ui::Widget* new_continu::backButton() const
{
    // No comes first in the list: while the question is asked it is enabled and Widget_back is
    // not, so going back answers the question instead of leaving the screen.
    return firstTakingTouches({Widget_ConfirmNo, Widget_back});
}

// A new selection of the career's one player.
void new_continu::selectNewPlayer()
{
    select_player::startSelection(1);
    // The tap handlers have already played the confirm sound on each path to here, so -1 is passed
    // where the back button passes kSoundBack.
    leave(newSelectPlayerScreen(), -1);
}

bool new_continu::_m_quit(const Event& event)
{
    if (m_quitting || !profileflow::enabled(GetWidget(event.handlerId)))
        return true;
    playMenuSound(kSoundConfirm);
    CareerState& career = record::getInstance().career();
    if (event.handlerId == Widget_new)
    {
        // With a career in progress nothing is reset yet; the reset waits for Yes in confirmNew,
        // and No leaves the career untouched.
        if (careerInProgress())
        {
            showConfirmation(true);
            return true;
        }
        if (inTournament())
        {
            career.TournamentNeedSelectPlayer = true;
            Environment::TournamentNeedSelectPlayer = 1;
        }
        else
        {
            worldtour::ResetWordTour();
            worldtour::NeedSelectPlayer = true;
        }
        selectNewPlayer();
        return true;
    }
    if (event.handlerId == Widget_continu)
        continueCareer();
    return true;
}

// Picks the screen that matches how far the career has got: player selection when no player is
// chosen, ShowMatch for a draw, otherwise the World Tour map.
void new_continu::continueCareer()
{
    record& save = record::getInstance();
    const CareerState& career = save.career();
    if (inTournament())
    {
        if (career.TournamentNeedSelectPlayer)
        {
            selectNewPlayer();
            return;
        }
        // The saved draw is loaded first and the captions are set after it, so presentEvent has
        // the last word on them before ShowMatch is made. The Tournament uses the row kEvents - 1.
        save.loadShowMatch(1);
        presentEvent(tour::kEvents - 1, career.TournamentChoosePlayerID);
        leave(new ShowMatch(), -1);
        return;
    }
    if (career.NeedSelectPlayer)
    {
        worldtour::ResetWordTour();
        selectNewPlayer();
        return;
    }
    record::userSetting profile;
    // A non-zero first entry of inDraw marks a World Tour draw to return to. If the profile cannot
    // be read, the map opens instead.
    if (save.load(-1, profile) && profile.tourment.inDraw[0] != 0)
    {
        save.loadShowMatch(0);
        presentEvent(worldtour::LastActiveID, worldtour::ChoosePlayerID);
        leave(new ShowMatch(), -1);
        return;
    }
    leave(new worldtour(), -1);
}

// A new career over the one in progress, written into the profile at once.
void new_continu::confirmNew()
{
    record& save = record::getInstance();
    CareerState& career = save.career();
    if (inTournament())
    {
        career.TournamentNeedSelectPlayer = true;
        Environment::TournamentNeedSelectPlayer = 1;
    }
    else
    {
        worldtour::ResetWordTour();
        worldtour::NeedSelectPlayer = true;
    }
    record::userSetting profile;
    // The profile is read, changed in the current mode's two fields and written back, so the other
    // mode's career and the remaining settings keep their saved values.
    if (save.load(-1, profile))
    {
        if (inTournament())
        {
            profile.tourment.TournamentNeedSelectPlayer = 1;
            profile.tourment.TournamentChoosePlayerID = career.TournamentChoosePlayerID;
        }
        else
        {
            profile.tourment.NeedSelectPlayer = 1;
            profile.tourment.ChoosePlayerID = career.ChoosePlayerID;
        }
        if (!save.save(profile))
            irr::os::Printer::log("Cannot save the new career", irr::ELL_ERROR);
    }
    else
        irr::os::Printer::log("Cannot save the new career: the profile could not be read",
                              irr::ELL_ERROR);
    // Attempted even when the profile could not be read or written. Failures are only logged, and
    // the player selection opens in every case.
    if (!save.saveShowMatch(false))
        irr::os::Printer::log("Cannot save the new career's state", irr::ELL_ERROR);
    selectNewPlayer();
}

bool new_continu::_m_quit2(const Event& event)
{
    if (!profileflow::enabled(GetWidget(event.handlerId)))
        return true;
    switch (event.handlerId)
    {
    case Widget_ConfirmYes:
        if (m_quitting)
            return true;
        playMenuSound(kSoundConfirm);
        confirmNew();
        return true;
    case Widget_ConfirmNo:
        playMenuSound(kSoundBack);
        showConfirmation(false);
        return true;
    case Widget_back:
        if (m_quitting)
            return true;
        // The new screen is created only after the m_quitting test, so a second tap during the
        // exit does not make another one.
        leave(new main_menu(), kSoundBack);
        return true;
    default:
        return true;
    }
}
