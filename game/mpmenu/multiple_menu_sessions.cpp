// The session list of a joiner and the session screen of both sides.
#include "multiple_menu.h"

#include "MenuFacade.h"

#include "base/utils.h"
#include "match/PlayerRoster.h"
#include "net/online/OnlineGameRoom.h"
#include "net/online/OnlinePlayer.h"
#include "ui/ASprite.h"
#include "ui/ASpriteManager.h"
#include "ui/CAnimation2D.h"
#include "ui/CheckButton.h"
#include "ui/DynamicText.h"
#include "ui/MenuClipEdit.h"
#include "ui/Painters.h"
#include "ui/SlidePainters.h"
#include "ui/Text.h"
#include "ui/TextIds.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/VScrollPanel.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

namespace
{

namespace text = textids::multiplayer;
using namespace mpmenu;

constexpr const char* kTable = textids::kMenuTable;
// Bytes for a name cut by copyWholeChars, for the list's rows and the players' cards alike.
constexpr int kNameBuffer = 25;
constexpr int kFirstPortrait = 28;
constexpr int kPlaceholderPortrait = 38;
constexpr float kBlue[3] = {96.0f / 255.0f, 196.0f / 255.0f, 240.0f / 255.0f};
constexpr float kInk[3] = {44.0f / 255.0f, 62.0f / 255.0f, 88.0f / 255.0f};
// The players' names on their white cards: the large font is nearly white
// itself, so it is tinted a dark navy.
constexpr float kNameInk[3] = {16.0f / 255.0f, 46.0f / 255.0f, 92.0f / 255.0f};

// ---- The session list's layout ----

constexpr int kListPanel = 5;
constexpr int kListBar = 6;
constexpr int kJoinButton = 7;
// Ten rows, widgets 8 to 17; row i's three column texts are widgets
// 18 + 4 i to 20 + 4 i.
constexpr int kRows = 10;
constexpr int kFirstRow = 8;
constexpr int kFirstColumnText = 18;
constexpr int kColumnTextStride = 4;
constexpr int kColumns = 3;
// Ten rows of 64 are 640 points, and the visible band from 70 to 262 shows 192 of them, which
// leaves 448 to scroll. Change this with the number of rows, their stride or the band.
constexpr float kScrollMax = 448.0f;
// One row stride, so a step moves the list by a whole row; the full way is seven steps.
constexpr float kScrollStep = 64.0f;

// The scrolling list and its bar: box and how far a drag of a point moves.
struct ScrollerRow
{
    int id;
    int x, y, width, height;
    float dragScale;
};
constexpr ScrollerRow kListScroller = {kListPanel, 13, 70, 414, 202, 64.0f};
constexpr ScrollerRow kListBarScroller = {kListBar, 430, 60, 40, 202, 25.0f};
// The list's visible band.
constexpr int kListClipTop = 70;
constexpr int kListClipBottom = 262;

// The bar's look.
struct BarLook
{
    int sprite;
    int trackFrame, thumbFrame;
    int thumbLength, trackLength;
    int margin;
};
constexpr BarLook kListBarLook = {sheet::kInterface1, 10, 11, 35, 210, 1};

// The panel's column headers above the rows, drawn by the panel's clips.
struct HeaderRow
{
    float x;
    int frame;
};
constexpr float kHeaderY = -115.0f;
// Both tables need the same number of entries: the screen picks one with a conditional and takes
// its size, which compiles only when the two arrays have the same type. An entry with kNone keeps
// its channel and draws nothing.
constexpr HeaderRow kWifiHeaders[] = {{0.0f, 38}, {-152.0f, 36}, {20.0f, 37}, {115.0f, 39}};
constexpr HeaderRow kOnlineHeaders[] = {{0.0f, 38}, {-116.0f, kNone}, {0.0f, 36}, {116.0f, 37}};
// Where the panel draws the bar.
constexpr float kBarPlaceX = 230.0f;
constexpr float kBarPlaceY = -10.0f;

constexpr ButtonRow kJoinButtonRow = {kJoinButton, sheet::kMainMenuBg, 378, 273, 106,
                                      44,          kBlueFace};
// This button's id is not kOkButton, so initalizeEffect gives it no text and the OK is written
// here, on two channels at the same place.
constexpr ButtonTextRow kJoinButtonText = {kJoinButton,
                                           {0, 0, 2, font::kMidBlue, text::kOk, kWhite, kCentred},
                                           {0, 0, 3, font::kMidBlue, text::kOk, kWhite, kCentred}};

// A row of the list: its box (the first row's; each next one a stride
// lower) and what its clips' channels draw.
constexpr int kRowX = 13;
constexpr int kFirstRowY = 74;
// Rows are 50 high, so 14 points stay free between two of them. Row 2 begins at 74 + 2 * 64 = 202.
constexpr int kRowStride = 64;
constexpr int kRowWidth = 414;
constexpr int kRowHeight = 50;
constexpr int kCheckChannel = 1;
constexpr float kCheckX = -165.0f;
// The court's name (WiFi) and the court's picture (online), then the texts.
constexpr int kCourtNameChannel = 2;
constexpr int kCourtPictureChannel = 3;
// The column texts take channels 4 to 6, kFirstColumnChannel up to one less than kColumns further;
// a fourth column would need this raised.
constexpr int kLastRowChannel = 6;
constexpr float kCourtNameX = 115.0f;
constexpr float kCourtPictureX = 165.0f;
constexpr int kCourtPictureFrame = 33;

// The three column texts of a row: the host's name, the court or the
// host's level, the match's format.
struct ColumnRow
{
    float x;
    int anchor;
};
constexpr ColumnRow kWifiColumns[kColumns] = {
    {-165.0f, kLeftMiddle}, {0.0f, kCentred}, {20.0f, kCentred}};
constexpr ColumnRow kOnlineColumns[kColumns] = {
    {0.0f, kCentred}, {-116.0f, kCentred}, {116.0f, kCentred}};
constexpr int kFirstColumnChannel = 4;

// ---- The session screen's layout ----

constexpr int kStartButton = kOkButton;
constexpr int kKickButton = 5;
constexpr int kHostCard = 6;
constexpr int kJoinerCard = 7;
constexpr int kHostPortrait = 11;
constexpr int kJoinerPortrait = 15;
// This id and those of the two player cards are in the kit's list of widgets that are not raised
// while pressed, so a pressed card does not cover the portrait on it. A card given a new id has to
// be entered there too.
constexpr int kCourtCard = 16;
constexpr int kGamesValue = 17;
constexpr int kSetsValue = 18;
constexpr int kWaitingText = 19;

// What a widget of the session screen shows that only the session knows:
// its frames are filled in when the screen is built.
enum class Shows
{
    Fixed,
    OwnFlag,
    JoinerFlag,
    HostPortrait,
    JoinerPortrait,
    Court
};
struct SessionButton
{
    ButtonRow button;
    Shows shows;
    bool hostOnly;
};
// Built in this order: each portrait follows its card and so is added on top of it. The empty
// frame lists are filled by framesOf when the screen is built. Start and kick exist for the host
// alone.
constexpr SessionButton kSessionButtons[] = {
    {{kStartButton, sheet::kMainMenuBg, 387, 273, 82, 44, kBlueFace}, Shows::Fixed, true},
    {{kKickButton, sheet::kMainMenuBg, 270, 273, 82, 44, kOrangeFace}, Shows::Fixed, true},
    {{kHostCard, sheet::kInterface2, 10, 66, 256, 84, {}, sheet::kSelection2},
     Shows::OwnFlag,
     false},
    {{kHostPortrait, sheet::kInGameSumary, 24, 80, 56, 56, {}}, Shows::HostPortrait, false},
    {{kJoinerCard, sheet::kInterface2, 10, 158, 256, 84, {}, sheet::kSelection2},
     Shows::JoinerFlag,
     false},
    {{kJoinerPortrait, sheet::kInGameSumary, 24, 170, 56, 56, {}}, Shows::JoinerPortrait, false},
    {{kCourtCard, sheet::kInterface2, 275, 72, 194, 160, {}, sheet::kSelection2},
     Shows::Court,
     false},
};
constexpr ButtonLabelRow kKickLabel = {kKickButton, font::kMidBlue, text::kKick, 0, 0, kCentred};

// A player's card: the flag on channel 1, the label on channel 2, the name
// (placed by the road) on channel 4 and the points on channel 5.
constexpr int kCardFlagChannel = 1;
constexpr float kCardFlagX = 84.0f;
constexpr int kCardLabelChannel = 2;
struct PlayerCard
{
    int card;
    int nameText;
};
// The points text has the id after the name's, so 9 and 13 are taken as well. Entry 0 is the host
// and entry 1 the joiner, the order updateSessionCards counts on.
constexpr PlayerCard kPlayerCards[] = {{kHostCard, 8}, {kJoinerCard, 12}};
struct Place
{
    float x, y;
    int anchor;
};
// WiFi cards show no points, so the name stands alone at middle height. Online it moves up by 10,
// and the points follow 27 lower, at 17.
constexpr Place kWifiNamePlace = {22.0f, 0.0f, kCentred};
constexpr Place kOnlineNamePlace = {-55.0f, -10.0f, kLeftMiddle};
constexpr Place kPointsPlace = {-55.0f, 17.0f, kLeftMiddle};
constexpr int kNameChannel = 4;
constexpr int kPointsChannel = 5;

// The court's card: the picture on channel 1, then the two format labels
// and their values, then the waiting text and its shadow a point lower.
constexpr int kCourtPictureCardChannel = 1;
constexpr float kCourtPictureY = -19.0f;
struct CourtCardText
{
    int channel;
    float x, y;
    int label; // a text of the clips' table, or kNone for a value widget
};
// The rows with kNone belong to the two value widgets. Their channels and places stand again in
// kCourtTexts and have to agree with it.
constexpr CourtCardText kCourtCardTexts[] = {
    {2, 46.0f, 34.0f, text::kGamesPerSet},
    {3, 46.0f, 57.0f, text::kSets},
    {4, 66.0f, 34.0f, kNone},
    {5, 66.0f, 57.0f, kNone},
};
constexpr TextRow kCourtTexts[] = {
    {kGamesValue, "Widget_GameText", kCourtCard, font::kSmallBlue, 4, 66.0f, 34.0f, kRightMiddle},
    {kSetsValue, "Widget_SetText", kCourtCard, font::kSmallBlue, 5, 66.0f, 57.0f, kRightMiddle},
    {kWaitingText, "Widget_WaitText", kCourtCard, font::kMidBlue, 7, -353.0f, 107.0f, kLeftMiddle},
};
constexpr int kWaitingShadowChannel = 6;
constexpr int kWaitingChannel = 7;
constexpr float kWaitingShadowX = -352.0f;
constexpr float kWaitingShadowY = 108.0f;

// Writes one entry of a clip's frame or text table and lengthens the table when needed. Entries
// skipped on the way become {-1, -1}: writing entry 2 of a table with one entry leaves entry 1
// blank.
void setEntry(std::vector<std::pair<int, int>>& table, std::size_t index, std::pair<int, int> value)
{
    if (table.size() <= index)
        table.resize(index + 1, {-1, -1});
    table[index] = value;
}

template <class Change> void eachClip(UIWidgetAnimator* animator, Change change)
{
    menuclip::forEachClip(animator, [&](int state, CAnimation2D& clip) { change(state, clip); });
}

// How far a portrait frame's picture must move to sit in the middle of its
// square: the sheet places some portraits for the match summary's card, away
// from their frame's point; a frame drawn around its point needs nothing.
std::pair<float, float> portraitCentring(int frame)
{
    ASprite* sprite = ASpriteManager::getInstance()[sheet::kInGameSumary];
    // Without the sheet there is nothing to measure, and the portrait stays where its frame puts
    // it.
    if (sprite == nullptr)
        return {0.0f, 0.0f};
    // Starting from the reversed extremes, the first module sets all four edges. If no module
    // counts, left stays greater than right, which is how the empty frame is recognised below.
    int left = std::numeric_limits<int>::max();
    int top = std::numeric_limits<int>::max();
    int right = std::numeric_limits<int>::min();
    int bottom = std::numeric_limits<int>::min();
    for (int i = 0; i < sprite->getFModules(frame); ++i)
    {
        int module = 0, dx = 0, dy = 0, flags = 0;
        // A module that cannot be read or is not in the sheet is left out of the box, so it cannot
        // shift the centre.
        if (!sprite->getFModule(frame, i, module, dx, dy, flags) || module < 0 ||
            module >= sprite->getModuleCount())
            continue;
        left = std::min(left, dx);
        top = std::min(top, dy);
        right = std::max(right, dx + sprite->getModuleWidth(module));
        bottom = std::max(bottom, dy + sprite->getModuleHeight(module));
    }
    if (left > right || top > bottom)
        return {0.0f, 0.0f};
    // Moves the middle of the box onto the frame's point: a picture from 10 to 66 across and 0 to
    // 56 down is shifted by -38 and -28.
    return {-(left + right) / 2.0f, -(top + bottom) / 2.0f};
}

// Every look of the portrait button shows the frame, centred.
void showPortrait(UIWidgetAnimator* animator, int frame)
{
    // Measured once, as the shift depends on the frame and not on the clip.
    const std::pair<float, float> shift = portraitCentring(frame);
    eachClip(animator,
             [&](int, CAnimation2D& clip)
             {
                 // All four entries get the frame, so the keys show it whether they pick the pair
                 // for rest or the pair for touch.
                 for (std::size_t entry = 0; entry < 4; ++entry)
                     setEntry(clip.m_frames, entry, {sheet::kInGameSumary, frame});
                 // Channels 0 and 2 are the face and the picture of a button. Both draw the
                 // portrait now, so both move by the same shift; channel 1 is the label's.
                 for (int channel : {0, 2})
                     for (auto& key : menuclip::ensureChannel(clip, channel).Keys)
                     {
                         key->X = shift.first;
                         key->Y = shift.second;
                     }
             });
}

// Player 3 has frame 31. A number outside the roster, such as a negative one for a player not
// known yet, gives the placeholder.
int portraitFrame(int player)
{
    return player >= 0 && player < roster::kPlayers ? player + kFirstPortrait
                                                    : kPlaceholderPortrait;
}

} // namespace

// ---- Session list ----

void multiple_menu::initialize_ONLINE_MP_UI_SESSIONLIST_UI()
{
    const bool wifi = isWifi();
    // -1 means no session is chosen; the join button stays hidden as long as that holds.
    m_SelectedSession = -1;
    const ScrollerRow& scroller = kListScroller;
    auto* list = new ui::VScrollPanel(
        "Widget_vscroll_sl", irr::core::position2d<irr::s32>(scroller.x, scroller.y),
        irr::core::dimension2d<irr::s32>(scroller.width, scroller.height));
    // As wide as the screen, but cut above and below to the visible band, so scrolled rows do not
    // show over the title or the buttons.
    list->m_clipRect = irr::core::rect<irr::s32>(0, kListClipTop, 480, kListClipBottom);
    list->m_min = 0.0f;
    list->m_max = kScrollMax;
    list->m_step = kScrollStep;
    list->m_dragScale = scroller.dragScale;
    list->m_value = 0.0f;
    m_root->addChild(list);
    AddWidget(kListPanel, list);
    // The widget's own id goes along with the event, which is how onscroll tells a drag of the
    // list from a drag of the bar.
    list->make_event(kEventMove, *this, &multiple_menu::onscroll, kListPanel);
    list->make_event(kEventDragRelease, *this, &multiple_menu::onscroll, kListPanel);

    const ScrollerRow& barBox = kListBarScroller;
    auto* bar =
        new ui::VScroll("Widget_VScrollBar", irr::core::position2d<irr::s32>(barBox.x, barBox.y),
                        irr::core::dimension2d<irr::s32>(barBox.width, barBox.height));
    // Range and step are those of the list, so onscroll can hand a value from one to the other
    // without converting it.
    bar->m_min = 0.0f;
    bar->m_max = kScrollMax;
    bar->m_step = kScrollStep;
    bar->m_dragScale = barBox.dragScale;
    bar->m_value = 0.0f;
    m_root->addChild(bar);
    AddWidget(kListBar, bar);
    bar->make_event(kEventMove, *this, &multiple_menu::onscroll, kListBar);
    bar->make_event(kEventDragRelease, *this, &multiple_menu::onscroll, kListBar);
    auto* barPainter = new VScrollPainter(bar);
    barPainter->m_sprite = kListBarLook.sprite;
    barPainter->m_trackFrame = kListBarLook.trackFrame;
    barPainter->m_thumbFrame = kListBarLook.thumbFrame;
    barPainter->m_thumbLength = kListBarLook.thumbLength;
    barPainter->m_trackLength = kListBarLook.trackLength;
    barPainter->m_margin = kListBarLook.margin;
    // Kept under the bar's id, though the panel's clips do the drawing: the bar has no animator of
    // its own.
    setPainter(kListBar, barPainter);

    // The panel: the column headers and the scroll bar.
    auto* panel = new UIPanelAnimator;
    // The panel does not go through initalizeEffect, so its slot, its clips and its entry in the
    // player are all set by hand here.
    m_animators[kListPanel] = panel;
    panel->Bind(list);
    const auto& headers = wifi ? kWifiHeaders : kOnlineHeaders;
    // Fade in, rest and fade out are the panel's states with a clip; it has no touched look.
    const std::pair<int, const char*> panelClips[3] = {
        {UIWidgetAnimator::FadeIn, "A2D_LeftFadeIn.json"},
        {UIWidgetAnimator::Default, "A2D_MainMenu_Default.json"},
        {UIWidgetAnimator::FadeOut, "A2D_FadeOut.json"}};
    for (const auto& [state, file] : panelClips)
    {
        panel->InitStateAnimation2D(state, file);
        CAnimation2D* clip = panel->GetStateAnimation2D(state);
        if (clip == nullptr)
            continue;
        // Serves first as the pattern for the header channels and then carries the scroll bar. The
        // reference survives the channels added in between, because the clip holds them by
        // pointer.
        Anim2DChanle& first = menuclip::ensureChannel(*clip, 0);
        // Two blank entries come first, so the headers begin at entry 2 and the last of the four
        // is entry 5.
        clip->m_frames = {{-1, -1}, {-1, -1}};
        for (std::size_t h = 0; h < std::size(headers); ++h)
        {
            std::unique_ptr<Anim2DChanle> copy(first.Clone());
            for (auto& key : copy->Keys)
            {
                // The table's length before the push, which is the position the header's frame is
                // about to take.
                key->AFrameIndex = static_cast<int>(clip->m_frames.size());
                key->X = headers[h].x;
                key->Y = kHeaderY;
                // The copy may have brought a text or painter along from the pattern; a header
                // draws its frame and nothing else.
                key->TextIndex = -1;
                key->ISelfPainterIndex = -1;
            }
            clip->m_frames.push_back({sheet::kInterface2, headers[h].frame});
            clip->m_data->ChildChanles.push_back(std::move(copy));
        }
        clip->m_painters.push_back(barPainter);
        for (auto& key : first.Keys)
        {
            // Painter 0 is the bar's, the first one this clip received. The channel's frame is
            // switched off, so the bar is all it draws.
            key->ISelfPainterIndex = 0;
            key->AFrameIndex = -1;
            key->X = kBarPlaceX;
            key->Y = kBarPlaceY;
        }
    }
    panel->ChangeState(UIWidgetAnimator::FadeIn);
    UIAnimationPlayer::GetInstance().m_animators.push_back(panel);

    initButton(kJoinButtonRow);
    initButtonTexts({&kJoinButtonText, 1});
    // Built hidden; choosing a row shows it.
    setJoinButton(false);

    for (int i = 0; i < kRows; ++i)
    {
        const int id = kFirstRow + i;
        char name[32];
        std::snprintf(name, sizeof name, "Widget_%d", id);
        auto* row = new ui::CheckButton(
            name, irr::core::position2d<irr::s32>(kRowX, kFirstRowY + kRowStride * i),
            irr::core::dimension2d<irr::s32>(kRowWidth, kRowHeight));
        row->m_checkState = 0;
        // Set on the row itself, since rows are not made by initButton, which gives the other
        // buttons this setting.
        row->m_bringToFront = false;
        row->m_passPress = true;
        list->addChild(row);
        AddWidget(id, row);
        // A row answers the touch and not the tap, so the selection is made before the finger
        // lifts.
        row->make_event(EVENT_TOUCH_DOWN, *this, &multiple_menu::handleEvent, id);
        // This face selects the check button's animator and the unmoving clips. The remaining
        // frames are empty and are written by fillSessionRow.
        initalizeEffect("", id, sheet::kInterface2, kListRowFace, kNone, kNone, kNone, kNone);
        eachClip(GetAnimator(id),
                 [&](int state, CAnimation2D& clip)
                 {
                     Anim2DChanle& check = menuclip::ensureChannel(clip, kCheckChannel);
                     for (auto& key : check.Keys)
                     {
                         key->X = kCheckX;
                         key->Y = 0.0f;
                         // Frame entry 1, into which fillSessionRow puts the host's flag online.
                         key->AFrameIndex = 1;
                         // Only the check mark: the clip's label child would
                         // draw the court's name a second time there.
                         key->TextIndex = -1;
                     }
                     for (int c = kCourtNameChannel; c <= kLastRowChannel; ++c)
                     {
                         Anim2DChanle& channel = menuclip::ensureChannel(clip, c);
                         // A common start for channels 2 to 6. The column texts added further down
                         // set their own anchor and place on 4 to 6, so they have to come after
                         // this loop.
                         channel.AnchorFlags = kCentred;
                         for (auto& key : channel.Keys)
                         {
                             key->X = c == kCourtNameChannel      ? kCourtNameX
                                      : c == kCourtPictureChannel ? kCourtPictureX
                                                                  : 0.0f;
                             key->Y = 0.0f;
                             if (c == kCourtNameChannel)
                             {
                                 // The court's name is text entry 0, and this is the one channel
                                 // of the row that draws it; its frame is switched off in turn.
                                 key->TextIndex = 0;
                                 key->AFrameIndex = -1;
                             }
                             if (c == kCourtPictureChannel)
                             {
                                 // Frame entry 2 is the court's picture online and stays blank on
                                 // WiFi.
                                 key->AFrameIndex = 2;
                                 key->TextIndex = -1;
                             }
                             // The writing is blue at rest and while the row is let go, and keeps
                             // the clip's own colour when pressed. The picture is left out, as a
                             // tint would recolour it.
                             if ((state == UIWidgetAnimator::Default ||
                                  state == UIWidgetAnimator::TouchOut) &&
                                 c != kCourtPictureChannel)
                             {
                                 key->ColorR = kBlue[0];
                                 key->ColorG = kBlue[1];
                                 key->ColorB = kBlue[2];
                             }
                         }
                     }
                     if (wifi)
                     {
                         clip.m_frames.push_back({kNone, kNone});
                         // Makes text entry 0, empty until fillSessionRow knows the court.
                         clip.m_texts.push_back({font::kMidBlue, kNone});
                     }
                     else
                     {
                         clip.m_frames.push_back({sheet::kInterface2, kCourtPictureFrame});
                         clip.m_texts.push_back({kNone, kNone});
                     }
                 });
        const ColumnRow* columns = wifi ? kWifiColumns : kOnlineColumns;
        // Ids go up by four for three texts, so one in four is spare: row 3 has 30, 31 and 32, and
        // row 4 begins at 34.
        const int firstText = kFirstColumnText + kColumnTextStride * i;
        for (int k = 0; k < kColumns; ++k)
        {
            char textName[40];
            std::snprintf(textName, sizeof textName, "Widget_Name_%d_%d", firstText, k);
            addText(firstText + k, textName, id, font::kMidBlue, kFirstColumnChannel + k,
                    columns[k].x, 0.0f, columns[k].anchor);
        }
    }
}

// Shown and enabled change together, so the hidden button takes no touch.
void multiple_menu::setJoinButton(bool shown)
{
    if (ui::Widget* join = GetWidget(kJoinButton))
    {
        join->m_visible = shown;
        join->m_enabled = shown;
    }
}

// Writes one row anew from what the facade knows now; it runs for every row on each update. The
// row's widgets and the facade must exist. Rows past the last session are emptied and disabled,
// not removed.
void multiple_menu::fillSessionRow(int row, int sessions, bool wifi)
{
    const int id = kFirstRow + row;
    auto* button = dynamic_cast<ui::CheckButton*>(GetWidget(id));
    if (button == nullptr)
        return;
    MenuFacade& net = *facade();
    UIWidgetAnimator* animator = GetAnimator(id);
    const int column = kFirstColumnText + kColumnTextStride * row;
    if (row >= sessions)
    {
        button->m_enabled = false;
        button->m_checkState = 0;
        // The selection goes with its session, and the join button with the selection; otherwise a
        // tap on it would ask for a row that is no longer filled.
        if (m_SelectedSession == row)
        {
            m_SelectedSession = -1;
            setJoinButton(false);
        }
        eachClip(animator,
                 [&](int, CAnimation2D& clip)
                 {
                     setEntry(clip.m_frames, 1,
                              wifi ? std::pair{kNone, kNone}
                                   : std::pair{sheet::kSelection2, kNone});
                     // Picture and court name are cleared along with the flag, or the empty row
                     // would still show the last session's.
                     setEntry(clip.m_frames, 2, {kNone, kNone});
                     setEntry(clip.m_texts, 0, {kNone, kNone});
                 });
        for (int k = 0; k < kColumns; ++k)
            setText(column + k, "");
        return;
    }
    int params[mpmenu::PARAM_COUNT];
    const int* read = parseParam(net.getSessionData(row));
    // Copied first, because parseParam gives back a read-only pointer and the next call changes
    // the values.
    std::copy(read, read + mpmenu::PARAM_COUNT, params);
    // The numbers come from another player's device. They are checked before the court is used as
    // an index, and from here on a negative value means not known.
    mpmenu::sanitizePeerParams(params);
    const int court = params[mpmenu::PARAM_COURT];
    button->m_enabled = true;
    // The selection is made on the touch and the highlight on the release: a
    // session that lapsed for a moment in between dropped the selection, and
    // the highlighted row would stay without its join button.
    if (button->m_checkState > 0 && m_SelectedSession != row)
    {
        m_SelectedSession = row;
        setJoinButton(true);
    }
    char name[kNameBuffer];
    if (wifi)
    {
        eachClip(animator,
                 [&](int, CAnimation2D& clip)
                 {
                     setEntry(clip.m_texts, 0,
                              {font::kMidBlue, court >= 0 ? mpmenu::CourtTextID[court] : kNone});
                     setEntry(clip.m_frames, 2, {kNone, kNone});
                 });
        const char* const* names = net.getSessionList();
        // The facade may have no list of names; the row then shows an empty one.
        mpmenu::copyWholeChars(name, kNameBuffer, names != nullptr ? names[row] : "");
        setText(column, name);
        // A court the menu cannot name shows as a dash where its name would be.
        setText(column + 1, court >= 0 ? "" : "-");
    }
    else
    {
        COnlineGameRoomList* rooms = net.mpP2PGetGameRoomList();
        IRR_ASSERT(rooms && "list");
        // The list, the room and its first player can each be missing while the service's data
        // changes. The name is then empty and the flag is the one for "--".
        COnlineGameRoom* room = rooms != nullptr ? rooms->Get(row) : nullptr;
        COnlinePlayer* host = room != nullptr ? room->GetPlayer(0) : nullptr;
        const int flag = mpmenu::getCountry(host != nullptr ? host->GetNationality() : "--");
        eachClip(animator,
                 [&](int, CAnimation2D& clip)
                 {
                     setEntry(clip.m_frames, 1, {sheet::kSelection2, flag});
                     // The same picture for every online session: it marks the column, whichever
                     // court was chosen.
                     setEntry(clip.m_frames, 2, {sheet::kInterface2, kCourtPictureFrame});
                     setEntry(clip.m_texts, 0, {kNone, kNone});
                 });
        mpmenu::copyWholeChars(name, kNameBuffer, room != nullptr ? room->GetName() : "");
        setText(column, processName(name));
        char level[16];
        std::snprintf(level, sizeof level, "%d",
                      mpmenu::hostLevel(params[mpmenu::PARAM_HOST_SCORE]));
        // Online the second column has the host's level, worked out from the score in the
        // parameters; on WiFi it has the court.
        setText(column + 1, level);
    }
    setText(column + 2, mpmenu::formatText(params).c_str());
}

void multiple_menu::Update_MP_Sessionlist()
{
    MenuFacade& net = *facade();
    // The network is served first, so the rows below show this update's sessions.
    net.mpP2PHandlePing();
    net.mpUpdateGameServerData();
    const bool wifi = isWifi();
    // A service gone while the list is shown is said as the Game Room says it.
    if (!wifi && !net.mpIsConnected())
    {
        // The rows are left as they are: without the link the room list has nothing to fill them
        // from.
        probeService();
        return;
    }
    int sessions = net.getSessionNumber();
    if (!wifi)
    {
        COnlineGameRoomList* rooms = net.mpP2PGetGameRoomList();
        IRR_ASSERT(rooms && "list");
        // Online the count comes from the room list itself, the one fillSessionRow reads its rooms
        // from.
        sessions = rooms != nullptr ? rooms->GetCount() : 0;
    }
    // All ten rows are written even for fewer sessions, which clears the ones that ended. Sessions
    // beyond the tenth are not shown.
    for (int row = 0; row < kRows; ++row)
        fillSessionRow(row, sessions, wifi);
}

// Handles Back, join and the rows. Join returns early; the others fall through to the clearing
// below, where a filled row becomes the new selection and anything else drops the old one.
bool multiple_menu::HandleEvent_Session_List(int id)
{
    MenuFacade* net = facade();
    const int sessions = net != nullptr ? net->getSessionNumber() : 0;
    bool used = false;
    if (id == kBackButton)
    {
        playMenuSound(kSoundBack);
        // The search is ended before the screen changes.
        if (net != nullptr)
            net->leaveFromSessionList();
        SetOnlineState(ONLINE_MP_MENU_UI, __LINE__);
        used = true;
    }
    else if (id == kJoinButton)
    {
        // Sessions can end after a row was chosen, so the index is compared with the present
        // count. Without a facade the count is 0 and the method returns here, before the facade is
        // used.
        if (m_SelectedSession < 0 || m_SelectedSession >= sessions)
            return false;
        int params[mpmenu::PARAM_COUNT];
        const int* read = parseParam(net->getSessionData(m_SelectedSession));
        std::copy(read, read + mpmenu::PARAM_COUNT, params);
        // Checked again at the moment of joining, as the host may have changed the match since the
        // row was last drawn.
        mpmenu::sanitizePeerParams(params);
        // A session whose match the menu cannot set up is not joined.
        if (params[mpmenu::PARAM_HOST_PLAYER] < 0 || params[mpmenu::PARAM_COURT] < 0 ||
            params[mpmenu::PARAM_CHOICE_GAMES] < 0 || params[mpmenu::PARAM_CHOICE_SETS] < 0)
            return false;
        playMenuSound(kSoundConfirm);
        SetOnlineState(ONLINE_MP_JOIN_SESSION, __LINE__);
        // Returns ahead of the clearing below, so m_SelectedSession still names the session to
        // join.
        return true;
    }
    // One row at most stays marked. The touched row is passed over, since its own check button
    // looks after its mark.
    for (int row = 0; row < kRows; ++row)
        if (kFirstRow + row != id)
            if (auto* button = dynamic_cast<ui::CheckButton*>(GetWidget(kFirstRow + row)))
                button->m_checkState = 0;
    // Id 10 is row 2 and needs at least three sessions; a touch on an empty row counts as no
    // choice.
    if (id >= kFirstRow && id < kFirstRow + kRows && id - kFirstRow < sessions)
    {
        m_SelectedSession = id - kFirstRow;
        setJoinButton(true);
        return true;
    }
    setJoinButton(false);
    m_SelectedSession = -1;
    return used;
}

// Keeps the list and its bar at the same place. Values are copied with SetValueWithoutStep, so the
// position is taken over exactly instead of through the step setter.
bool multiple_menu::onscroll(const Event& event)
{
    auto* list = dynamic_cast<ui::VScrollPanel*>(GetWidget(kListPanel));
    auto* bar = dynamic_cast<ui::VScroll*>(GetWidget(kListBar));
    if (list == nullptr || bar == nullptr)
        return true;
    if (event.handlerId == kListPanel)
        bar->SetValueWithoutStep(list->GetValue());
    else if (event.handlerId == kListBar)
    {
        list->SetValueWithoutStep(bar->GetValue());
        // The rows move against the value: at 128 the content stands 128 points higher, which is
        // two rows.
        list->m_offset =
            irr::core::position2d<irr::s32>(0, -static_cast<irr::s32>(bar->GetValue()));
    }
    return true;
}

// ---- Session screen ----

void multiple_menu::waitingTextStep()
{
    // Runs from 0 to 3 and round again. The screen sets it to 0 and calls this once, so the first
    // text has two dots, followed by three, two and one.
    CurWaitingPointCount = (CurWaitingPointCount + 1) % 4;
    // Up and down again, so the dots do not jump from three back to one.
    static constexpr int kDots[4] = {1, 2, 3, 2};
    UTF16String waiting = Text::getInstance()->getText(kTable, text::kWaitingForPlayer);
    waiting.append(static_cast<std::size_t>(kDots[CurWaitingPointCount]), u'.');
    setText(kWaitingText, waiting);
}

void multiple_menu::setFormatTexts()
{
    // The parameters hold the setting screen's choices; the card shows the
    // games and sets they stand for, as the setting screen and the session
    // list do (the raw choice would read one game and one or two sets short).
    const int games = m_Params[mpmenu::PARAM_CHOICE_GAMES];
    const int sets = m_Params[mpmenu::PARAM_CHOICE_SETS];
    // Choice 0 is one game and choice 2 is three; a choice outside the range shows a dash. The
    // temporary string lives until setText returns, so its pointer may be passed on here but not
    // kept.
    setText(kGamesValue,
            games >= 0 && games < mpmenu::kGamesChoices ? std::to_string(games + 1).c_str() : "-");
    // The number of sets is odd: choice 0 gives one set, choice 1 gives three.
    setText(kSetsValue,
            sets >= 0 && sets < mpmenu::kSetsChoices ? std::to_string(sets * 2 + 1).c_str() : "-");
}

// Builds the session screen for host and joiner. Buttons come first, then the channels of their
// clips, then the texts drawn on them, and the values last, as each step writes into what the one
// before made. Names and flags follow with the first update.
void multiple_menu::initialize_ONLINE_MP_UI_SESSION_UI()
{
    MenuFacade& net = *facade();
    const bool wifi = isWifi();
    const bool master = net.mpIsMaster();
    const int hostPortrait = portraitFrame(m_Params[mpmenu::PARAM_HOST_PLAYER]);
    // The joiner's number in the parameters counts only when a second player is there; until then
    // the card shows the placeholder.
    const int joinerPortrait = net.getPlayerNumber() >= 2
                                   ? portraitFrame(m_Params[mpmenu::PARAM_JOINER_PLAYER])
                                   : kPlaceholderPortrait;
    const int court = m_Params[mpmenu::PARAM_COURT];
    // Gives the frames for what a widget shows. Fixed widgets keep the ones from the table.
    auto framesOf = [&](Shows shows, std::array<int, 4> fixed) -> std::array<int, 4>
    {
        switch (shows)
        {
        case Shows::OwnFlag:
            // WiFi players have no country to show, so the flag's place stays empty.
            return {kCardFace, wifi ? kNone : mpmenu::getCountry(net.GetCountry()), kNone, kNone};
        case Shows::JoinerFlag:
            // The joiner's country is not known when the screen is built; updateSessionCards puts
            // it in.
            return {kCardFace, wifi ? kNone : mpmenu::kNoCountry, kNone, kNone};
        case Shows::HostPortrait:
            return {hostPortrait, hostPortrait, hostPortrait, hostPortrait};
        case Shows::JoinerPortrait:
            return {joinerPortrait, joinerPortrait, joinerPortrait, joinerPortrait};
        case Shows::Court:
            // The court is an index into frame_id, so a value outside the table leaves the card
            // without a picture.
            return {kCourtCardFace,
                    court >= 0 && court < mpmenu::kCourtCount ? mpmenu::frame_id[court] : kNone,
                    kNone, kNone};
        case Shows::Fixed:
            break;
        }
        return fixed;
    };
    for (const SessionButton& widget : kSessionButtons)
    {
        if (widget.hostOnly && !master)
            continue;
        // A copy, because the table is constant and the frames are filled in now.
        ButtonRow row = widget.button;
        row.frames = framesOf(widget.shows, row.frames);
        initButton(row);
    }
    // The start button has the id of kOkButton and got its text from initalizeEffect, so the kick
    // button is the one left without.
    if (master)
        setButtonLabels({&kKickLabel, 1});
    // Overwrites the frames and places initButton has just set, so it has to come after the loop
    // above.
    showPortrait(GetAnimator(kHostPortrait), hostPortrait);
    showPortrait(GetAnimator(kJoinerPortrait), joinerPortrait);
    for (const PlayerCard& card : kPlayerCards)
        eachClip(GetAnimator(card.card),
                 [](int, CAnimation2D& clip)
                 {
                     // Channel 1 draws the flag, channel 2 the label, whatever
                     // the clip's children drew before.
                     for (auto& key : menuclip::ensureChannel(clip, kCardFlagChannel).Keys)
                     {
                         key->X = kCardFlagX;
                         key->Y = 0.0f;
                         // Frame entry 1 is the flag, the entry updateSessionCards rewrites when a
                         // player comes or goes.
                         key->AFrameIndex = 1;
                         key->TextIndex = -1;
                     }
                     menuclip::ensureChannel(clip, kCardLabelChannel).AnchorFlags = kLeftMiddle;
                     for (auto& key : menuclip::ensureChannel(clip, kCardLabelChannel).Keys)
                     {
                         key->AFrameIndex = -1;
                         key->TextIndex = 0;
                     }
                 });
    eachClip(GetAnimator(kCourtCard),
             [](int, CAnimation2D& clip)
             {
                 // Channel 1 draws the court's picture.
                 for (auto& key : menuclip::ensureChannel(clip, kCourtPictureCardChannel).Keys)
                 {
                     key->X = 0.0f;
                     key->Y = kCourtPictureY;
                     key->AFrameIndex = 1;
                     key->TextIndex = -1;
                 }
             });
    const Place& namePlace = wifi ? kWifiNamePlace : kOnlineNamePlace;
    for (const PlayerCard& card : kPlayerCards)
    {
        char name[32];
        std::snprintf(name, sizeof name, "Widget_Name_%d", card.nameText);
        addText(card.nameText, name, card.card, font::kMenuGreenBlueBig, kNameChannel, namePlace.x,
                namePlace.y, namePlace.anchor);
        std::snprintf(name, sizeof name, "Widget_Name_%d", card.nameText + 1);
        addText(card.nameText + 1, name, card.card, font::kSmallBlue, kPointsChannel,
                kPointsPlace.x, kPointsPlace.y, kPointsPlace.anchor);
        // The name and points are tinted on the card's channels, because the colour belongs to the
        // keys and not to the text widget.
        eachClip(GetAnimator(card.card),
                 [](int, CAnimation2D& clip)
                 {
                     for (auto& key : menuclip::ensureChannel(clip, kPointsChannel).Keys)
                     {
                         key->ColorR = kInk[0];
                         key->ColorG = kInk[1];
                         key->ColorB = kInk[2];
                     }
                     for (auto& key : menuclip::ensureChannel(clip, kNameChannel).Keys)
                     {
                         key->ColorR = kNameInk[0];
                         key->ColorG = kNameInk[1];
                         key->ColorB = kNameInk[2];
                     }
                 });
        // A dash stands in for name and points until the first update fills the card.
        setText(card.nameText, "-");
        setText(card.nameText + 1, "-");
    }
    // The court card: the two format labels, their values and the waiting text.
    eachClip(GetAnimator(kCourtCard),
             [](int, CAnimation2D& clip)
             {
                 for (const CourtCardText& place : kCourtCardTexts)
                 {
                     // A label is a fixed text of the clip and gets an entry of its own. The
                     // values change with the setting, so they are widgets and push nothing here.
                     if (place.label != kNone)
                         clip.m_texts.push_back({font::kSmallBlue, place.label});
                     Anim2DChanle& channel = menuclip::ensureChannel(clip, place.channel);
                     channel.AnchorFlags = kRightMiddle;
                     for (auto& key : channel.Keys)
                     {
                         key->X = place.x;
                         key->Y = place.y;
                         key->ColorR = kBlue[0];
                         key->ColorG = kBlue[1];
                         key->ColorB = kBlue[2];
                         if (place.label != kNone)
                         {
                             // The entry just pushed. It is counted from the end, as the clip may
                             // hold texts already.
                             key->TextIndex = static_cast<int>(clip.m_texts.size()) - 1;
                             key->AFrameIndex = -1;
                         }
                     }
                 }
             });
    // The waiting text must be on its channel before the next step, which copies that channel's
    // keys together with the painter they point to.
    addTexts(kCourtTexts);
    eachClip(GetAnimator(kCourtCard),
             [](int, CAnimation2D& clip)
             {
                 // The waiting text stands on the light court: navy, its shadow
                 // the same painter one point lower in white.
                 Anim2DChanle& waiting = menuclip::ensureChannel(clip, kWaitingChannel);
                 Anim2DChanle& shadow = menuclip::ensureChannel(clip, kWaitingShadowChannel);
                 // The shadow gets its keys from the waiting text, so both move at the same times;
                 // whatever the channel had of its own would be drawn as well.
                 shadow.Keys.clear();
                 for (const auto& key : waiting.Keys)
                 {
                     // Copied before the original is coloured navy, then moved and turned white.
                     auto copy = std::make_unique<Anim2DKey>(*key);
                     copy->X = kWaitingShadowX;
                     copy->Y = kWaitingShadowY;
                     copy->ColorR = copy->ColorG = copy->ColorB = 1.0f;
                     shadow.Keys.push_back(std::move(copy));
                     key->ColorR = kNameInk[0];
                     key->ColorG = kNameInk[1];
                     key->ColorB = kNameInk[2];
                 }
                 shadow.AnchorFlags = kLeftMiddle;
             });
    CurWaitingPointCount = 0;
    // Needs the value widgets from addTexts; an earlier call would write nothing.
    setFormatTexts();
    waitingTextStep();
}

// Brings both cards in line with who is in the session. It runs on each update, so a player who
// joins, leaves or changes appears without the screen being built again.
void multiple_menu::updateSessionCards()
{
    MenuFacade& net = *facade();
    const int players = net.getPlayerNumber();
    auto setPortrait = [&](int frame) { showPortrait(GetAnimator(kJoinerPortrait), frame); };
    if (isWifi())
    {
        const char* const* names = net.getPlayerList();
        for (int i = 0; i < 2; ++i)
        {
            const int nameId = kPlayerCards[i].nameText;
            // The count is tested before the name is read, since the list need not hold a second
            // name while the host is alone.
            if (i < players && names != nullptr)
            {
                char name[kNameBuffer];
                mpmenu::copyWholeChars(name, kNameBuffer, names[i]);
                setText(nameId, name);
                // No points on WiFi; writing an empty text also removes the dash the screen
                // started with.
                setText(nameId + 1, "");
                if (i == 1)
                    setPortrait(portraitFrame(m_Params[mpmenu::PARAM_JOINER_PLAYER]));
            }
            else
            {
                setText(nameId, "");
                setText(nameId + 1, "");
                if (i == 1)
                    setPortrait(kPlaceholderPortrait);
            }
        }
        return;
    }
    // Without a room the cards keep what they showed last.
    COnlineGameRoom* room = net.mpP2PGetCurrentGameRoom();
    IRR_ASSERT(room && "room");
    if (room == nullptr)
        return;
    for (int i = 0; i < 2; ++i)
    {
        const int nameId = kPlayerCards[i].nameText;
        const int card = kPlayerCards[i].card;
        // A null player stands for an empty place, whether the count is too small or the room
        // returned none.
        COnlinePlayer* player = i < room->GetPlayerCount() ? room->GetPlayer(i) : nullptr;
        if (player != nullptr)
        {
            char name[kNameBuffer];
            mpmenu::copyWholeChars(name, kNameBuffer, player->GetName());
            setText(nameId, processName(name));
            char score[32];
            // The points come from the session's parameters and not from the player object: the
            // host's from one field, the joiner's from another.
            Text::getInstance()->FormatNumber(
                static_cast<float>(
                    m_Params[i == 0 ? mpmenu::PARAM_HOST_SCORE : mpmenu::PARAM_JOINER_SCORE]),
                score, sizeof score, 0);
            setText(nameId + 1, score);
            const int flag = mpmenu::getCountry(player->GetNationality());
            eachClip(GetAnimator(card),
                     [&](int, CAnimation2D& clip) {
                         // Entry 1 is the one the flag's channel draws; the card's face in entry 0
                         // stays.
                         setEntry(clip.m_frames, 1, {sheet::kSelection2, flag});
                     });
            const int frame = portraitFrame(
                m_Params[i == 0 ? mpmenu::PARAM_HOST_PLAYER : mpmenu::PARAM_JOINER_PLAYER]);
            if (i == 0)
                showPortrait(GetAnimator(kHostPortrait), frame);
            else
                setPortrait(frame);
        }
        else
        {
            setText(nameId, "");
            setText(nameId + 1, "");
            // A joiner who left takes flag and portrait along. The host's card is emptied of its
            // texts but keeps both pictures.
            if (i == 1)
            {
                eachClip(GetAnimator(kJoinerCard),
                         [&](int, CAnimation2D& clip) {
                             setEntry(clip.m_frames, 1, {sheet::kSelection2, mpmenu::kNoCountry});
                         });
                setPortrait(kPlaceholderPortrait);
            }
        }
    }
}

// Runs the session screen step by step. Sub-state 1 is the normal round: network, end of session,
// joiner's data, texts and cards. An error leads through 2 to the last branch, which either
// reports it or returns to 1.
void multiple_menu::Update_MP_Update_Session()
{
    MenuFacade& net = *facade();
    switch (m_OnlineSubState)
    {
    case 0:
        m_OnlineSubState = 1;
        break;
    case 1:
    {
        // Serves the network first; all questions below ask about the state it leaves behind.
        net.mpHandleUpdates();
        // The match begins on both sides through this test, unless the player is already leaving
        // the menu.
        if (net.mpIsInGame() && !m_IsQuitting)
        {
            startMatch();
            return;
        }
        if (m_IsQuitting)
            return;
        // Each way out of this block returns at once, because the cards below would ask for a
        // session that is gone.
        if (!net.mpIsInSession())
        {
            // The joiner is back at the multiplayer menu when its host left:
            // without a word the player could not tell why the room closed.
            if (m_OnlineState == ONLINE_MP_UI_SESSION_UI)
            {
                // Silence and a proper farewell are told apart, so the player reads whether the
                // link was lost or the host closed the room.
                m_ErrorCode = net.mpPeerLost() ? kPeerLost : kHostLeft;
                SetOnlineState(ONLINE_ERROR_UI, __LINE__);
            }
            else
                SetOnlineState(ONLINE_MP_MENU_UI, __LINE__);
            return;
        }
        // -1 is the value for no error in this round. For anything else the facade is cleaned up
        // and the next update takes the error path, while this one still finishes the screen.
        if (net.getLastError() != -1)
        {
            net.cleanup();
            m_OnlineSubState = 2;
        }
        const int players = net.getPlayerNumber();
        if (net.mpIsMaster() && players > 1)
        {
            const char* info = net.getJoinerInfo();
            // The joiner is counted before its data arrives; until then the parameters keep what
            // they had.
            if (info != nullptr && info[0] != '\0')
            {
                int joiner[mpmenu::PARAM_COUNT];
                const int* read = parseParam(info);
                std::copy(read, read + mpmenu::PARAM_COUNT, joiner);
                mpmenu::sanitizePeerParams(joiner);
                // Just the joiner's player and score are taken over. Court and format stay the
                // host's choice, whatever the joiner's message has in those places.
                m_Params[mpmenu::PARAM_JOINER_PLAYER] = joiner[mpmenu::PARAM_JOINER_PLAYER];
                m_Params[mpmenu::PARAM_JOINER_SCORE] = joiner[mpmenu::PARAM_JOINER_SCORE];
            }
        }
        // A host whose joiner fell silent would otherwise find its room
        // waiting again without a word of what became of the other player.
        if (m_OnlineState == ONLINE_MP_UI_MY_SESSION_UI && players <= 1 && net.mpPeerLost())
        {
            m_ErrorCode = kPeerLost;
            SetOnlineState(ONLINE_ERROR_UI, __LINE__);
            return;
        }
        // Written on every round, as the parameters can change after the screen was built.
        setFormatTexts();
        if (players <= 1)
            waitingTextStep();
        else
            setText(kWaitingText, " ");
        updateSessionCards();
        break;
    }
    case 2:
        net.getLastError();
        m_OnlineSubState = 3;
        break;
    default:
        // A lost link online is looked into by probeService, which finds out what to tell. Any
        // other error that is not 0 ends the step, and 0 resumes the normal round.
        if (net.getLastError() == -2 && !isWifi() && !net.mpIsConnected())
            probeService();
        else if (net.getLastError() != 0)
            failStep(net.getLastError());
        else
            m_OnlineSubState = 1;
        break;
    }
}

bool multiple_menu::HandleEvent_MySession(int id)
{
    if (id == kStartButton || id == kKickButton)
    {
        playMenuSound(kSoundConfirm);
        MenuFacade* net = facade();
        // Both buttons need a second player. Without one the tap is heard and counts as used, but
        // the state stays.
        if (net != nullptr && net->getPlayerNumber() > 1)
            SetOnlineState(id == kStartButton ? ONLINE_MP_START_GAME : ONLINE_MP_KICKOUT_PLAYER,
                           __LINE__);
        return true;
    }
    if (id == kBackButton)
    {
        playMenuSound(kSoundBack);
        // Back goes through the leaving step, so the other side learns of it, and not straight to
        // the menu.
        SetOnlineState(ONLINE_MP_LEAVE_SESSION, __LINE__);
        return true;
    }
    return false;
}

// The joiner has Back and nothing else: start and kick are not built on its screen.
bool multiple_menu::HandleEvent_Session(int id)
{
    if (id != kBackButton)
        return false;
    SetOnlineState(ONLINE_MP_LEAVE_SESSION, __LINE__);
    return true;
}
