// The leaderboard screen: the last leaderboard reply on two boards of five
// rows (rank, name and score, each name and score over a shadow), and the
// button to the rows around the player.
#include "multiple_menu.h"
#include "ui/SheetIds.h"

#include "MenuFacade.h"

#include "ui/CAnimation2D.h"
#include "ui/MenuClipEdit.h"
#include "ui/Text.h"
#include "ui/TextIds.h"
#include "ui/UIAnimationPlayer.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

constexpr const char* kBoardClip = "A2D_Multiplayer_Board_Default.json";
constexpr int kLeftBoard = 6;
constexpr int kRightBoard = 32;
constexpr int kMyRanking = 5;
constexpr int kRowsPerBoard = 5;
constexpr int kBoardFrame = 68;
constexpr int kBoardImages = 9;
// A longer name is shown as its first bytes and "..".
constexpr std::size_t kLongestName = 7;
constexpr int kShortenedName = 5;
constexpr int kNameBuffer = 32;

// The two boards, each at its centre, and on the leaderboard the button
// that asks for the player's own place.
struct BoardRow
{
    int id;
    int x, y;
};
constexpr BoardRow kBoards[] = {{kLeftBoard, 125, 155}, {kRightBoard, 355, 155}};
constexpr mpmenu::ButtonRow kMyRankingButton = {kMyRanking, sheet::kMainMenuBg,   308, 271, 162,
                                                46,         mpmenu::kWideBlueFace};
constexpr mpmenu::ButtonLabelRow kMyRankingLabel = {
    kMyRanking, font::kMidBlue, textids::multiplayer::kMyRanking, 0, 0, mpmenu::kCentred};

using Ink = std::array<float, 3>;
constexpr Ink kHeaderInk = {0.654902f, 0.372549f, 0.290196f};
constexpr Ink kShadowInk = {0.075555556f, 0.3422222f, 0.44444445f};
constexpr Ink kWhite = {1.0f, 1.0f, 1.0f};

void ink(Anim2DChanle& channel, const Ink& colour)
{
    for (auto& key : channel.Keys)
    {
        key->ColorR = colour[0];
        key->ColorG = colour[1];
        key->ColorB = colour[2];
    }
}

// One column of a board, in the order its painters are appended: the text
// name, font, channel of row 0, place of row 0, colour and anchor.
struct Column
{
    enum Kind
    {
        Rank,
        Name,
        Score
    };
    Kind kind;
    const char* name;
    int font;
    int channel;
    int x, y;
    Ink colour;
    int anchor;
};
constexpr Column kColumns[] = {
    {Column::Rank, "Widget_Rank%d_Number%d", font::kMenuGreenBlueBig, 3, -109, -47, kWhite, 10},
    // A parent holds one child by name: the shadows' names are their own.
    {Column::Name, "Widget_Rank%d_Player%d_Shadow", font::kMidBlue, 8, -61, -45, kShadowInk, 10},
    {Column::Score, "Widget_Rank%d_Score%d_Shadow", font::kMidBlue, 13, 110, -45, kShadowInk, 6},
    {Column::Name, "Widget_Rank%d_Player%d", font::kMidBlue, 18, -64, -47, kWhite, 10},
    {Column::Score, "Widget_Rank%d_Score%d", font::kMidBlue, 23, 107, -47, kWhite, 6},
};

// The rank column fades from white to cyan down the board.
Ink rankInk(int row)
{
    return {(255.0f - 25.4f * static_cast<float>(row)) / 255.0f, 1.0f, 1.0f};
}

} // namespace

std::string multiple_menu::shownRankName(const char* name)
{
    char whole[kNameBuffer];
    mpmenu::copyWholeChars(whole, kNameBuffer, mpmenu::replaceInvalidUtf8(name).c_str());
    if (std::strlen(whole) <= kLongestName)
        return whole;
    // A name from the server is cut at a whole character: one cut inside
    // would show as broken text.
    char cut[kShortenedName + 1];
    mpmenu::copyWholeChars(cut, kShortenedName + 1, whole);
    return std::string(cut) + "..";
}

void multiple_menu::initRankBoard(int id, int x, int y, int boardId)
{
    const bool left = boardId == kLeftBoard;
    const int b = left ? 1 : 2;
    const int firstRow = left ? 0 : kRowsPerBoard;
    char name[40];
    std::snprintf(name, sizeof name, "Widget_RankBoard_%d", id);
    ui::Button* board = createButton(name, x, y, 0, 0);
    // A rectangle of no size still holds its corner point: a touch there
    // would press the board into a state it has no clip for.
    board->m_enabled = false;
    AddWidget(id, board);
    m_root->addChild(board);
    auto* animator = new UIButtonAnimator;
    m_animators[static_cast<std::size_t>(id)] = animator;
    animator->Bind(board);
    animator->InitStateAnimation2D(UIWidgetAnimator::Default, kBoardClip);
    menuclip::forEachClip(animator,
                          [](int, CAnimation2D& clip)
                          {
                              clip.m_frames.assign(kBoardImages, {sheet::kInterface1, kBoardFrame});
                              clip.m_texts = {{font::kMidBlue, 157}, {font::kMidBlue, 158}};
                              for (int header = 0; header < 2; ++header)
                              {
                                  Anim2DChanle& channel = menuclip::ensureChannel(clip, 1 + header);
                                  ink(channel, kHeaderInk);
                                  for (auto& key : channel.Keys)
                                  {
                                      key->TextIndex = header;
                                      key->X = header == 0 ? -60.0f : 50.0f;
                                      key->Y = -88.0f;
                                  }
                              }
                          });
    animator->ChangeState(UIWidgetAnimator::Default);
    UIAnimationPlayer::GetInstance().m_animators.push_back(animator);

    MenuFacade* net = facade();
    // The rows before the first empty one are shown; from it on, "-".
    int firstEmpty = 0;
    while (firstEmpty < kRowsPerBoard && net != nullptr &&
           net->getLeaderboardEntryPlayerPosition(firstRow + firstEmpty) > 0)
        ++firstEmpty;
    char number[32];
    Text* text = Text::getInstance();
    int textId = id + 1;
    for (const Column& column : kColumns)
        for (int r = 0; r < kRowsPerBoard; ++r, ++textId)
        {
            const int row = firstRow + r;
            char textName[40];
            std::snprintf(textName, sizeof textName, column.name, b, r);
            const int channel = column.channel + r;
            addText(textId, textName, id, column.font, channel, static_cast<float>(column.x),
                    static_cast<float>(column.y + 35 * r), column.anchor);
            const Ink colour = column.kind == Column::Rank ? rankInk(r) : column.colour;
            menuclip::forEachClip(animator, [&](int, CAnimation2D& clip)
                                  { ink(menuclip::ensureChannel(clip, channel), colour); });
            std::string shown = "-";
            if (r < firstEmpty && column.kind == Column::Name)
                shown = shownRankName(net->getLeaderboardEntryPlayerName(row));
            else if (r < firstEmpty)
            {
                const int value = column.kind == Column::Rank
                                      ? net->getLeaderboardEntryPlayerPosition(row)
                                      : net->getLeaderboardEntryPlayerScore(row);
                text->FormatNumber(static_cast<float>(value), number, sizeof number, 0);
                shown = number;
            }
            setText(textId, shown.c_str());
        }
}

void multiple_menu::initialize_ONLINE_RANKING_UI()
{
    for (const BoardRow& board : kBoards)
        initRankBoard(board.id, board.x, board.y, board.id);
    if (m_OnlineState != ONLINE_RANKING_UI)
        return;
    initButton(kMyRankingButton);
    setButtonLabels({&kMyRankingLabel, 1});
}

bool multiple_menu::HandleEvent_Ranking(int id)
{
    if (id == kMyRanking)
    {
        playMenuSound(kSoundConfirm);
        SetOnlineState(ONLINE_GET_MY_RANKING, __LINE__);
        return true;
    }
    if (id == mpmenu::kBackButton)
    {
        playMenuSound(kSoundBack);
        SetOnlineState(ONLINE_MP_MENU_UI, __LINE__);
        return true;
    }
    return false;
}

bool multiple_menu::HandleEvent_MyRanking(int id)
{
    if (id != mpmenu::kBackButton)
        return false;
    SetOnlineState(ONLINE_MP_MENU_UI, __LINE__);
    return true;
}
