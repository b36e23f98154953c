// The review form in headless runs: scripted taps and typing fill it, its
// checks refuse what may not go, and what goes reaches tennis-server as an
// independent form decoder reads it; a server error and a server that never
// answers end in the failure alert with the form kept.
#include "ReviewServer.h"
#include "ScreenModule.h"

#include "promo/ZELGame.h"
#include "promo/ZELReviewView.h"
#include "promo/ZELScreenKit.h"
#include "promo/ZELSettings.h"

#include "platform/toolkit/ActivityIndicator.h"
#include "platform/toolkit/Alert.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/TabBarController.h"
#include "platform/toolkit/TableView.h"
#include "platform/toolkit/TextEngine.h"
#include "platform/toolkit/TextField.h"
#include "platform/toolkit/TextLayout.h"
#include "platform/toolkit/TextView.h"

#include "base/SocialLink.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace promotest;
using zel::screens::text;

namespace
{

std::string at(const char* time, const char* what)
{
    return std::string(time) + " " + what + "\n";
}

// A tap in the middle of a view, as script lines at the time.
std::string tapOn(const toolkit::View& view, double time)
{
    const toolkit::Rect r = view.convertRectTo(view.bounds(), nullptr);
    char lines[160];
    std::snprintf(
        lines, sizeof(lines), "%.3f touch 0 began %.0f %.0f\n%.3f touch 0 ended %.0f %.0f\n", time,
        r.x + r.width / 2, r.y + r.height / 2, time + 0.05, r.x + r.width / 2, r.y + r.height / 2);
    return lines;
}

class ReviewScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        saved = zel::settings();
        zel::ReviewWriteViewController::s_timeoutMs = zel::ReviewPost::kTimeoutMs;
        screens.selectTab(3);
    }
    void TearDown() override
    {
        zel::settings() = saved;
        zel::ReviewWriteViewController::s_timeoutMs = zel::ReviewPost::kTimeoutMs;
    }

    zel::ReviewWriteViewController& review() { return screens.review(); }

    // The alert on show: its message, then dismissed; empty when none shows.
    std::string takeAlert()
    {
        toolkit::Alert* alert = review().alert();
        if (alert == nullptr || !alert->visible())
            return std::string();
        const std::string message = alert->message();
        alert->dismiss(0);
        screens.run(0.1);
        return message;
    }

    // Picks row `row` of the game table with taps.
    void chooseRow(int row)
    {
        ASSERT_TRUE(screens.play(tapOn(review().chooseGameButton(), 0.1)));
        screens.run(1.0);
        toolkit::TableView& table = review().gameTable().gameTable();
        const toolkit::Rect r = table.rectForRow({0, row}).offset(0, -table.contentOffset().y);
        const toolkit::Rect inWindow = table.convertRectTo(r, nullptr);
        screens.tap(inWindow.x + inWindow.width / 2, inWindow.y + inWindow.height / 2);
        screens.run(1.0);
        ASSERT_EQ(review().topViewController(), &review().formPage());
    }

    // Fills the form by script: nickname and review typed after taps.
    void fill(const std::string& nickname, const std::vector<std::string>& reviewLines)
    {
        std::string script = tapOn(review().nicknameField(), 0.1) +
                             at("0.3", ("text " + nickname).c_str()) +
                             tapOn(review().reviewText(), 0.5);
        double time = 0.7;
        for (std::size_t i = 0; i < reviewLines.size(); ++i)
        {
            char line[32];
            if (i > 0)
            {
                std::snprintf(line, sizeof(line), "%.2f key return\n", time);
                script += line;
                time += 0.1;
            }
            std::snprintf(line, sizeof(line), "%.2f text ", time);
            script += line + reviewLines[i] + "\n";
            time += 0.1;
        }
        ASSERT_TRUE(screens.play(script));
        review().cancelQWERTY();
        screens.run(0.5);
    }

    void send() { ASSERT_TRUE(screens.play(tapOn(review().sendButton(), 0.1))); }

    ScreenModule screens{3};
    zel::Settings saved;
};

TEST_F(ReviewScreen, TheChecksRefuseInTheirOrder)
{
    // A review of spaces and line breaks is refused before the nickname is
    // looked at (the nickname still shows its default text).
    ASSERT_TRUE(screens.play(tapOn(review().reviewText(), 0.1) + at("0.3", "text   ") +
                             at("0.4", "key return") + at("0.5", "text  ")));
    review().cancelQWERTY();
    EXPECT_EQ(review().reviewText().text(), "  \n ");
    send();
    EXPECT_EQ(takeAlert(), text(28));

    // The default review text counts as none.
    review().reviewText().setText(text(26));
    send();
    EXPECT_EQ(takeAlert(), text(28));

    // A review but no nickname.
    review().reviewText().setText("Good");
    send();
    EXPECT_EQ(takeAlert(), text(27));

    // A nickname but no game chosen.
    fill("Ann", {"Good"});
    send();
    EXPECT_EQ(takeAlert(), text(39));
    EXPECT_FALSE(review().postingReview());
}

TEST_F(ReviewScreen, AReviewOfAllGamesReachesTheServerEncoded)
{
    ReviewServer server;
    ASSERT_NE(server.port(), 0);
    zel::settings().redirectServer = server.url();
    chooseRow(0);
    EXPECT_EQ(review().chooseGameButton().title(toolkit::ControlState::Normal), text(34));
    fill("a&b=c+d e", {"Fun & fast = 10/10 + more", "second line"});
    EXPECT_EQ(review().nicknameField().text(), "a&b=c+d e");
    send();
    // While the post is under way the form takes no touch and back is
    // ignored.
    EXPECT_TRUE(review().postingReview());
    EXPECT_FALSE(review().view()->userInteractionEnabled());
    EXPECT_EQ(review().spinner().superview(), review().formPage().view().get());
    for (const auto& page : screens.module().m_tabBarController->viewControllers())
        EXPECT_FALSE(page->tabBarItem().enabled);
    review().quitZEL();
    EXPECT_NE(screens.module().getState(), STATE_CLOSING);

    ASSERT_TRUE(screens.runUntil([this] { return !review().postingReview(); }));
    EXPECT_EQ(review().alert()->title(), text(33));
    EXPECT_EQ(takeAlert(), text(32));
    // After the success alert the review returns to its default; the rest stays.
    EXPECT_EQ(review().reviewText().text(), text(26));
    EXPECT_EQ(review().nicknameField().text(), "a&b=c+d e");
    EXPECT_TRUE(review().view()->userInteractionEnabled());
    EXPECT_EQ(review().spinner().superview(), nullptr);

    const auto bodies = server.bodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].find(' '), std::string::npos);
    const Pairs pairs = parsedByPython(bodies[0]);
    const std::vector<std::string> keys = {"game",  "action", "ver",   "country",  "lg",
                                           "d",     "f",      "udid",  "nickname", "email",
                                           "title", "text",   "rating"};
    ASSERT_EQ(pairs.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(pairs[i].first, keys[i]);
    EXPECT_EQ(pairs[7].second, getInstallIdentifier());
    EXPECT_EQ(pairs[8].second, "a&b=c+d e");
    EXPECT_EQ(pairs[10].second, "ALLG");
    EXPECT_EQ(pairs[11].second, "Fun & fast = 10/10 + more\nsecond line");
}

TEST_F(ReviewScreen, ChoosingAGameSendsItsCode)
{
    chooseRow(1);
    EXPECT_EQ(review().currentGameCode(), ZEL::s_zelDataGame);
    EXPECT_EQ(review().chooseGameButton().title(toolkit::ControlState::Normal), "Tennis");
    chooseRow(3);
    EXPECT_EQ(review().currentGameCode(), "G001");
    EXPECT_EQ(review().chooseGameButton().title(toolkit::ControlState::Normal), "Game 1");
    // Back from the table puts the default title back.
    ASSERT_TRUE(screens.play(tapOn(review().chooseGameButton(), 0.1)));
    screens.run(1.0);
    review().gameTable().pop();
    screens.run(1.0);
    EXPECT_EQ(review().chooseGameButton().title(toolkit::ControlState::Normal), text(39));
}

TEST_F(ReviewScreen, TypingStopsWhenTheNicknameFillsItsField)
{
    std::string script = tapOn(review().nicknameField(), 0.1);
    for (int i = 0; i < 60; ++i)
    {
        char line[32];
        std::snprintf(line, sizeof(line), "%.2f text W\n", 0.3 + i * 0.02);
        script += line;
    }
    ASSERT_TRUE(screens.play(script));
    toolkit::TextField& field = review().nicknameField();
    const float limit = field.frame().width - 5;
    const float width = toolkit::TextEngine::shared().measureWidth(field.text(), field.font());
    // The last W went in below the limit and took the text past it.
    EXPECT_GE(width, limit);
    EXPECT_LT(width - toolkit::TextEngine::shared().measureWidth("W", field.font()), limit);
    EXPECT_LT(field.text().size(), 60u);
    // Deleting still works once full.
    const std::size_t full = field.text().size();
    ASSERT_TRUE(screens.play(at("0.1", "key backspace") + at("0.2", "key backspace")));
    EXPECT_EQ(field.text().size(), full - 2);
}

TEST_F(ReviewScreen, AServerErrorShowsTheFailureAndKeepsTheForm)
{
    ReviewServer server("500");
    ASSERT_NE(server.port(), 0);
    zel::settings().redirectServer = server.url();
    chooseRow(0);
    fill("Ann", {"Nice"});
    send();
    ASSERT_TRUE(screens.runUntil([this] { return !review().postingReview(); }));
    EXPECT_EQ(review().alert()->title(), text(30));
    EXPECT_EQ(takeAlert(), text(31));
    EXPECT_EQ(review().reviewText().text(), "Nice");
    EXPECT_EQ(review().nicknameField().text(), "Ann");
    EXPECT_FALSE(review().reviewBeingPosted());
    EXPECT_EQ(server.bodies().size(), 1u);
}

TEST_F(ReviewScreen, AServerThatNeverAnswersFailsAfterTheTimeOut)
{
    ReviewServer server("never");
    ASSERT_NE(server.port(), 0);
    zel::settings().redirectServer = server.url();
    zel::ReviewWriteViewController::s_timeoutMs = 1500;
    chooseRow(0);
    fill("Ann", {"Nice"});
    const auto began = std::chrono::steady_clock::now();
    send();
    ASSERT_TRUE(screens.runUntil([this] { return !review().postingReview(); }));
    EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(1400));
    EXPECT_EQ(takeAlert(), text(31));
    EXPECT_EQ(review().reviewText().text(), "Nice");
}

TEST(ReviewForm, ALongGameNameIsShortenedByPairsAndTheLoopEnds)
{
    // Each character 10 points wide; the box's height changes nothing here.
    const auto width = [](const std::string& name, float) { return 10.0f * name.size(); };
    EXPECT_EQ(zel::shortenedGameName("Short", 220, width), "Short");
    EXPECT_EQ(zel::shortenedGameName(std::string(25, 'x'), 220, width),
              std::string(21, 'x') + "...");
    // A measure that never fits ends with nothing left, not in a loop.
    const auto never = [](const std::string&, float) { return 1000.0f; };
    EXPECT_EQ(zel::shortenedGameName("Endless name", 220, never), "...");
    EXPECT_EQ(zel::shortenedGameName("x", 220, never), "...");
}

TEST_F(ReviewScreen, TheSelectionAfterEditingStaysInsideTheText)
{
    ASSERT_TRUE(screens.play(tapOn(review().reviewText(), 0.1) + at("0.3", "text Short")));
    review().cancelQWERTY();
    screens.run(0.2);
    EXPECT_EQ(review().reviewText().selectedRange(), (toolkit::TextRange{0, 5}));
    EXPECT_EQ(review().reviewText().frame().height, 200);
}

TEST_F(ReviewScreen, AppearingPublishesTheViewId)
{
    EXPECT_EQ(screens.module().m_viewId, 3);
    screens.selectTab(2);
    EXPECT_EQ(screens.module().m_viewId, 2);
}

TEST_F(ReviewScreen, TheFormIsDrawn)
{
    ASSERT_TRUE(screens.drawFrame());
    screens.saveFrame("promo_review_form");
    // The choice button's white face, the send button's text and the
    // nickname field's coloured default text.
    const Rgba face = screens.pixel(40, 60);
    EXPECT_GT(face[0], 200);
    EXPECT_GT(face[1], 200);
    EXPECT_GT(face[2], 200);
    const toolkit::Rect nickname =
        review().nicknameField().convertRectTo(review().nicknameField().bounds(), nullptr);
    EXPECT_GT(screens.litPixels(nickname, 120), 20);
    EXPECT_GT(screens.litPixels({230, 101, 85, 39}, 200), 10);
}

} // namespace
