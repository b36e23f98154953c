// The session list of a joiner and the session screen of both sides.
#include "multiple_menu.h"

#include "MenuFacade.h"

#include "match/PlayerRoster.h"
#include "net/online/OnlineGameRoom.h"
#include "net/online/OnlinePlayer.h"
#include "screens/MenuClipEdit.h"
#include "shell/utils.h"
#include "ui/ASprite.h"
#include "ui/ASpriteManager.h"
#include "ui/CAnimation2D.h"
#include "ui/CheckButton.h"
#include "ui/DynamicText.h"
#include "ui/Painters.h"
#include "ui/SlidePainters.h"
#include "ui/Text.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/VScrollPanel.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

namespace
{

constexpr const char* kTable = "STR_Menu_FULL";
constexpr int kRows = 10;
constexpr int kFirstRow = 8;
constexpr int kListPanel = 5;
constexpr int kListBar = 6;
constexpr int kJoinButton = 7;
constexpr int kNameBuffer = 25;
constexpr float kScrollMax = 448.0f;
constexpr float kScrollStep = 64.0f;
constexpr int kFlagSprite = 19;
constexpr int kPortraitSprite = 15;
constexpr int kFirstPortrait = 28;
constexpr int kPlaceholderPortrait = 38;
constexpr float kBlue[3] = {24.0f / 255.0f, 138.0f / 255.0f, 183.0f / 255.0f};

Anim2DChanle& channelAt(CAnimation2D& clip, int index)
{
    while (static_cast<int>(clip.m_data->ChildChanles.size()) <= index)
        clip.m_data->ChildChanles.push_back(menuclip::blankCopy(clip, -1));
    return *clip.m_data->ChildChanles[static_cast<std::size_t>(index)];
}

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
    ASprite* sprite = ASpriteManager::getInstance()[kPortraitSprite];
    if (sprite == nullptr)
        return {0.0f, 0.0f};
    int left = std::numeric_limits<int>::max();
    int top = std::numeric_limits<int>::max();
    int right = std::numeric_limits<int>::min();
    int bottom = std::numeric_limits<int>::min();
    for (int i = 0; i < sprite->getFModules(frame); ++i)
    {
        int module = 0, dx = 0, dy = 0, flags = 0;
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
    return {-(left + right) / 2.0f, -(top + bottom) / 2.0f};
}

// Every look of the portrait button shows the frame, centred.
void showPortrait(UIWidgetAnimator* animator, int frame)
{
    const std::pair<float, float> shift = portraitCentring(frame);
    eachClip(animator,
             [&](int, CAnimation2D& clip)
             {
                 for (std::size_t entry = 0; entry < 4; ++entry)
                     setEntry(clip.m_frames, entry, {kPortraitSprite, frame});
                 for (int channel : {0, 2})
                     for (auto& key : channelAt(clip, channel).Keys)
                     {
                         key->X = shift.first;
                         key->Y = shift.second;
                     }
             });
}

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
    m_SelectedSession = -1;
    auto* list = new ui::VScrollPanel("Widget_vscroll_sl", irr::core::position2d<irr::s32>(13, 70),
                                      irr::core::dimension2d<irr::s32>(414, 202));
    list->m_clipRect = irr::core::rect<irr::s32>(0, 70, 480, 262);
    list->m_min = 0.0f;
    list->m_max = kScrollMax;
    list->m_step = kScrollStep;
    list->m_dragScale = 64.0f;
    list->m_value = 0.0f;
    m_root->addChild(list);
    AddWidget(kListPanel, list);
    list->make_event(kEventMove, *this, &multiple_menu::onscroll, kListPanel);
    list->make_event(kEventDragRelease, *this, &multiple_menu::onscroll, kListPanel);

    auto* bar = new ui::VScroll("Widget_VScrollBar", irr::core::position2d<irr::s32>(430, 60),
                                irr::core::dimension2d<irr::s32>(40, 202));
    bar->m_min = 0.0f;
    bar->m_max = kScrollMax;
    bar->m_step = kScrollStep;
    bar->m_dragScale = 25.0f;
    bar->m_value = 0.0f;
    m_root->addChild(bar);
    AddWidget(kListBar, bar);
    bar->make_event(kEventMove, *this, &multiple_menu::onscroll, kListBar);
    bar->make_event(kEventDragRelease, *this, &multiple_menu::onscroll, kListBar);
    auto* barPainter = new VScrollPainter(bar);
    barPainter->m_sprite = 9;
    barPainter->m_trackFrame = 10;
    barPainter->m_thumbFrame = 11;
    barPainter->m_thumbLength = 35;
    barPainter->m_trackLength = 210;
    barPainter->m_margin = 1;
    setPainter(kListBar, barPainter);

    // The panel: the column headers and the scroll bar.
    auto* panel = new UIPanelAnimator;
    m_animators[kListPanel] = panel;
    panel->Bind(list);
    const std::pair<float, std::pair<int, int>> wifiHeaders[4] = {
        {0.0f, {11, 38}}, {-152.0f, {11, 36}}, {20.0f, {11, 37}}, {115.0f, {11, 39}}};
    const std::pair<float, std::pair<int, int>> onlineHeaders[4] = {
        {0.0f, {11, 38}}, {-116.0f, {11, -1}}, {0.0f, {11, 36}}, {116.0f, {11, 37}}};
    const auto& headers = wifi ? wifiHeaders : onlineHeaders;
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
        Anim2DChanle& first = channelAt(*clip, 0);
        clip->m_frames = {{-1, -1}, {-1, -1}};
        for (int h = 0; h < 4; ++h)
        {
            std::unique_ptr<Anim2DChanle> copy(first.Clone());
            for (auto& key : copy->Keys)
            {
                key->AFrameIndex = 2 + h;
                key->X = headers[h].first;
                key->Y = -115.0f;
                key->TextIndex = -1;
                key->ISelfPainterIndex = -1;
            }
            clip->m_frames.push_back(headers[h].second);
            clip->m_data->ChildChanles.push_back(std::move(copy));
        }
        clip->m_painters.push_back(barPainter);
        for (auto& key : first.Keys)
        {
            key->ISelfPainterIndex = 0;
            key->AFrameIndex = -1;
            key->X = 230.0f;
            key->Y = -10.0f;
        }
    }
    panel->ChangeState(UIWidgetAnimator::FadeIn);
    UIAnimationPlayer::GetInstance().m_animators.push_back(panel);

    initButton(7, kJoinButton, 378, 273, 106, 44, 34, 33, 34, 33, -1);
    initButtonText(kJoinButton, 0, 0, 0, 0, 2, 3, 45, 45, 1, 1, 0xFFFFFF, 0xFFFFFF, 3, 3, -1, -1);
    setJoinButton(false);

    for (int i = 0; i < kRows; ++i)
    {
        const int id = kFirstRow + i;
        char name[32];
        std::snprintf(name, sizeof name, "Widget_%d", id);
        auto* row = new ui::CheckButton(name, irr::core::position2d<irr::s32>(13, 74 + 64 * i),
                                        irr::core::dimension2d<irr::s32>(414, 50));
        row->m_checkState = 0;
        row->m_bringToFront = false;
        row->m_passPress = true;
        list->addChild(row);
        AddWidget(id, row);
        row->make_event(EVENT_TOUCH_DOWN, *this, &multiple_menu::handleEvent, id);
        initalizeEffect("", id, 11, 40, -1, -1, -1, -1);
        eachClip(GetAnimator(id),
                 [&](int state, CAnimation2D& clip)
                 {
                     Anim2DChanle& check = channelAt(clip, 1);
                     for (auto& key : check.Keys)
                     {
                         key->X = -165.0f;
                         key->Y = 0.0f;
                         key->AFrameIndex = 1;
                         // Only the check mark: the clip's label child would
                         // draw the court's name a second time there.
                         key->TextIndex = -1;
                     }
                     for (int c = 2; c <= 6; ++c)
                     {
                         Anim2DChanle& channel = channelAt(clip, c);
                         channel.AnchorFlags = 3;
                         for (auto& key : channel.Keys)
                         {
                             key->X = c == 2 ? 115.0f : c == 3 ? 165.0f : 0.0f;
                             key->Y = 0.0f;
                             if (c == 2)
                             {
                                 key->TextIndex = 0;
                                 key->AFrameIndex = -1;
                             }
                             if (c == 3)
                             {
                                 key->AFrameIndex = 2;
                                 key->TextIndex = -1;
                             }
                             if ((state == UIWidgetAnimator::Default ||
                                  state == UIWidgetAnimator::TouchOut) &&
                                 c != 3)
                             {
                                 key->ColorR = kBlue[0];
                                 key->ColorG = kBlue[1];
                                 key->ColorB = kBlue[2];
                             }
                         }
                     }
                     if (wifi)
                     {
                         clip.m_frames.push_back({-1, -1});
                         clip.m_texts.push_back({45, -1});
                     }
                     else
                     {
                         clip.m_frames.push_back({11, 33});
                         clip.m_texts.push_back({-1, -1});
                     }
                 });
        const float columnX[2][3] = {{-165.0f, 0.0f, 20.0f}, {0.0f, -116.0f, 116.0f}};
        const int columnAnchor[2][3] = {{10, 3, 3}, {3, 3, 3}};
        for (int k = 0; k < 3; ++k)
        {
            char textName[40];
            std::snprintf(textName, sizeof textName, "Widget_Name_%d_%d", 18 + 4 * i, k);
            addText(18 + 4 * i + k, textName, id, 45, 4 + k, columnX[wifi ? 0 : 1][k], 0.0f,
                    columnAnchor[wifi ? 0 : 1][k]);
        }
    }
}

void multiple_menu::setJoinButton(bool shown)
{
    if (ui::Widget* join = GetWidget(kJoinButton))
    {
        join->m_visible = shown;
        join->m_enabled = shown;
    }
}

void multiple_menu::fillSessionRow(int row, int sessions, bool wifi)
{
    const int id = kFirstRow + row;
    auto* button = dynamic_cast<ui::CheckButton*>(GetWidget(id));
    if (button == nullptr)
        return;
    MenuFacade& net = *facade();
    UIWidgetAnimator* animator = GetAnimator(id);
    const int column = 18 + 4 * row;
    if (row >= sessions)
    {
        button->m_enabled = false;
        button->m_checkState = 0;
        if (m_SelectedSession == row)
        {
            m_SelectedSession = -1;
            setJoinButton(false);
        }
        eachClip(
            animator,
            [&](int, CAnimation2D& clip)
            {
                setEntry(clip.m_frames, 1, wifi ? std::pair{-1, -1} : std::pair{kFlagSprite, -1});
                setEntry(clip.m_frames, 2, {-1, -1});
                setEntry(clip.m_texts, 0, {-1, -1});
            });
        for (int k = 0; k < 3; ++k)
            setText(column + k, "");
        return;
    }
    int params[mpmenu::PARAM_COUNT];
    const int* read = parseParam(net.getSessionData(row));
    std::copy(read, read + mpmenu::PARAM_COUNT, params);
    mpmenu::sanitizePeerParams(params);
    const int court = params[mpmenu::PARAM_COURT];
    button->m_enabled = true;
    char name[kNameBuffer];
    if (wifi)
    {
        eachClip(animator,
                 [&](int, CAnimation2D& clip)
                 {
                     setEntry(clip.m_texts, 0, {45, court >= 0 ? mpmenu::CourtTextID[court] : -1});
                     setEntry(clip.m_frames, 2, {-1, -1});
                 });
        const char* const* names = net.getSessionList();
        mpmenu::copyWholeChars(name, kNameBuffer, names != nullptr ? names[row] : "");
        setText(column, name);
        // A court the menu cannot name shows as a dash where its name would be.
        setText(column + 1, court >= 0 ? "" : "-");
    }
    else
    {
        COnlineGameRoomList* rooms = net.mpP2PGetGameRoomList();
        IRR_ASSERT(rooms && "list");
        COnlineGameRoom* room = rooms != nullptr ? rooms->Get(row) : nullptr;
        COnlinePlayer* host = room != nullptr ? room->GetPlayer(0) : nullptr;
        const int flag = mpmenu::getCountry(host != nullptr ? host->GetNationality() : "--");
        eachClip(animator,
                 [&](int, CAnimation2D& clip)
                 {
                     setEntry(clip.m_frames, 1, {kFlagSprite, flag});
                     setEntry(clip.m_frames, 2, {11, 33});
                     setEntry(clip.m_texts, 0, {-1, -1});
                 });
        mpmenu::copyWholeChars(name, kNameBuffer, room != nullptr ? room->GetName() : "");
        setText(column, processName(name));
        char level[16];
        std::snprintf(level, sizeof level, "%d",
                      mpmenu::hostLevel(params[mpmenu::PARAM_HOST_SCORE]));
        setText(column + 1, level);
    }
    setText(column + 2, mpmenu::formatText(params).c_str());
}

void multiple_menu::Update_MP_Sessionlist()
{
    MenuFacade& net = *facade();
    net.mpP2PHandlePing();
    net.mpUpdateGameServerData();
    const bool wifi = isWifi();
    int sessions = net.getSessionNumber();
    if (!wifi)
    {
        COnlineGameRoomList* rooms = net.mpP2PGetGameRoomList();
        IRR_ASSERT(rooms && "list");
        sessions = rooms != nullptr ? rooms->GetCount() : 0;
    }
    for (int row = 0; row < kRows; ++row)
        fillSessionRow(row, sessions, wifi);
}

bool multiple_menu::HandleEvent_Session_List(int id)
{
    MenuFacade* net = facade();
    const int sessions = net != nullptr ? net->getSessionNumber() : 0;
    bool used = false;
    if (id == 1)
    {
        playMenuSound(kSoundBack);
        if (net != nullptr)
            net->leaveFromSessionList();
        SetOnlineState(ONLINE_MP_MENU_UI, __LINE__);
        used = true;
    }
    else if (id == kJoinButton)
    {
        if (m_SelectedSession < 0 || m_SelectedSession >= sessions)
            return false;
        int params[mpmenu::PARAM_COUNT];
        const int* read = parseParam(net->getSessionData(m_SelectedSession));
        std::copy(read, read + mpmenu::PARAM_COUNT, params);
        mpmenu::sanitizePeerParams(params);
        // A session whose match the menu cannot set up is not joined.
        if (params[mpmenu::PARAM_HOST_PLAYER] < 0 || params[mpmenu::PARAM_COURT] < 0 ||
            params[mpmenu::PARAM_CHOICE_GAMES] < 0 || params[mpmenu::PARAM_CHOICE_SETS] < 0)
            return false;
        playMenuSound(kSoundConfirm);
        SetOnlineState(ONLINE_MP_JOIN_SESSION, __LINE__);
        return true;
    }
    for (int row = 0; row < kRows; ++row)
        if (kFirstRow + row != id)
            if (auto* button = dynamic_cast<ui::CheckButton*>(GetWidget(kFirstRow + row)))
                button->m_checkState = 0;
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
        list->m_offset =
            irr::core::position2d<irr::s32>(0, -static_cast<irr::s32>(bar->GetValue()));
    }
    return true;
}

// ---- Session screen ----

void multiple_menu::waitingTextStep()
{
    CurWaitingPointCount = (CurWaitingPointCount + 1) % 4;
    static constexpr int kDots[4] = {1, 2, 3, 2};
    UTF16String text = Text::getInstance()->getText(kTable, 544);
    text.append(static_cast<std::size_t>(kDots[CurWaitingPointCount]), u'.');
    setText(19, text);
}

void multiple_menu::setFormatTexts()
{
    // The parameters hold the setting screen's choices; the card shows the
    // games and sets they stand for, as the setting screen and the session
    // list do (the raw choice would read one game and one or two sets short).
    const int games = m_Params[mpmenu::PARAM_CHOICE_GAMES];
    const int sets = m_Params[mpmenu::PARAM_CHOICE_SETS];
    setText(17,
            games >= 0 && games < mpmenu::kGamesChoices ? std::to_string(games + 1).c_str() : "-");
    setText(18,
            sets >= 0 && sets < mpmenu::kSetsChoices ? std::to_string(sets * 2 + 1).c_str() : "-");
}

void multiple_menu::initialize_ONLINE_MP_UI_SESSION_UI()
{
    MenuFacade& net = *facade();
    const bool wifi = isWifi();
    if (net.mpIsMaster())
    {
        initButton(7, 0, 387, 273, 82, 44, 34, 33, 34, 33, -1);
        initButton(7, 5, 270, 273, 82, 44, 36, 35, 36, 35, -1);
        SetMenuButtonText(5, 45, 165, 0, 0, 3);
    }
    const int ownFlag = wifi ? -1 : mpmenu::getCountry(net.GetCountry());
    initButton(11, 6, 10, 66, 256, 84, 42, ownFlag, -1, -1, kFlagSprite);
    const int hostPortrait = portraitFrame(m_Params[mpmenu::PARAM_HOST_PLAYER]);
    initButton(kPortraitSprite, 11, 24, 80, 56, 56, hostPortrait, hostPortrait, hostPortrait,
               hostPortrait, -1);
    showPortrait(GetAnimator(11), hostPortrait);
    initButton(11, 7, 10, 158, 256, 84, 42, wifi ? -1 : mpmenu::kNoCountry, -1, -1, kFlagSprite);
    const int joinerPortrait = net.getPlayerNumber() >= 2
                                   ? portraitFrame(m_Params[mpmenu::PARAM_JOINER_PLAYER])
                                   : kPlaceholderPortrait;
    initButton(kPortraitSprite, 15, 24, 170, 56, 56, joinerPortrait, joinerPortrait, joinerPortrait,
               joinerPortrait, -1);
    showPortrait(GetAnimator(15), joinerPortrait);
    const int court = m_Params[mpmenu::PARAM_COURT];
    initButton(11, 16, 275, 72, 194, 160, 44,
               court >= 0 && court < mpmenu::kCourtCount ? mpmenu::frame_id[court] : -1, -1, -1,
               kFlagSprite);
    for (int card : {6, 7})
        eachClip(GetAnimator(card),
                 [](int, CAnimation2D& clip)
                 {
                     // Channel 1 draws the flag, channel 2 the label, whatever
                     // the clip's children drew before.
                     for (auto& key : channelAt(clip, 1).Keys)
                     {
                         key->X = 84.0f;
                         key->Y = 0.0f;
                         key->AFrameIndex = 1;
                         key->TextIndex = -1;
                     }
                     channelAt(clip, 2).AnchorFlags = 10;
                     for (auto& key : channelAt(clip, 2).Keys)
                     {
                         key->AFrameIndex = -1;
                         key->TextIndex = 0;
                     }
                 });
    eachClip(GetAnimator(16),
             [](int, CAnimation2D& clip)
             {
                 // Channel 1 draws the court's picture.
                 for (auto& key : channelAt(clip, 1).Keys)
                 {
                     key->X = 0.0f;
                     key->Y = -19.0f;
                     key->AFrameIndex = 1;
                     key->TextIndex = -1;
                 }
             });
    const float nameX = wifi ? 22.0f : -55.0f;
    const float nameY = wifi ? 0.0f : -10.0f;
    const int nameAnchor = wifi ? 3 : 10;
    for (int card = 0; card < 2; ++card)
    {
        const int parent = card == 0 ? 6 : 7;
        const int nameId = card == 0 ? 8 : 12;
        char name[32];
        std::snprintf(name, sizeof name, "Widget_Name_%d", nameId);
        addText(nameId, name, parent, 50, 4, nameX, nameY, nameAnchor);
        std::snprintf(name, sizeof name, "Widget_Name_%d", nameId + 1);
        addText(nameId + 1, name, parent, 47, 5, -55.0f, 17.0f, 10);
        eachClip(GetAnimator(parent),
                 [](int, CAnimation2D& clip)
                 {
                     for (auto& key : channelAt(clip, 5).Keys)
                     {
                         key->ColorR = 98.0f / 255.0f;
                         key->ColorG = 120.0f / 255.0f;
                         key->ColorB = 145.0f / 255.0f;
                     }
                 });
        setText(nameId, "-");
        setText(nameId + 1, "-");
    }
    // The court card: the two format labels, their values and the waiting text.
    eachClip(GetAnimator(16),
             [](int, CAnimation2D& clip)
             {
                 const int first = static_cast<int>(clip.m_texts.size());
                 clip.m_texts.push_back({47, 194});
                 clip.m_texts.push_back({47, 195});
                 const float places[4][2] = {{46, 34}, {46, 57}, {66, 34}, {66, 57}};
                 for (int c = 2; c <= 5; ++c)
                 {
                     Anim2DChanle& channel = channelAt(clip, c);
                     channel.AnchorFlags = 6;
                     for (auto& key : channel.Keys)
                     {
                         key->X = places[c - 2][0];
                         key->Y = places[c - 2][1];
                         key->ColorR = kBlue[0];
                         key->ColorG = kBlue[1];
                         key->ColorB = kBlue[2];
                         if (c <= 3)
                         {
                             key->TextIndex = first + (c - 2);
                             key->AFrameIndex = -1;
                         }
                     }
                 }
             });
    addText(17, "Widget_GameText", 16, 47, 4, 66.0f, 34.0f, 6);
    addText(18, "Widget_SetText", 16, 47, 5, 66.0f, 57.0f, 6);
    eachClip(GetAnimator(16),
             [](int, CAnimation2D& clip)
             {
                 for (int c = 4; c <= 5; ++c)
                     for (auto& key : channelAt(clip, c).Keys)
                     {
                         key->ColorR = kBlue[0];
                         key->ColorG = kBlue[1];
                         key->ColorB = kBlue[2];
                     }
             });
    addText(19, "Widget_WaitText", 16, 45, 7, -353.0f, 107.0f, 10);
    eachClip(GetAnimator(16),
             [](int, CAnimation2D& clip)
             {
                 // The waiting text's shadow: the same painter one point lower, in black.
                 Anim2DChanle& text = channelAt(clip, 7);
                 Anim2DChanle& shadow = channelAt(clip, 6);
                 shadow.Keys.clear();
                 for (const auto& key : text.Keys)
                 {
                     auto copy = std::make_unique<Anim2DKey>(*key);
                     copy->X = -352.0f;
                     copy->Y = 108.0f;
                     copy->ColorR = copy->ColorG = copy->ColorB = 0.0f;
                     shadow.Keys.push_back(std::move(copy));
                 }
                 shadow.AnchorFlags = 10;
             });
    CurWaitingPointCount = 0;
    setFormatTexts();
    waitingTextStep();
}

void multiple_menu::updateSessionCards()
{
    MenuFacade& net = *facade();
    const int players = net.getPlayerNumber();
    auto setPortrait = [&](int frame) { showPortrait(GetAnimator(15), frame); };
    if (isWifi())
    {
        const char* const* names = net.getPlayerList();
        for (int i = 0; i < 2; ++i)
        {
            const int nameId = i == 0 ? 8 : 12;
            if (i < players && names != nullptr)
            {
                char name[kNameBuffer];
                mpmenu::copyWholeChars(name, kNameBuffer, names[i]);
                setText(nameId, name);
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
    COnlineGameRoom* room = net.mpP2PGetCurrentGameRoom();
    IRR_ASSERT(room && "room");
    if (room == nullptr)
        return;
    for (int i = 0; i < 2; ++i)
    {
        const int nameId = i == 0 ? 8 : 12;
        const int card = i == 0 ? 6 : 7;
        COnlinePlayer* player = i < room->GetPlayerCount() ? room->GetPlayer(i) : nullptr;
        if (player != nullptr)
        {
            char name[kNameBuffer];
            mpmenu::copyWholeChars(name, kNameBuffer, player->GetName());
            setText(nameId, processName(name));
            char score[32];
            Text::getInstance()->FormatNumber(
                static_cast<float>(
                    m_Params[i == 0 ? mpmenu::PARAM_HOST_SCORE : mpmenu::PARAM_JOINER_SCORE]),
                score, sizeof score, 0);
            setText(nameId + 1, score);
            const int flag = mpmenu::getCountry(player->GetNationality());
            eachClip(GetAnimator(card),
                     [&](int, CAnimation2D& clip) {
                         setEntry(clip.m_frames, 1, {kFlagSprite, flag});
                     });
            const int frame = portraitFrame(
                m_Params[i == 0 ? mpmenu::PARAM_HOST_PLAYER : mpmenu::PARAM_JOINER_PLAYER]);
            if (i == 0)
                showPortrait(GetAnimator(11), frame);
            else
                setPortrait(frame);
        }
        else
        {
            setText(nameId, "");
            setText(nameId + 1, "");
            if (i == 1)
            {
                eachClip(GetAnimator(7),
                         [&](int, CAnimation2D& clip) {
                             setEntry(clip.m_frames, 1, {kFlagSprite, mpmenu::kNoCountry});
                         });
                setPortrait(kPlaceholderPortrait);
            }
        }
    }
}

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
        net.mpHandleUpdates();
        if (net.mpIsInGame() && !m_IsQuitting)
        {
            startMatch();
            return;
        }
        if (m_IsQuitting)
            return;
        if (!net.mpIsInSession())
        {
            SetOnlineState(ONLINE_MP_MENU_UI, __LINE__);
            return;
        }
        if (net.getLastError() != -1)
        {
            net.cleanup();
            m_OnlineSubState = 2;
        }
        const int players = net.getPlayerNumber();
        if (net.mpIsMaster() && players > 1)
        {
            const char* info = net.getJoinerInfo();
            if (info != nullptr && info[0] != '\0')
            {
                int joiner[mpmenu::PARAM_COUNT];
                const int* read = parseParam(info);
                std::copy(read, read + mpmenu::PARAM_COUNT, joiner);
                mpmenu::sanitizePeerParams(joiner);
                m_Params[mpmenu::PARAM_JOINER_PLAYER] = joiner[mpmenu::PARAM_JOINER_PLAYER];
                m_Params[mpmenu::PARAM_JOINER_SCORE] = joiner[mpmenu::PARAM_JOINER_SCORE];
            }
        }
        setFormatTexts();
        if (players <= 1)
            waitingTextStep();
        else
            setText(19, " ");
        updateSessionCards();
        break;
    }
    case 2:
        net.getLastError();
        m_OnlineSubState = 3;
        break;
    default:
        if (net.getLastError() != 0)
            SetOnlineState(ONLINE_ERROR_UI, __LINE__);
        else
            m_OnlineSubState = 1;
        break;
    }
}

bool multiple_menu::HandleEvent_MySession(int id)
{
    if (id == 0 || id == 5)
    {
        playMenuSound(kSoundConfirm);
        MenuFacade* net = facade();
        if (net != nullptr && net->getPlayerNumber() > 1)
            SetOnlineState(id == 0 ? ONLINE_MP_START_GAME : ONLINE_MP_KICKOUT_PLAYER, __LINE__);
        return true;
    }
    if (id == 1)
    {
        playMenuSound(kSoundBack);
        SetOnlineState(ONLINE_MP_LEAVE_SESSION, __LINE__);
        return true;
    }
    return false;
}

bool multiple_menu::HandleEvent_Session(int id)
{
    if (id != 1)
        return false;
    SetOnlineState(ONLINE_MP_LEAVE_SESSION, __LINE__);
    return true;
}
