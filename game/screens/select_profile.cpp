/*
 * Lists the used profile slots of the save and turns a tap on a row into a selection, an erase
 * question or a rename, as SelectProfileUsage says. initializeUI copies the names and ranks out of
 * the save with readProfiles and then builds the rows from those copies, so the reading has to
 * come first. An erase takes two taps: _m_quit keeps the slot in curSelectedID and puts the
 * question in place of the list, and _m_quit2 acts on the answer. List and boxes are switched by
 * runs of widget ids, so the order of the ids in the enum matters.
 */
#include "select_profile.h"

#include "ProfileFlow.h"
#include "input_name.h"
#include "profile.h"
#include "ui/SheetIds.h"

#include "base/utils.h"
#include "save/record.h"
#include "ui/CAnimation2D.h"
#include "ui/DynamicText.h"
#include "ui/Painters.h"
#include "ui/Panel.h"
#include "ui/SlidePainters.h"
#include "ui/Text.h"
#include "ui/UIAnimator.h"
#include "ui/VScrollPanel.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{

constexpr int kDefaultNameText = 157;
constexpr int kPointsText = 158;
constexpr int kEraseQuestionText = 234;
constexpr int kRefusedText = 235;
constexpr int kOkText = 1;
constexpr int kYesText = 5;
constexpr int kNoText = 6;
// Indexed by SelectProfileUsage: 0 takes 229, 1 takes 230 and 2 takes 232.
constexpr int kTitleTexts[] = {229, 230, 232};
constexpr const char* kMenuTable = "STR_Menu_FULL";
constexpr int kSlots = record::MAX_USER_NUM;

} // namespace

select_profile::select_profile() : ProfileScreen("select_profile", Widget_count) {}

UTF16String select_profile::rankLine(int value)
{
    Text* text = Text::getInstance();
    // A 32-bit value with its group separators needs at most 15 bytes.
    char number[21];
    text->FormatNumber(static_cast<float>(value), number, sizeof(number), 0);
    // Room for the longest case: 3 bytes of separator, 20 characters from number and the closing
    // zero make 24.
    char buffer[25];
    std::snprintf(buffer, sizeof(buffer), "%s%s", text->language == Text::FRENCH ? " : " : ": ",
                  number);
    UTF16String line = text->getText(kMenuTable, kPointsText);
    // Each byte becomes one 16-bit unit. The step through unsigned char keeps a byte above 127
    // from being sign-extended: 0xA0 gives 0x00A0, not 0xFFA0.
    for (const char* c = buffer; *c != '\0'; ++c)
        line += static_cast<irr::u16>(static_cast<unsigned char>(*c));
    return line;
}

UTF16String select_profile::storedName(const char (&field)[16])
{
    // A field whose first byte is zero counts as empty, and the row shows the default text instead
    // of a blank.
    if (field[0] == '\0')
        return Text::getInstance()->getText(kMenuTable, kDefaultNameText);
    // A name that fills its 16 bytes has no zero after it: the copy gets one,
    // so that the reading stops at the field's end.
    unsigned char closed[sizeof(field) + 1] = {};
    std::memcpy(closed, field, sizeof(field));
    // One unit for each of the 17 bytes of closed. The size is handed over in elements, 17, not in
    // bytes, 34, and the zeros set here end the loop below.
    unsigned short units[sizeof(closed)] = {};
    convertStrToUstring(units, closed, static_cast<int>(sizeof(units) / sizeof(units[0])));
    UTF16String name;
    for (const unsigned short* u = units; *u != 0; ++u)
        name += static_cast<irr::u16>(*u);
    return name;
}

void select_profile::readProfiles()
{
    record& save = record::getInstance();
    record::gameSetting header;
    if (!save.load(header))
        irr::os::Printer::log("The profile list cannot read the save header", irr::ELL_ERROR);
    for (int slot = 0; slot < kSlots; ++slot)
    {
        // A flag of exactly 1 marks a used slot. For any other value the slot is skipped, and its
        // name and rank keep their initial values.
        m_used[slot] = header.used[slot] == 1;
        if (!m_used[slot])
            continue;
        record::userSetting block;
        if (!save.load(slot, block))
        {
            // A block the file does not hold is not listed.
            m_used[slot] = false;
            continue;
        }
        m_names[slot] = storedName(block.name);
        m_rank[slot] = block.totalScore;
    }
}

// Splits child channel 1 of each clip into two channels, one for the name and one for the rank,
// which are drawn by painters 0 and 1 of the clip. The painters do not exist yet at this point:
// buildRow adds them to the returned animator, in that same order.
UIWidgetAnimator* select_profile::initalizeProfileRow(const char*, int index, int sprite,
                                                      int frame1, int frame2, int frame3,
                                                      float startTime)
{
    UIWidgetAnimator* animator =
        buildAnimator(menuclips::kMenuButton2, index, sprite, frame1, frame2, frame3, &startTime);
    menuclip::forEachClip(animator,
                          [](int, CAnimation2D& clip)
                          {
                              showAtFullSize(clip);
                              auto& channels = clip.m_data->ChildChanles;
                              // A clip with fewer than two child channels has nothing to split and
                              // stays as it is.
                              if (channels.size() < 2)
                                  return;
                              for (auto& key : channels[1]->Keys)
                              {
                                  key->TextIndex = -1;
                                  key->ISelfPainterIndex = 0;
                              }
                              // The copy is taken before the name is shifted, so both offsets
                              // start from the same X. A key at 0 gives the rank 70 and the name
                              // -95; copied after the shift, the rank would land at -25.
                              std::unique_ptr<Anim2DChanle> rank(channels[1]->Clone());
                              for (auto& key : rank->Keys)
                              {
                                  key->TextIndex = -1;
                                  key->ISelfPainterIndex = 1;
                                  key->X += 70.0f;
                              }
                              for (auto& key : channels[1]->Keys)
                                  key->X -= 95.0f;
                              channels.insert(channels.begin() + 2, std::move(rank));
                              // The row's picture is drawn before its two texts.
                              menuclip::moveChannelLast(clip, 1);
                              // Index 1 is right for both calls, since the rank moves into that
                              // place once the name has gone. From base, name, rank, picture the
                              // first call makes base, rank, picture, name, and this one makes
                              // base, picture, name, rank.
                              menuclip::moveChannelLast(clip, 1);
                          });
    return animator;
}

// slot picks the widget ids and the stored data, row picks the place on the screen. With slots 0
// and 2 in use, slot 2 becomes row 1: its button has id 3 and stands at y 60 + 50 = 110.
void select_profile::buildRow(int slot, int row)
{
    const int y = 60 + 50 * row;
    char name[32];
    std::snprintf(name, sizeof(name), "Widget_profile%d", slot + 1);
    ui::Button* button = createButton(name, 38, y, 404, 50);
    AddWidget(Widget_profile + slot, button);
    GetWidget(Widget_vscroll)->addChild(button);
    // The id bound here comes back as handlerId, and _m_quit subtracts Widget_profile from it to
    // find the slot again.
    bindTap(button, *this, &select_profile::_m_quit, Widget_profile + slot);
    UIWidgetAnimator* animator =
        initalizeProfileRow("", Widget_profile + slot, sheet::kInterface1, -1, 75, 74, 0.0f);

    std::snprintf(name, sizeof(name), "Widget_profile_name%d", slot + 1);
    auto* nameText = new ui::DynamicText(name, {155, y});
    nameText->m_text = m_names[slot];
    AddWidget(Widget_profile_name + slot, nameText);
    button->addChild(nameText);
    auto* namePainter = new DynamicTextPainter;
    namePainter->m_font = font::kMenuGreenBlueBig;
    namePainter->m_widget = nameText;
    setPainter(Widget_profile_name + slot, namePainter);

    std::snprintf(name, sizeof(name), "Widget_profile_score%d", slot + 1);
    auto* rankText = new ui::DynamicText(name, {290, y});
    rankText->m_text = rankLine(m_rank[slot]);
    AddWidget(Widget_profile_score + slot, rankText);
    button->addChild(rankText);
    auto* rankPainter = new DynamicTextPainter;
    rankPainter->m_font = font::kMidBlue;
    rankPainter->m_widget = rankText;
    setPainter(Widget_profile_score + slot, rankPainter);

    // The name painter goes in first and the rank painter second, as the channels made by
    // initalizeProfileRow refer to them by 0 and 1. Swapping the two lines would swap the texts.
    // Each clip needs both, or the texts would be missing in that state.
    menuclip::forEachClip(animator,
                          [namePainter, rankPainter](int, CAnimation2D& clip)
                          {
                              clip.m_painters.push_back(namePainter);
                              clip.m_painters.push_back(rankPainter);
                          });
}

void select_profile::initializeUI()
{
    int layout[3];
    readMainMenuLayout(layout);
    ui::Frame* root = createRootFrame(layout[2]);

    // The list never scrolls: four rows fit.
    auto* list = new ui::VScrollPanel("Widget_vscroll", {0, 60}, {480, 200});
    list->setRect(0, 60, 480, 200);
    // Given by its edges, unlike the rectangle above: top 60 plus height 200 is bottom 260, which
    // is just enough for four rows of 50.
    list->m_clipRect = {0, 60, 480, 260};
    list->m_step = 60.0f;
    list->m_dragScale = 1.0f;
    list->SetMin(0.0f);
    list->SetMax(0.0f);
    list->SetValue(0.0f);
    AddWidget(Widget_vscroll, list);
    root->addChild(list);
    auto* scrollPainter = new VScrollPainter(list);
    scrollPainter->m_thumbLength = 35;
    scrollPainter->m_trackLength = 210;
    scrollPainter->m_margin = 1;
    scrollPainter->m_sprite = sheet::kInterface1;
    scrollPainter->m_trackFrame = 10;
    scrollPainter->m_thumbFrame = 11;
    setPainter(Widget_vscroll, scrollPainter);
    const MenuClipSet listClips = {MenuClipSet::Animator::Panel,
                                   {"A2D_LeftFadeIn.json", "A2D_FadeOut.json",
                                    "A2D_MainMenu_Default.json", nullptr, nullptr, nullptr}};
    menuclip::forEachClip(buildAnimator(listClips, Widget_vscroll, -1, -1, -1, -1),
                          [scrollPainter](int, CAnimation2D& clip)
                          {
                              // The clip keeps none of its own pictures. Its first child channel
                              // is handed to the scroll painter, which is added to the clip below.
                              clip.m_frames.clear();
                              if (Anim2DChanle* channel = menuclip::childChannel(&clip, 0))
                                  for (auto& key : channel->Keys)
                                  {
                                      key->ISelfPainterIndex = 0;
                                      key->X = 195.0f;
                                      key->Y = 0.0f;
                                  }
                              clip.m_painters.push_back(scrollPainter);
                          });

    // Has to run before the loop, which reads m_used, while buildRow reads the names and ranks.
    // row advances for used slots alone, so an unused slot leaves no gap in the list.
    readProfiles();
    int row = 0;
    for (int slot = 0; slot < kSlots; ++slot)
        if (m_used[slot])
            buildRow(slot, row++);

    addTitleBar(Widget_title);
    addBackButton(Widget_back, *this, &select_profile::_m_quit2);
    initalizeBackButton(Widget_back);
    // A usage outside 0 to 2 gets -1 instead of reading past the three titles.
    const int titleText =
        SelectProfileUsage >= 0 && SelectProfileUsage <= 2 ? kTitleTexts[SelectProfileUsage] : -1;
    initalizeTitleBar(Widget_title, titleText);

    // Both boxes are built once here, and the tap handlers later just enable, disable and fade
    // them.
    ui::Panel* question = addMessageBox(Widget_ConfirmBG, "Widget_ConfirmBG", kEraseQuestionText);
    addBoxButton(question, Widget_ConfirmYes, "Widget_ConfirmYes", 127, kYesText, *this,
                 &select_profile::_m_quit2);
    addBoxButton(question, Widget_ConfirmNo, "Widget_ConfirmNo", 271, kNoText, *this,
                 &select_profile::_m_quit2);
    ui::Panel* refusal = addMessageBox(Widget_ConfirmBG2, "Widget_ConfirmBG2", kRefusedText);
    addBoxButton(refusal, Widget_ConfirmBack, "Widget_ConfirmBack", 199, kOkText, *this,
                 &select_profile::_m_quit2);
    finishBuild();
}

// Covers ids 0 to 14: the list, the rows with their texts, the title and the back button. An
// unused slot has no row and so no animator, hence the null check. A widget already fading out is
// left alone so that its fade does not start again.
void select_profile::hideList()
{
    for (int slot = Widget_vscroll; slot <= Widget_back; ++slot)
    {
        // Disabled at once, not when the fade ends.
        profileflow::setEnabled(*this, slot, false);
        UIWidgetAnimator* animator = GetAnimator(slot);
        if (animator != nullptr && animator->m_state != UIWidgetAnimator::FadeOut)
            animator->ChangeState(UIWidgetAnimator::FadeOut);
    }
}

void select_profile::showList()
{
    for (int slot = Widget_vscroll; slot <= Widget_back; ++slot)
    {
        profileflow::setEnabled(*this, slot, true);
        // The fade in is requested for the end of the running animation, while hideList changes
        // the state at once. A fade out still under way is therefore played to its end first.
        if (UIWidgetAnimator* animator = GetAnimator(slot))
            animator->RequestChangeStateOnAnimationEnd(UIWidgetAnimator::FadeIn);
    }
}

bool select_profile::_m_quit(const Event& event)
{
    if (m_quitting)
        return true;
    profileflow::sound(kSoundConfirm);
    const int id = event.handlerId;
    // Id 3, for example, is slot 2. curSelectedID is static, so the choice outlives this screen
    // and is still there when the erase question is answered.
    if (id >= Widget_profile && id < Widget_profile + kSlots)
        curSelectedID = id - Widget_profile;
    switch (SelectProfileUsage)
    {
    case 0:
        // The result is passed to the log helper, and the screen goes on to the profile menu
        // whatever it was.
        profileflow::logRefused(record::getInstance().selectProfile(curSelectedID),
                                "select the profile", curSelectedID);
        leaveTo(new profile());
        break;
    case 1:
        profileflow::sound(kSoundSelect);
        // Nothing is erased yet: the screen stays open, and the question takes the place of the
        // list until _m_quit2 gets the answer.
        hideList();
        for (int slot : {Widget_ConfirmBG, Widget_ConfirmYes, Widget_ConfirmNo})
        {
            profileflow::setEnabled(*this, slot, true);
            profileflow::request(*this, slot, UIWidgetAnimator::FadeIn);
        }
        break;
    case 2:
        // Set before the name screen is created, so the mode is already in place when its
        // constructor runs.
        input_name::InputUsage = 1;
        leaveTo(new input_name());
        break;
    default:
        break;
    }
    return true;
}

const ui::Widget* select_profile::backButton() const
{
    return firstTakingTouches({Widget_ConfirmNo, Widget_ConfirmBack, Widget_back});
}

bool select_profile::_m_quit2(const Event& event)
{
    switch (event.handlerId)
    {
    case Widget_back:
        if (m_quitting)
            break;
        profileflow::sound(kSoundBack);
        leaveTo(new profile());
        break;
    case Widget_ConfirmYes:
        // Yes counts while the question is enabled and the screen is not leaving. Once the refusal
        // has replaced the question, a late second tap on Yes erases nothing.
        if (!profileflow::enabled(GetWidget(Widget_ConfirmBG)) || m_quitting)
            break;
        profileflow::sound(kSoundConfirm);
        // On -1 the refusal message replaces the question and the list stays hidden. After any
        // other result the screen leaves, so the rows, which still show the erased profile, need
        // no rebuilding.
        if (record::getInstance().eraseProfile(curSelectedID) == -1)
        {
            // The current profile, or a slot not in use: the record keeps it.
            for (int slot : {Widget_ConfirmBG, Widget_ConfirmYes, Widget_ConfirmNo})
            {
                profileflow::setEnabled(*this, slot, false);
                profileflow::request(*this, slot, UIWidgetAnimator::FadeOut);
            }
            for (int slot : {Widget_ConfirmBG2, Widget_ConfirmBack})
            {
                profileflow::setEnabled(*this, slot, true);
                profileflow::request(*this, slot, UIWidgetAnimator::FadeIn);
            }
        }
        else
            leaveTo(new profile());
        break;
    case Widget_ConfirmNo:
    case Widget_ConfirmBack:
        // Serves the buttons of both boxes, so one enabled box is enough. With neither enabled the
        // tap is ignored, and the list is not faded in a second time.
        if (!profileflow::enabled(GetWidget(Widget_ConfirmBG)) &&
            !profileflow::enabled(GetWidget(Widget_ConfirmBG2)))
            break;
        profileflow::sound(kSoundBack);
        // Runs over ids 15 to 19 and so closes both boxes, whichever was shown; the animator of a
        // box already faded out is not started again.
        for (int slot = Widget_ConfirmBG; slot <= Widget_ConfirmBack; ++slot)
        {
            profileflow::setEnabled(*this, slot, false);
            UIWidgetAnimator* animator = GetAnimator(slot);
            if (animator != nullptr && animator->m_state != UIWidgetAnimator::FadeOut)
                animator->ChangeState(UIWidgetAnimator::FadeOut);
        }
        showList();
        break;
    default:
        break;
    }
    return true;
}
