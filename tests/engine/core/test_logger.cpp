/*
 * Checks the path of a message from the static os::Printer through the shared logger to an event
 * receiver and then to standard output. The level is tested first, so a filtered message reaches
 * neither; a receiver that returns true ends the path before printing. The fixture installs a
 * fresh logger for each test and removes it afterwards, since the printer's pointer is shared by
 * the whole process. Output is captured by a helper, while the receiver records lines and levels.
 */
#include "CLogger.h"
#include "IEventReceiver.h"
#include "irrMemory.h"
#include "os.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace irr;

namespace
{

class RecordingReceiver : public IEventReceiver
{
public:
    explicit RecordingReceiver(bool absorb) : Absorb(absorb) {}

    bool OnEvent(const SEvent& event) override
    {
        // Other kinds of event are refused, as reading LogEvent is valid only for log events.
        if (event.EventType != EET_LOG_TEXT_EVENT)
            return false;
        // Stores a copy of the text, so the record does not depend on how long the event's pointer
        // stays valid.
        Lines.emplace_back(event.LogEvent.Text);
        Levels.push_back(event.LogEvent.Level);
        return Absorb;
    }

    // The answer given to the logger: true means the message is dealt with and must not be
    // printed.
    bool Absorb;
    std::vector<std::string> Lines;
    std::vector<ELOG_LEVEL> Levels;
};

// Installs a logger as the shared one for the length of a test.
class Logging : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Logger = new (EMH_DEFAULT) CLogger(nullptr);
        // The printer gets a plain pointer; the fixture keeps the reference it was given by new
        // and drops it in TearDown.
        os::Printer::Logger = Logger;
    }

    void TearDown() override
    {
        // The shared pointer is cleared before the drop, so it does not point at a destroyed
        // logger. The test without a device relies on finding it null.
        os::Printer::Logger = nullptr;
        Logger->drop();
    }

    // Takes a plain function pointer, so a lambda passed here cannot capture anything; the callers
    // use literals instead.
    static std::string printed(void (*logging)())
    {
        ::testing::internal::CaptureStdout();
        logging();
        // Flushing first makes sure that text still buffered by stdio ends up in the capture.
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }

    CLogger* Logger = nullptr;
};

TEST(LoggingWithoutDevice, MessagesGoNowhere)
{
    // Holds only if no other test has left its logger installed.
    ASSERT_EQ(os::Printer::Logger, nullptr);
    EXPECT_EQ(os::Printer::getLogLevel(), ELL_NONE);
    ::testing::internal::CaptureStdout();
    os::Printer::log("lost", ELL_ERROR);
    // With no logger there is nowhere to keep a level, so this call must simply do nothing.
    os::Printer::setLogLevel(ELL_INFORMATION);
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(Logging, PrintsOneLinePerMessage)
{
    EXPECT_EQ(
        printed([]
                { os::Printer::log("Unable to create video driver of unknown type.", ELL_ERROR); }),
        "Unable to create video driver of unknown type.\n");
}

TEST_F(Logging, HintFollowsAColonAndABlank)
{
    struct Case
    {
        const char* text;
        const char* hint;
        const char* line;
    };
    // The separator appears even when one side is null, which then counts as empty text.
    const Case cases[] = {
        {"Could not load texture", "court.png", "Could not load texture: court.png"},
        {"Could not load texture", nullptr, "Could not load texture: "},
        {nullptr, "court.png", ": court.png"}};
    // An absorbing receiver gives the lines without the final line break and keeps them off the
    // test output.
    RecordingReceiver receiver(true);
    Logger->setReceiver(&receiver);
    for (const Case& c : cases)
        os::Printer::log(c.text, c.hint, ELL_ERROR);
    // An assertion rather than an expectation, because the loop below indexes by this size.
    ASSERT_EQ(receiver.Lines.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(receiver.Lines[static_cast<std::size_t>(i)], cases[i].line);
}

TEST_F(Logging, LevelFiltersBeforeTheReceiver)
{
    // This receiver passes messages on, so an error has to show up in both the record and the
    // output.
    RecordingReceiver receiver(false);
    Logger->setReceiver(&receiver);
    os::Printer::setLogLevel(ELL_ERROR);
    EXPECT_EQ(os::Printer::getLogLevel(), ELL_ERROR);
    const std::string out = printed(
        []
        {
            os::Printer::log("information", ELL_INFORMATION);
            os::Printer::log("warning", ELL_WARNING);
            os::Printer::log("error", ELL_ERROR);
            // The wide and the hinted forms are separate overloads, and each has to respect the
            // level too.
            os::Printer::log(L"wide warning", ELL_WARNING);
            os::Printer::log("hinted", "warning", ELL_WARNING);
        });
    EXPECT_EQ(out, "error\n");
    ASSERT_EQ(receiver.Lines, std::vector<std::string>{"error"});
    EXPECT_EQ(receiver.Levels[0], ELL_ERROR);

    // ELL_NONE as the minimum hides even errors.
    os::Printer::setLogLevel(ELL_NONE);
    EXPECT_EQ(printed([] { os::Printer::log("error", ELL_ERROR); }), "");
}

// Debug lines rank below information: hidden at the default level, shown
// only when the level is debug, and never counted as errors.
TEST_F(Logging, DebugRanksBelowInformation)
{
    struct Case
    {
        ELOG_LEVEL minimum;
        const char* printedLines;
    };
    const Case cases[] = {{ELL_DEBUG, "debug\ninformation\nerror\n"},
                          {ELL_INFORMATION, "information\nerror\n"},
                          {ELL_ERROR, "error\n"},
                          {ELL_NONE, ""}};
    for (const Case& c : cases)
    {
        // The same logger serves all cases, so the level has to take effect when changed back and
        // forth.
        os::Printer::setLogLevel(c.minimum);
        EXPECT_EQ(printed(
                      []
                      {
                          os::Printer::log("debug", ELL_DEBUG);
                          os::Printer::log("information", ELL_INFORMATION);
                          os::Printer::log("error", ELL_ERROR);
                      }),
                  c.printedLines)
            << c.minimum;
    }
    // The message's level comes first and the minimum second.
    EXPECT_FALSE(logLevelPasses(ELL_DEBUG, ELL_ERROR));
    EXPECT_TRUE(logLevelPasses(ELL_ERROR, ELL_DEBUG));
}

TEST_F(Logging, AbsorbingReceiverSuppressesPrinting)
{
    RecordingReceiver absorbing(true);
    Logger->setReceiver(&absorbing);
    EXPECT_EQ(printed(
                  []
                  {
                      os::Printer::log("one");
                      os::Printer::log("two", ELL_WARNING);
                  }),
              "");
    EXPECT_EQ(absorbing.Lines, (std::vector<std::string>{"one", "two"}));

    // Setting a receiver replaces the earlier one, so "three" goes to the new record alone.
    RecordingReceiver passing(false);
    Logger->setReceiver(&passing);
    EXPECT_EQ(printed([] { os::Printer::log("three"); }), "three\n");
    EXPECT_EQ(passing.Lines, std::vector<std::string>{"three"});
}

TEST_F(Logging, WideTextKeepsTheLowEightBits)
{
    RecordingReceiver receiver(true);
    Logger->setReceiver(&receiver);
    // The units up to 0xFF keep their value, while 0x263A loses its high byte and becomes 0x3A, a
    // colon.
    const wchar_t text[] = {0x00DC, 0x006E, 0x00EF, 0x263A, 0};
    os::Printer::log(text);
    os::Printer::log(L"wide", L"hint", ELL_WARNING);
    // The cast selects the wide overload. A null text still counts as a message and arrives as an
    // empty line.
    os::Printer::log(static_cast<const wchar_t*>(nullptr));
    ASSERT_EQ(receiver.Lines.size(), 3u);
    EXPECT_EQ(receiver.Lines[0], "\xDC\x6E\xEF\x3A");
    EXPECT_EQ(receiver.Lines[1], "wide: hint");
    EXPECT_EQ(receiver.Lines[2], "");
}

} // namespace
