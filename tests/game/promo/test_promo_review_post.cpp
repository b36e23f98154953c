// The review's post against tennis-server on loopback: the pairs as an
// independent form decoder reads them, and the failures a player must be
// told about (a server error, a server that never answers).
#include "PromoFixtures.h"
#include "ReviewServer.h"

#include "promo/ZEL.h"
#include "promo/ZELReviewPost.h"
#include "promo/ZELSettings.h"

#include "base/SocialLink.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace promotest;

namespace
{

// The settings are global and postTo changes the server in them, so each test saves them first and
// puts them back at the end.
class ReviewPosting : public testing::Test
{
protected:
    void SetUp() override
    {
        saved = zel::settings();
        std::snprintf(ZEL::s_zelDataVersion, sizeof(ZEL::s_zelDataVersion), "1.2.3");
    }
    void TearDown() override { zel::settings() = saved; }

    // Polls the post to its end, as the frame loop would.
    zel::ReviewPost::Result postTo(const ReviewServer& server, const zel::Review& review,
                                   long timeoutMs = zel::ReviewPost::kTimeoutMs)
    {
        // Has to be in place before start(), as this is where the post finds its server.
        zel::settings().redirectServer = server.url();
        EXPECT_TRUE(post.start(review, timeoutMs));
        // Each poll moves the post forward. If the 20 seconds run out first, the result is not a
        // final one and the caller's check fails.
        waitFor([this] { return post.poll() != zel::ReviewPost::Result::Posting; }, 20000);
        return post.result();
    }

    PromoFolders folders;
    zel::Settings saved;
    zel::ReviewPost post;
};

TEST_F(ReviewPosting, PairsReachTheServerInOrderAndIntact)
{
    ReviewServer server;
    // Port 0 means the server did not come up, and nothing after this would make sense.
    ASSERT_NE(server.port(), 0);
    // Characters with a meaning in a form body: a bare & would split a pair, and a bare + would be
    // read as a space. The line break and the two non-ASCII letters must survive as well.
    const zel::Review review{"a&b=c+d e", "me+x@mail.test", "ALLG",
                             "Great game & fun = yes + more\nline two\u00e9\u65e5"};
    ASSERT_EQ(postTo(server, review), zel::ReviewPost::Result::Posted) << post.error();
    const auto bodies = server.bodies();
    ASSERT_EQ(bodies.size(), 1u);
    std::string model = getDeviceModel();
    std::replace(model.begin(), model.end(), ' ', '_');
    // Compared as an ordered list, so a pair in the wrong place fails just like a wrong value.
    const Pairs expected = {{"game", "TEST"},
                            {"action", "post"},
                            {"ver", "1.2.3"},
                            {"country", "DE"},
                            {"lg", "EN"},
                            {"d", model},
                            {"f", getSystemVersion()},
                            {"udid", getInstallIdentifier()},
                            {"nickname", review.nickname},
                            {"email", review.email},
                            {"title", "ALLG"},
                            {"text", review.text},
                            {"rating", "0"}};
    EXPECT_EQ(parsedByPython(bodies[0]), expected);
    // The identifier is the install's, made once and kept.
    EXPECT_EQ(getInstallIdentifier(), getInstallIdentifier());
    EXPECT_EQ(model.find(' '), std::string::npos);
}

TEST_F(ReviewPosting, BytesThatAreNoUtf8AreReplaced)
{
    // Each byte that is not part of valid UTF-8 becomes one question mark: a cut-off sequence and
    // an overlong one give two, a surrogate three. The literal "a\xff" is split from "b" because b
    // is a hex digit and would join the escape.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"a\xff"
         "b",
         "a?b"},
        {"\xe6\x97", "??"},
        {"\xc0\xaf", "??"},
        {"\xed\xa0\x80", "???"},
        {"\xf0\x9f\x8e\xbe!", "\xf0\x9f\x8e\xbe!"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(zel::withValidUtf8(in), out) << in;
    const Pairs parsed = parsedByPython(zel::reviewBody({"n\xff", "", "ALLG", "t"}));
    ASSERT_EQ(parsed.size(), 13u);
    EXPECT_EQ(parsed[8].second, "n?");
    // An empty field still sends its pair; the email keeps its place as the tenth.
    EXPECT_EQ(parsed[9].second, "");
}

TEST_F(ReviewPosting, OnlyA2xxReplyCountsAsPosted)
{
    ReviewServer server("500");
    ASSERT_NE(server.port(), 0);
    EXPECT_EQ(postTo(server, {"n", "", "ALLG", "t"}), zel::ReviewPost::Result::Failed);
    EXPECT_NE(post.error().find("500"), std::string::npos) << post.error();
    // The server did get it: the failure is its answer, not the network.
    EXPECT_EQ(server.bodies().size(), 1u);
}

TEST_F(ReviewPosting, AServerThatNeverAnswersFailsAtTheTimeOut)
{
    ReviewServer server("never");
    ASSERT_NE(server.port(), 0);
    const auto began = std::chrono::steady_clock::now();
    // The upper bound of 9 seconds lies well below the 20 that postTo waits, so the failure must
    // come from the post's own limit of 1.5 seconds.
    EXPECT_EQ(postTo(server, {"n", "", "ALLG", "t"}, 1500), zel::ReviewPost::Result::Failed);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - began)
                            .count();
    EXPECT_GE(waited, 1400);
    EXPECT_LT(waited, 9000);
    EXPECT_EQ(server.bodies().size(), 1u);
}

TEST_F(ReviewPosting, NoServerFails)
{
    zel::settings().redirectServer = "http://127.0.0.1:1";
    // Starting succeeds even with nothing listening on the port; the refused connection only shows
    // up through poll().
    ASSERT_TRUE(post.start({"n", "", "ALLG", "t"}, 2000));
    waitFor([this] { return post.poll() != zel::ReviewPost::Result::Posting; });
    EXPECT_EQ(post.result(), zel::ReviewPost::Result::Failed);
}

} // namespace
