// The screen kit of the multiplayer menu and its simple screens: the button
// factory, the labels, the common layout, the overlay screens, the choice
// screen, the multiplayer menu, the logout prompt and their handlers.
#include "multiple_menu.h"

#include "LoadingBar.h"
#include "MenuFacade.h"

#include "base/utils.h"
#include "net/wire/OnlineErrors.h"
#include "save/record.h"
#include "shell/DebugInfo.h"
#include "ui/CAnimation2D.h"
#include "ui/DefaultDrawer.h"
#include "ui/DynamicText.h"
#include "ui/MenuClipEdit.h"
#include "ui/Painters.h"
#include "ui/Text.h"
#include "ui/TextIds.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UICheckButtonAnimator.h"

#include "os.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{

namespace text = textids::multiplayer;
using namespace mpmenu;

// The code here that asks Text for a string itself (the error, the points, the logout question)
// looks it up in this table; button labels hand their text ids to the clips instead.
constexpr const char* kTable = textids::kMenuTable;
// Indexed by animator state: initalizeEffect walks states 0 to 5 and takes one file for each, so
// the order here must follow the UIWidgetAnimator states.
constexpr const char* kButtonClips[6] = {
    "A2D_Multiplayer_FadeIn.json", "A2D_Multiplayer_FadeOut.json", "A2D_Multiplayer_Default.json",
    "A2D_Multiplayer_Touch.json",  "A2D_Multiplayer_TouchIn.json", "A2D_Multiplayer_TouchOut.json"};
// The bundle's button clips draw text entry 0 with child 1.
constexpr int kLabelChannel = 1;
// Size of the byte buffers the own name is cut into before it is widened to UTF-16.
constexpr int kNameLength = 25;
constexpr int kWideNameLength = 50;

// The widgets every screen of the menu has: the title bar, no higher than a
// line so that it takes no touch, and the back button.
constexpr ButtonRow kCommonLayout[] = {
    {kTitleBar, sheet::kMainMenuBg, 0, 0, 480, 0, {kNone, 30, kNone, 30}},
    {kBackButton, sheet::kMainMenuBg, 9, 273, 82, 44, kBlueFace},
};

// The choice screen: the WiFi road and, one row lower in the same look, the
// online service's road.
constexpr int kWifiRoad = 5;
constexpr int kOnlineRoad = 6;
// Four frames of one sheet: picture and face at rest, then picture and face under the finger. A
// road shows picture 11 on face 21, and picture 10 on face 20 while touched.
constexpr std::array<int, 4> kRoadFace = {11, 21, 10, 20};
constexpr ButtonRow kChoiceButtons[] = {
    {kWifiRoad, sheet::kInterface2, 123, 120, 233, 80, kRoadFace},
    {kOnlineRoad, sheet::kInterface2, 123, 204, 233, 80, kRoadFace},
};
constexpr ButtonLabelRow kChoiceLabels[] = {
    {kWifiRoad, font::kMenuGreenBlueBig, text::kWifiPlay, -98, 29, kLeftBottom},
    {kOnlineRoad, font::kMenuGreenBlueBig, text::kOnlinePlay, -98, 29, kLeftBottom},
};

// The multiplayer menu: create and join for both roads; the online road
// adds the player's flag, name and points, the leaderboard and log out
// (and two buttons that change the points in a debug build).
constexpr int kJoinGame = 5;
// Widget ids belong to a screen: 5 and 6 here are the two roads on the choice screen. An id
// therefore has a meaning only together with the state whose handler receives it.
constexpr int kCreateGame = 6;
constexpr int kLeaderboard = 7;
constexpr int kOwnFlag = 8;
constexpr int kOwnName = 9;
constexpr int kPointsLine = 10;
constexpr int kOwnPoints = 11;
constexpr int kOwnPointsShadow = 12;
constexpr int kLogOut = 13;
constexpr int kFewerPoints = 14;
constexpr int kMorePoints = 15;
constexpr int kDebugPointsStep = 50;
constexpr ButtonRow kRoadButtons[] = {
    {kCreateGame, sheet::kInterface2, 35, 80, 233, 80, {17, 21, 16, 20}},
    {kJoinGame, sheet::kInterface2, 220, 168, 233, 80, {15, 21, 14, 20}},
};
constexpr ButtonLabelRow kRoadLabels[] = {
    {kCreateGame, font::kMenuGreenBlueBig, text::kCreateGame, -83, 27, kLeftBottom},
    {kJoinGame, font::kMenuGreenBlueBig, text::kJoinGame, -83, 27, kLeftBottom},
};
// The flag's frames come from the player's country.
constexpr ButtonRow kOnlineButtons[] = {
    {kLogOut, sheet::kMainMenuBg, 308, 271, 162, 46, kWideBlueFace},
    {kOwnFlag, sheet::kSelection2, 277, 90, 58, 40, {kNone, kNone, kNone, kNone}},
    {kPointsLine, sheet::kInterface1, 270, 133, 144, 2, {82, 82, 82, 82}},
    {kLeaderboard, sheet::kInterface2, 45, 170, 155, 63, {19, 23, 18, 22}},
};
constexpr ButtonLabelRow kOnlineLabels[] = {
    {kLogOut, font::kMidBlue, text::kLogOut, 0, 0, kCentred},
    {kLeaderboard, font::kMenuGreenBlueBig, text::kLeaderboard, -69, 21, kLeftBottom},
};
// Built only while DebugInfo is enabled; HandleEvent_MPMenu tests the same flag before it answers
// them.
constexpr ButtonRow kDebugButtons[] = {
    {kFewerPoints, sheet::kMainMenuBg, 240, 20, 82, 44, kBlueFace},
    {kMorePoints, sheet::kMainMenuBg, 340, 20, 82, 44, kBlueFace},
};
// The points are written twice, the second a shadow in grey.
constexpr TextRow kOnlineTexts[] = {
    {kOwnName, "Widget_Creater_Name", kOwnFlag, font::kMenuGreenBlueBig, 4, 32.0f, 8.0f,
     kLeftMiddle},
    {kOwnPoints, "Widget_Creater_Score", kPointsLine, font::kMidBlue, 4, -67.0f, 13.0f,
     kLeftMiddle},
    {kOwnPointsShadow, "Widget_Creater_Score2", kPointsLine, font::kMidBlue, 5, -69.0f, 11.0f,
     kLeftMiddle},
};
// Red, green and blue of the copy on channel 4 of the points line, the one kOnlineTexts places two
// points right of and below the copy on channel 5.
constexpr float kPointsShadowGrey = 0.3f;

// The logout prompt: its question and the OK button.
constexpr ButtonRow kLogoutButtons[] = {
    {kOkButton, sheet::kMainMenuBg, 387, 273, 82, 44, kBlueFace},
};

// Large rows and cards are not raised over their neighbours while pressed.
constexpr int kSteadyWidgets[] = {6, 7, 8, 12, 16};

// Relies on the touch states having consecutive values, with Touch the lowest and TouchOut the
// highest.
bool isTouchState(int state)
{
    return state >= UIWidgetAnimator::Touch && state <= UIWidgetAnimator::TouchOut;
}

// Channels the clip file lacks are added blank, so a label still has one.
Anim2DChanle& ensureChannel(CAnimation2D& clip, int index)
{
    // Blanks are added one by one until the index exists: asking for child 2 of a clip that has
    // one child adds two, so child 1 then exists as a blank as well. The children are held by
    // pointer, so a reference returned earlier stays valid when the list grows.
    while (static_cast<int>(clip.m_data->ChildChanles.size()) <= index)
        clip.m_data->ChildChanles.push_back(menuclip::blankCopy(clip, -1));
    return *clip.m_data->ChildChanles[static_cast<std::size_t>(index)];
}

// Gives every key the same place, so the channel stands still for the whole clip instead of
// following the movement its file describes.
void placeKeys(Anim2DChanle& channel, float x, float y)
{
    for (auto& key : channel.Keys)
    {
        key->X = x;
        key->Y = y;
    }
}

} // namespace

// Makes one touchable button and its six looks. The widget has to be registered under its id
// before initalizeEffect runs, because that looks it up again by id. The root frame must exist
// too: without one, nothing is built and the id stays empty.
void multiple_menu::initButton(int sprite, int id, int x, int y, int w, int h, int f0, int f1,
                               int f2, int f3, int sprite2)
{
    IRR_ASSERT(id < kSlots && "ID < 255");
    // The assertion speaks only in builds that have it; this test keeps a bad id from indexing
    // past the widget slots in the others.
    if (id < 0 || id >= kSlots || m_root == nullptr)
        return;
    char name[32];
    std::snprintf(name, sizeof name, "Widget_%d", id);
    ui::Button* button = createButton(name, 0, 0, 0, 0);
    button->m_pos = irr::core::position2d<irr::s32>(x, y);
    button->m_size = irr::core::dimension2d<irr::s32>(w, h);
    AddWidget(id, button);
    m_root->addChild(button);
    // Large rows and cards are not raised over their neighbours while pressed.
    button->m_bringToFront = std::find(std::begin(kSteadyWidgets), std::end(kSteadyWidgets), id) ==
                             std::end(kSteadyWidgets);
    bindTap(button, *this, &multiple_menu::handleEvent, id);
    initalizeEffect("", id, sprite, f0, f1, f2, f3, sprite2);
}

void multiple_menu::initButton(const ButtonRow& row)
{
    initButton(row.sprite, row.id, row.x, row.y, row.width, row.height, row.frames[0],
               row.frames[1], row.frames[2], row.frames[3], row.secondSprite);
}

void multiple_menu::initButtons(std::span<const ButtonRow> rows)
{
    for (const ButtonRow& row : rows)
        initButton(row);
}

// Comes after initButtons for the same ids, since the text goes into clips that exist only once
// the button has its animator. Each call appends a text entry and replaces none, so it is meant to
// run once for each button built.
void multiple_menu::setButtonLabels(std::span<const ButtonLabelRow> rows)
{
    for (const ButtonLabelRow& row : rows)
        SetMenuButtonText(row.id, row.font, row.text, row.dx, row.dy, row.anchor);
}

// Unfolds each row's two texts into pairs of arguments, first and second side by side;
// initButtonText packs them into arrays again.
void multiple_menu::initButtonTexts(std::span<const ButtonTextRow> rows)
{
    for (const ButtonTextRow& row : rows)
        initButtonText(row.id, row.first.x, row.first.y, row.second.x, row.second.y,
                       row.first.channel, row.second.channel, row.first.font, row.second.font,
                       row.first.text, row.second.text, row.first.colour, row.second.colour,
                       row.first.anchor, row.second.anchor, row.first.wrap, row.second.wrap);
}

// Builds the animator of a widget that is already registered: one clip for each of the six states,
// the frames each clip draws, and the text of the common widgets. The frame arguments and the
// second sheet choose the layout of the frame table. The first parameter is not read.
void multiple_menu::initalizeEffect(const char*, int id, int sprite, int f0, int f1, int f2, int f3,
                                    int sprite2)
{
    ui::Widget* widget = GetWidget(id);
    IRR_ASSERT(widget && "widget");
    if (widget == nullptr)
        return;
    // A reference into the table, so the assignment below replaces the old animator for every
    // later GetAnimator(id).
    UIWidgetAnimator*& slot = m_animators[static_cast<std::size_t>(id)];
    UIAnimationPlayer& player = UIAnimationPlayer::GetInstance();
    if (slot != nullptr)
    {
        // The player keeps plain pointers to the animators it runs. The old one leaves that list
        // before it is deleted, or the player would go on using freed memory.
        player.m_animators.erase(
            std::remove(player.m_animators.begin(), player.m_animators.end(), slot),
            player.m_animators.end());
        delete slot;
    }
    // The face of a session row marks a check button, which needs the animator that knows a
    // checked state; everything else is an ordinary button.
    UIWidgetAnimator* animator = f0 == kListRowFace
                                     ? static_cast<UIWidgetAnimator*>(new UICheckButtonAnimator)
                                     : static_cast<UIWidgetAnimator*>(new UIButtonAnimator);
    slot = animator;
    animator->Bind(widget);
    // Session rows and cards play the Default clip in the touch states as well, so a press does
    // not set such a large widget and the texts on it moving.
    const bool steadyRow = sprite == sheet::kInterface2 &&
                           (f0 == kListRowFace || f0 == kCardFace || f0 == kCourtCardFace);
    for (int state = 0; state < 6; ++state)
    {
        const char* file = steadyRow && isTouchState(state)
                               ? kButtonClips[UIWidgetAnimator::Default]
                               : kButtonClips[state];
        animator->InitStateAnimation2D(state, file);
        CAnimation2D* clip = animator->GetStateAnimation2D(state);
        // A state without a clip is passed over and the remaining states are still set up.
        if (clip == nullptr)
            continue;
        // TouchIn and TouchOut are passages between states, so the Default clip they borrow is
        // made to run once. Touch, which lasts as long as the finger, keeps the clip's own
        // setting.
        if (steadyRow &&
            (state == UIWidgetAnimator::TouchIn || state == UIWidgetAnimator::TouchOut))
            clip->m_data->IsLoop = false;
        using Frames = std::vector<std::pair<int, int>>;
        // The clip's keys pick from this table by position, so the position of an entry matters as
        // much as the frame in it. An entry whose frame is -1 holds a place and shows nothing.
        Frames frames;
        // Two frames with a second sheet are a card: the face from the first sheet, the flag or
        // court from the second. Four frames of one sheet are a plain button: for 17, 21, 16, 20
        // the table is 17, 21 at rest and all four while touched.
        if (f2 == -1 && f3 == -1 && sprite2 != -1)
            frames = {{sprite, f0}, {sprite2, f1}, {sprite, -1}, {sprite, -1}};
        else if (f3 == -1)
            frames = {{sprite, f0}, {sprite, f1}, {sprite, f2}, {sprite, -1}};
        else if (sprite2 == -1)
            frames = isTouchState(state)
                         ? Frames{{sprite, f0}, {sprite, f1}, {sprite, f2}, {sprite, f3}}
                         : Frames{{sprite, f0}, {sprite, f1}};
        else if (state == UIWidgetAnimator::Touch)
            frames = {{sprite, f2}, {sprite2, f3}};
        else if (isTouchState(state))
            frames = {{sprite, f0}, {sprite2, f1}, {sprite2, f2}, {sprite, f3}};
        else
            frames = {{sprite, f0}, {sprite2, f1}};
        clip->m_frames = frames;
        // One sprite, four frames: the second frame of each pair is the
        // button's face and the first the picture on it.
        if (f3 != -1 && sprite2 == -1 && !clip->m_data->ChildChanles.empty())
        {
            // Entries 2 and 3 exist only in the touch states' tables, so the index has to follow
            // the state. With 17, 21, 16, 20 child 0 draws 21 at rest and 20 when touched, while
            // child 2 draws 17 and then 16.
            const bool touch = isTouchState(state);
            for (auto& key : clip->m_data->ChildChanles[0]->Keys)
                key->AFrameIndex = touch ? 3 : 1;
            // Child 1 is the label's, so the picture goes on child 2, which is added when the clip
            // file has none.
            for (auto& key : ensureChannel(*clip, 2).Keys)
                key->AFrameIndex = touch ? 2 : 0;
        }
        // These three ids get their text here as entry 0, the one the label child draws, and so
        // need no row in a label table. Any screen that uses kOkButton gets the OK text by its id
        // alone.
        if (id == kOkButton)
            clip->m_texts.push_back({font::kMidBlue, text::kOk});
        else if (id == kBackButton)
            clip->m_texts.push_back({font::kMidBlue, text::kBack});
        else if (id == kTitleBar)
        {
            // Read from the state that is current while the bar is built: the state must be set
            // before its screen is, or the title belongs to the screen before.
            clip->m_texts.push_back({font::kMidBlue, GetTitleString()});
            Anim2DChanle& label = ensureChannel(*clip, kLabelChannel);
            placeKeys(label, -135.0f, 15.0f);
            label.AnchorFlags = 3;
        }
        // A session row has a single face, so its pressed look comes from swapping entry 0 in the
        // two pressed states. TouchOut leads back to rest and keeps the plain face.
        if (sprite == sheet::kInterface2 && f0 == kListRowFace &&
            (state == UIWidgetAnimator::Touch || state == UIWidgetAnimator::TouchIn))
            clip->m_frames[0] = {sheet::kInterface2, kListRowPressedFace};
    }
    // Started and handed to the player last, when all six clips have their frames and texts.
    animator->ChangeState(UIWidgetAnimator::FadeIn);
    player.m_animators.push_back(animator);
}

// Puts one label on a button in all its clips. The button must have no text yet: the clips draw
// entry 0, which is where the first text pushed lands.
void multiple_menu::SetMenuButtonText(int id, int font, int textId, int dx, int dy, int align)
{
    menuclip::forEachClip(GetAnimator(id),
                          [&](int, CAnimation2D& clip)
                          {
                              clip.m_texts.push_back({font, textId});
                              Anim2DChanle& label = ensureChannel(clip, kLabelChannel);
                              for (auto& key : label.Keys)
                              {
                                  // The offset follows the key's scale, so the label keeps its
                                  // place on the face while a clip shrinks or grows the button. At
                                  // a scale of 0.5 an offset of -98 becomes -49.
                                  key->X = static_cast<float>(dx) * key->ScaleX;
                                  key->Y = static_cast<float>(dy) * key->ScaleY;
                              }
                              label.AnchorFlags = align;
                          });
}

// Puts two texts on a button, each with its own channel, font, colour, place and wrap width. Which
// text entry a channel draws is left to the keys it already has.
void multiple_menu::initButtonText(int id, int x1, int y1, int x2, int y2, int channel1,
                                   int channel2, int font1, int font2, int text1, int text2,
                                   int colour1, int colour2, int align1, int align2, int wrap1,
                                   int wrap2)
{
    menuclip::forEachClip(GetAnimator(id),
                          [&](int, CAnimation2D& clip)
                          {
                              const int channels[2] = {channel1, channel2};
                              const int fonts[2] = {font1, font2};
                              const int texts[2] = {text1, text2};
                              const int colours[2] = {colour1, colour2};
                              const int xs[2] = {x1, x2};
                              const int ys[2] = {y1, y2};
                              const int aligns[2] = {align1, align2};
                              const int wraps[2] = {wrap1, wrap2};
                              for (int i = 0; i < 2; ++i)
                              {
                                  clip.m_texts.push_back({fonts[i], texts[i]});
                                  Anim2DChanle& channel = ensureChannel(clip, channels[i]);
                                  for (auto& key : channel.Keys)
                                  {
                                      // The colour is packed with red in the lowest byte, then
                                      // green, then blue, and each becomes a share of 1. A value
                                      // of 0x8000FF gives red 1, green 0 and blue 128/255, about
                                      // 0.5.
                                      key->ColorR = static_cast<float>(colours[i] & 0xFF) / 255.0f;
                                      key->ColorG =
                                          static_cast<float>((colours[i] >> 8) & 0xFF) / 255.0f;
                                      key->ColorB =
                                          static_cast<float>((colours[i] >> 16) & 0xFF) / 255.0f;
                                      // Taken as it is, not multiplied by the key's scale as
                                      // SetMenuButtonText does.
                                      key->X = static_cast<float>(xs[i]);
                                      key->Y = static_cast<float>(ys[i]);
                                  }
                                  channel.AnchorFlags = aligns[i];
                                  channel.WrapWidth = wraps[i];
                              }
                          });
}

// Lays the base every screen stands on. The order counts: the root frame comes before the buttons,
// because initButton does nothing without it, and the screen's own widgets are added afterwards.
void multiple_menu::Init_UI()
{
    // Forgets the pointers of the previous screen and frees nothing.
    std::fill(m_widgets.begin(), m_widgets.end(), nullptr);
    int layout[3];
    readMainMenuLayout(layout);
    createRootFrame(layout[2]);
    registerListener();
    initButtons(kCommonLayout);
    // A rectangle of no height still holds its top edge: the title bar
    // would take a touch on the screen's first row.
    if (ui::Widget* title = GetWidget(kTitleBar))
        title->m_enabled = false;
}

void multiple_menu::Unload_UI()
{
    teardown();
    // The loading bar is a shared instance and not a widget of the screen, so it is switched off
    // by hand; its wait sign or message would otherwise stay over the next screen.
    LoadingBar::GetInstance().mode = LoadingBar::kOff;
}

void multiple_menu::initialize_ONLINE_WAITING_UI()
{
    LoadingBar::GetInstance().mode = LoadingBar::kWaiting;
}

void multiple_menu::initialize_ONLINE_ERROR_UI()
{
    LoadingBar::GetInstance().mode = LoadingBar::kMessage;
    SetErrorString();
}

void multiple_menu::initialize_ONLINE_MP_UI_UPNP_FAIL_UI()
{
    initialize_ONLINE_ERROR_UI();
}

// A code of -1 in m_ErrorCode means the menu stored none of its own, and the facade's last error
// is told instead, or 0 when there is no facade. Set m_ErrorCode before entering an error state,
// as the text is chosen here on entry.
void multiple_menu::SetErrorString()
{
    int code = m_ErrorCode;
    if (code == -1)
        code = facade() != nullptr ? facade()->getLastError() : 0;
    LoadingBar::GetInstance().message =
        Text::getInstance()->getText(kTable, mpmenu::errorTextId(code));
    const std::string line = "The multiplayer menu says error " + std::to_string(code) + " (text " +
                             std::to_string(mpmenu::errorTextId(code)) + ")";
    irr::os::Printer::log(line.c_str(), irr::ELL_INFORMATION);
}

int multiple_menu::GetTitleString() const
{
    return mpmenu::titleTextId(m_OnlineState, isWifi());
}

// Null both for an empty id and for a widget of another kind. setText relies on this: writing a
// text the current screen does not have does nothing.
ui::DynamicText* multiple_menu::dynamicText(int id) const
{
    return dynamic_cast<ui::DynamicText*>(GetWidget(id));
}

// Adds a text that can change while the screen is shown. The widget holds the characters, a
// painter draws them, and the parent's clips say where. The parent's animator must therefore exist
// first. Null comes back when the parent is missing or the id is out of range.
ui::DynamicText* multiple_menu::addText(int id, const char* name, int parent, int font, int channel,
                                        float x, float y, int anchor)
{
    ui::Widget* holder = GetWidget(parent);
    if (holder == nullptr || id < 0 || id >= kSlots)
        return nullptr;
    // The position does not matter here: the text is drawn where the parent's keys put it.
    auto* text = new ui::DynamicText(name, irr::core::position2d<irr::s32>(0, 0));
    holder->addChild(text);
    AddWidget(id, text);
    auto* painter = new DynamicTextPainter;
    painter->m_font = font;
    painter->m_widget = text;
    setPainter(id, painter);
    menuclip::forEachClip(GetAnimator(parent),
                          [&](int, CAnimation2D& clip)
                          {
                              // The painter's place in this clip, taken before it is pushed. Clips
                              // may hold different numbers of painters, so it is worked out for
                              // each: the first text on a widget without painters gets 0, the
                              // second 1.
                              const int index = static_cast<int>(clip.m_painters.size());
                              clip.m_painters.push_back(painter);
                              Anim2DChanle& drawn = ensureChannel(clip, channel);
                              for (auto& key : drawn.Keys)
                              {
                                  key->ISelfPainterIndex = index;
                                  key->X = x;
                                  key->Y = y;
                              }
                              drawn.AnchorFlags = anchor;
                          });
    return text;
}

void multiple_menu::addTexts(std::span<const TextRow> rows)
{
    for (const TextRow& row : rows)
        addText(row.id, row.name, row.parent, row.font, row.channel, row.x, row.y, row.anchor);
}

void multiple_menu::setText(int id, const char* utf8)
{
    if (ui::DynamicText* text = dynamicText(id))
        char2ustring(utf8, text->m_text);
}

void multiple_menu::setText(int id, const UTF16String& value)
{
    if (ui::DynamicText* text = dynamicText(id))
        text->m_text = value;
}

// ---- Choice screen ----

void multiple_menu::initialize_ONLINE_MENU_UI()
{
    initButtons(kChoiceButtons);
    setButtonLabels(kChoiceLabels);
}

// Leaving is possible without WiFi; any other id then ends at the error screen, the online road
// included.
bool multiple_menu::HandleEvent_Menu(int id)
{
    if (id != 1 && !wifiAvailable())
    {
        // Stored before the change of state, which shows the text that belongs to it.
        m_ErrorCode = kWifiUnavailable;
        SetOnlineState(ONLINE_ERROR_UI, __LINE__);
        return true;
    }
    switch (id)
    {
    case 1:
        // Once the main menu has been pushed, further taps on Back are swallowed, so it is not
        // pushed a second time.
        if (m_IsQuitting)
            return true;
        playMenuSound(kSoundBack);
        pushToOwner(makeScreen("main_menu"));
        m_IsQuitting = true;
        return true;
    case kWifiRoad:
    case 7:
    {
        playMenuSound(kSoundConfirm);
        SetOnlineState(ONLINE_MP_MENU_UI, __LINE__);
        MenuFacade* net = MenuFacade::CreateInstance(MenuFacade::kWifi);
        record::userSetting profile;
        if (record::getInstance().load(-1, profile))
        {
            // One byte longer than the stored field and zeroed, so a name that fills the whole
            // field still ends in a zero.
            char name[sizeof profile.name + 1] = {};
            std::copy(std::begin(profile.name), std::end(profile.name), name);
            net->SetUsername(name);
        }
        // Taken back from the facade and not from the record, so the field has a name even when no
        // profile could be loaded.
        char2ustring(net->GetUsername(), m_UserName);
        return true;
    }
    case kOnlineRoad:
    {
        playMenuSound(kSoundConfirm);
        MenuFacade* net = MenuFacade::CreateInstance(MenuFacade::kOnline);
        m_SignInTyped = false;
        // With a stored profile the sign-in starts at once. Without one the form is shown, and
        // what an earlier attempt typed is cleared.
        if (net->IsProfileStored())
            SetOnlineState(ONLINE_LOGIN, __LINE__);
        else
        {
            SetOnlineState(ONLINE_MP_LOGIN, __LINE__);
            m_UserName.clear();
            m_Password.clear();
            m_Email.clear();
            m_EmailOptIn = false;
        }
        pwdPressTimer = -1;
        return true;
    }
    default:
        return false;
    }
}

// ---- Multiplayer menu ----

void multiple_menu::refreshScoreTexts()
{
    MenuFacade* net = facade();
    if (net == nullptr)
        return;
    char number[32];
    Text* text = Text::getInstance();
    // The score passes through a float, which is exact for whole numbers up to 16,777,216.
    text->FormatNumber(static_cast<float>(net->GetScore()), number, sizeof number, 0);
    UTF16String score = text->getText(kTable, text::kPoints);
    UTF16String tail;
    // French sets a space before the colon as well as after it.
    char2ustring(text->language == Text::FRENCH ? " : " : ": ", tail);
    score += tail;
    char2ustring(number, tail);
    score += tail;
    // Both copies get the same string in one place, so the two layers cannot show different
    // scores.
    setText(kOwnPoints, score);
    setText(kOwnPointsShadow, score);
}

void multiple_menu::initialize_ONLINE_MP_MENU_UI()
{
    initButtons(kRoadButtons);
    setButtonLabels(kRoadLabels);
    MenuFacade* net = facade();
    // The WiFi road ends here with create and join alone: flag, name, points, leaderboard and log
    // out need the online service's account.
    if (net == nullptr || net->MultiType() == MenuFacade::kWifi)
        return;
    const int flag = mpmenu::getCountry(net->GetCountry());
    // A copy of the row, since the table is constant and the flag is known only now.
    for (ButtonRow row : kOnlineButtons)
    {
        // The same frame in all four places, so the flag looks the same at rest and touched,
        // whichever entry a key picks.
        if (row.id == kOwnFlag)
            row.frames = {flag, flag, flag, flag};
        initButton(row);
    }
    setButtonLabels(kOnlineLabels);
    if (DebugInfo::getInstance().m_enabled)
        initButtons(kDebugButtons);
    addTexts(kOnlineTexts);
    char name[kNameLength];
    // Cut at whole characters, before and again after processName, whose result may have another
    // length than the name it was given.
    mpmenu::copyWholeChars(name, kNameLength, net->GetUsername());
    char shown[kNameLength];
    mpmenu::copyWholeChars(shown, kNameLength, processName(name));
    UTF16String wide;
    char2ustring(shown, wide);
    // The smaller of the two lengths, so a long name is cut and a short one is not padded with
    // zeros.
    wide.resize(std::min<std::size_t>(wide.size(), kWideNameLength));
    setText(kOwnName, wide);
    menuclip::forEachClip(GetAnimator(kPointsLine),
                          [](int, CAnimation2D& clip)
                          {
                              for (auto& key : ensureChannel(clip, 4).Keys)
                                  key->ColorR = key->ColorG = key->ColorB = kPointsShadowGrey;
                          });
    // Comes after addTexts, because setText finds nothing to write to before the widgets exist.
    refreshScoreTexts();
}

bool multiple_menu::HandleEvent_MPMenu(int id)
{
    switch (id)
    {
    case 1:
        playMenuSound(kSoundBack);
        // WiFi has no link to give up and goes straight back to the choice screen; the online road
        // disconnects first.
        SetOnlineState(isWifi() ? ONLINE_MENU_UI : ONLINE_MP_DISCONNECT, __LINE__);
        return true;
    case kJoinGame:
    case kCreateGame:
    {
        playMenuSound(kSoundConfirm);
        const int action =
            id == kJoinGame ? ONLINE_MP_JOIN_SELECT_PLAYER : ONLINE_MP_CREATE_SELECT_PLAYER;
        // A link the service dropped is made again first: every later action
        // would otherwise find the service unreachable, even once it is back.
        if (!isWifi() && facade() != nullptr && !facade()->mpIsConnected())
        {
            // The wanted step is kept while the link is made, so the player does not have to press
            // the button again.
            m_StateAfterLink = action;
            SetOnlineState(ONLINE_MP_CONNECT, __LINE__);
        }
        else
            SetOnlineState(action, __LINE__);
        return true;
    }
    case kLeaderboard:
        playMenuSound(kSoundConfirm);
        // The own score is sent before the ranking is shown.
        SetOnlineState(ONLINE_UPLOAD_SCORE, __LINE__);
        return true;
    case kLogOut:
        playMenuSound(kSoundBack);
        SetOnlineState(ONLINE_MP_LOGOUT_PROMPT_UI, __LINE__);
        return true;
    default:
        // Ids no case knows end here. The debug buttons change the points but still report the tap
        // as unused.
        if (DebugInfo::getInstance().m_enabled && facade() != nullptr && !isWifi())
        {
            if (id == kFewerPoints)
                facade()->SetScore(facade()->GetScore() - kDebugPointsStep);
            else if (id == kMorePoints)
                facade()->SetScore(facade()->GetScore() + kDebugPointsStep);
            refreshScoreTexts();
        }
        return false;
    }
}

// ---- Logout prompt, UPnP failure, error, waiting ----

void multiple_menu::initialize_ONLINE_MP_LOGOUT_PROMPT_UI()
{
    // The question is shown by the loading bar's message and not by a widget; the prompt adds just
    // OK to the common Back button.
    LoadingBar& bar = LoadingBar::GetInstance();
    bar.mode = LoadingBar::kMessage;
    bar.message = Text::getInstance()->getText(kTable, text::kLogOutQuestion);
    initButtons(kLogoutButtons);
}

bool multiple_menu::HandleEvent_Logout_Propmt(int id)
{
    if (id == 1)
    {
        SetOnlineState(ONLINE_MP_MENU_UI, __LINE__);
        return true;
    }
    if (id == 0)
    {
        // Logging out also erases the stored profile, which Back on the multiplayer menu does not
        // do; both then leave through the same disconnect step.
        if (facade() != nullptr)
            facade()->EraseProfile();
        SetOnlineState(ONLINE_MP_DISCONNECT, __LINE__);
        return true;
    }
    return false;
}

bool multiple_menu::HandleEvent_UpnpTestFailed(int id)
{
    if (id != 1)
        return false;
    SetOnlineState(ONLINE_MENU_UI, __LINE__);
    return true;
}

bool multiple_menu::HandleEvent_Error(int id)
{
    if (id != 1)
        return false;
    MenuFacade* net = facade();
    // A form's error leads back to the form with every field as it was
    // typed: cleared, the player would type again what was right to mend
    // the one field at fault.
    if (net == nullptr)
        SetOnlineState(ONLINE_MENU_UI, __LINE__);
    else
    {
        const int last = net->getLastError();
        const int stored = m_ErrorCode;
        // The first match decides, so the order is part of the rule. The facade's own error is
        // asked before the code the menu stored, and a lost player is tested as the host's case
        // before the general one, or the host would reach the menu with its room still open.
        if (last == online_error::kNameTaken)
            SetOnlineState(ONLINE_REGISTER_INPUT, __LINE__);
        else if (last == online_error::kRoomFull)
            SetOnlineState(ONLINE_MP_LIST_SESSION, __LINE__);
        else if (last == online_error::kNoSuchAccount || last == online_error::kEmailNotValid ||
                 stored == online_error::kEmailNotValid || stored == online_error::kNoPassword ||
                 stored == kNoCountryChosen || stored == kNoEmailGiven)
            SetOnlineState(ONLINE_REGISTER_INPUT, __LINE__);
        else if (stored == kMatchBrokenOff)
            SetOnlineState(isWifi() ? ONLINE_MP_MENU_UI : ONLINE_LOGIN, __LINE__);
        else if (stored == kPeerLost && net->mpIsMaster() && net->mpIsInSession())
            // The host's room outlived its lost joiner: it is left as by Back.
            SetOnlineState(ONLINE_MP_LEAVE_SESSION, __LINE__);
        else if (stored == kHostLeft || stored == kPeerLost)
            SetOnlineState(ONLINE_MP_MENU_UI, __LINE__);
        else if (m_SignInForm != -1)
            SetOnlineState(m_SignInForm, __LINE__);
        else
            SetOnlineState(ONLINE_MENU_UI, __LINE__);
    }
    // Cleared after the chain has read it. At -1 the next error screen asks the facade again
    // instead of repeating this message.
    m_ErrorCode = -1;
    return true;
}

bool multiple_menu::HandleEvent_Network(int id)
{
    if (id != 1)
        return false;
    // Back during a network step returns to the screen that step was started from: making the link
    // or signing in goes to the choice screen, a kick to the own session. Any other step ends at
    // the multiplayer menu, which online is reached through a new connect.
    switch (m_OnlineState)
    {
    case ONLINE_LOGIN:
    case ONLINE_REGISTER:
    case ONLINE_LOGIN_RANKING:
    case ONLINE_GET_COUNTRY:
    case ONLINE_MP_CONNECT:
    case ONLINE_MP_SERVER_LOGIN:
        SetOnlineState(ONLINE_MENU_UI, __LINE__);
        break;
    case ONLINE_MP_KICKOUT_PLAYER:
        SetOnlineState(ONLINE_MP_UI_MY_SESSION_UI, __LINE__);
        break;
    default:
        SetOnlineState(isWifi() ? ONLINE_MP_MENU_UI : ONLINE_MP_CONNECT, __LINE__);
        break;
    }
    return true;
}
