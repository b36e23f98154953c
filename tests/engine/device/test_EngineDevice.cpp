/*
 * Drives the whole engine device from creation to drop and checks its startup log, event routing,
 * timing, cursor, drawing and scene file cache. Each test makes a GameReceiver first and passes
 * its address in the creation parameters, so log lines from startup are captured even when
 * creation fails. Most tests use the null driver; the drawing test opens a HeadlessPhone before
 * the device to have a GL context. The logger and the CResFileManager instance are global and
 * exist only while a device does, so a test must drop its device before it ends.
 */
#include "CResFileManager.h"
#include "EDriverTypes.h"
#include "HeadlessPhone.h"
#include "ICursorControl.h"
#include "IEventReceiver.h"
#include "IGUIEnvironment.h"
#include "IGUIFont.h"
#include "IGUIStaticText.h"
#include "IOSOperator.h"
#include "ISceneManager.h"
#include "ITimer.h"
#include "IVideoDriver.h"
#include "IrrlichtDevice.h"
#include "irrString.h"
#include "os.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace irr;

namespace
{

// The game's receiver: keeps log lines, and absorbs input when asked to.
class GameReceiver : public IEventReceiver
{
public:
    // Log events are stored and reported as handled without being counted, so inputEvents covers
    // just the other kinds. The text is copied into a std::string and stays valid after the event
    // is gone.
    bool OnEvent(const SEvent& event) override
    {
        if (event.EventType == EET_LOG_TEXT_EVENT)
        {
            lines.emplace_back(event.LogEvent.Text);
            return true;
        }
        ++inputEvents;
        return absorb;
    }

    std::vector<std::string> lines;
    int inputEvents = 0;
    // Decides the return value for input: true ends the routing here, false lets the event travel
    // on.
    bool absorb = false;
};

// The parameters carry the receiver's address, so the receiver must outlive the device made from
// them.
SIrrlichtCreationParameters parameters(GameReceiver& receiver, video::E_DRIVER_TYPE type)
{
    return testsupport::HeadlessPhone::deviceParameters(type, &receiver);
}

SEvent keyPress()
{
    // Zero initialisation leaves the fields not set below with defined values.
    SEvent event{};
    event.EventType = EET_KEY_INPUT_EVENT;
    event.KeyInput.Key = KEY_RETURN;
    event.KeyInput.PressedDown = true;
    return event;
}

} // namespace

TEST(EngineDevice, StartsItsComponentsAndLogsVersionThenKernel)
{
    GameReceiver receiver;
    IrrlichtDevice* device = createDeviceEx(parameters(receiver, video::EDT_NULL));
    ASSERT_NE(device, nullptr);
    // Stops the test before the indexing below could read past the end.
    ASSERT_GE(receiver.lines.size(), 2u);
    EXPECT_EQ(receiver.lines[0], "Irrlicht Engine version 1.4.2");
    utsname kernel{};
    ASSERT_EQ(uname(&kernel), 0);
    // The kernel version is the second line, after the engine's own, and is compared with what
    // uname reports on the running machine.
    EXPECT_EQ(receiver.lines[1], kernel.version);
    for (const std::string& line : receiver.lines)
        EXPECT_EQ(line.find("Warning"), std::string::npos) << line;

    EXPECT_NE(device->getFileSystem(), nullptr);
    EXPECT_NE(device->getTimer(), nullptr);
    ASSERT_NE(device->getOSOperator(), nullptr);
    // The version is held as wide text; narrowing it keeps the low byte of each character and so
    // gives back the original bytes.
    EXPECT_EQ(core::stringc(device->getOSOperator()->getOperationSystemVersion()), kernel.version);
    EXPECT_NE(device->getCursorControl(), nullptr);
    ASSERT_NE(device->getVideoDriver(), nullptr);
    EXPECT_EQ(device->getVideoDriver()->getDriverType(), video::EDT_NULL);
    ASSERT_NE(device->getGUIEnvironment(), nullptr);
    EXPECT_NE(device->getGUIEnvironment()->getBuiltInFont(), nullptr);
    EXPECT_NE(device->getSceneManager(), nullptr);
    EXPECT_NE(collada::CResFileManager::s_Inst, nullptr);
    // With false as second argument an unknown name is just looked up, giving null.
    EXPECT_EQ(collada::CResFileManager::s_Inst->get("nothing.bdae", false), nullptr);

    EXPECT_EQ(device->getVideoModeList(), nullptr);
    EXPECT_EQ(device->getColorFormat(), video::ECF_R5G6B5);
    EXPECT_TRUE(device->isWindowActive());
    EXPECT_FALSE(device->isWindowMinimized());
    EXPECT_STREQ(device->getVersion(), "1.4.2");

    EXPECT_TRUE(device->run());
    // Closing makes run return false but does not destroy the device; that happens with drop.
    device->closeDevice();
    EXPECT_FALSE(device->run());
    device->drop();
    // Both globals must be cleared with the device, or the next one would meet dangling pointers.
    EXPECT_EQ(os::Printer::Logger, nullptr);
    EXPECT_EQ(collada::CResFileManager::s_Inst, nullptr);
}

TEST(EngineDevice, OtherApplicationVersionWarnsOnce)
{
    GameReceiver receiver;
    SIrrlichtCreationParameters params = parameters(receiver, video::EDT_NULL);
    // A version other than the library's own triggers the warning, yet the device is still
    // created.
    params.SDK_version_do_not_use = "1.3";
    IrrlichtDevice* device = createDeviceEx(params);
    ASSERT_NE(device, nullptr);
    int warnings = 0;
    for (const std::string& line : receiver.lines)
        if (line.find("Warning") != std::string::npos)
        {
            ++warnings;
            EXPECT_EQ(line, "Warning: The library version of the Irrlicht Engine (1.4.2) does not "
                            "match the version the application was compiled with (1.3). This may "
                            "cause problems.");
        }
    EXPECT_EQ(warnings, 1);
    device->drop();
}

TEST(EngineDevice, DriverTypesWithoutADriverGiveNoDevice)
{
    struct Case
    {
        u32 type;
        const char* message;
    };
    // Plain numbers are cast to the driver type, so the table can include 9, which gets the
    // message for an unknown type while 1, 3 and 4 get the one for an unavailable driver.
    const Case cases[] = {
        {1, "This driver is not available in OSX. Try OpenGL or Software renderer."},
        {3, "This driver is not available in OSX. Try OpenGL or Software renderer."},
        {4, "This driver is not available in OSX. Try OpenGL or Software renderer."},
        {9, "Unable to create video driver of unknown type."},
    };
    for (const Case& c : cases)
    {
        GameReceiver receiver;
        EXPECT_EQ(createDeviceEx(parameters(receiver, static_cast<video::E_DRIVER_TYPE>(c.type))),
                  nullptr);
        // Other lines may be logged before the failure, so the message is searched for rather than
        // expected at a fixed place.
        bool found = false;
        for (const std::string& line : receiver.lines)
            found = found || line == c.message;
        EXPECT_TRUE(found) << c.type;
        // A failed creation has to take its logger down as well, since there is no device to drop.
        EXPECT_EQ(os::Printer::Logger, nullptr);
    }
}

TEST(EngineDevice, EventsGoToTheGameThenTheGuiThenTheScene)
{
    GameReceiver receiver;
    IrrlichtDevice* device = createDeviceEx(parameters(receiver, video::EDT_NULL));
    ASSERT_NE(device, nullptr);

    receiver.absorb = true;
    // The game comes first and absorbs the key, so the call reports it as handled.
    EXPECT_TRUE(device->postEventFromUser(keyPress()));
    EXPECT_EQ(receiver.inputEvents, 1);

    // Neither the GUI (nothing focused) nor the scene (no camera) takes it.
    receiver.absorb = false;
    EXPECT_FALSE(device->postEventFromUser(keyPress()));
    EXPECT_EQ(receiver.inputEvents, 2);

    // The GUI environment hands GUI events that reach its root to the game.
    gui::IGUIEnvironment* environment = device->getGUIEnvironment();
    gui::IGUIElement* root = environment->getRootGUIElement();
    gui::IGUIElement* child = environment->addStaticText(L"", {0, 0, 10, 10}, false, true, root);
    SEvent gui{};
    gui.EventType = EET_GUI_EVENT;
    gui.GUIEvent.Caller = child;
    // The event is given to the child directly, climbs to the root and is passed by the
    // environment to the receiver, which raises the count from 2 to 3.
    child->OnEvent(gui);
    EXPECT_EQ(receiver.inputEvents, 3);

    device->setEventReceiver(nullptr);
    EXPECT_EQ(device->getEventReceiver(), nullptr);
    // Without a receiver the event must pass on to the GUI and scene instead of being sent through
    // a null pointer.
    EXPECT_FALSE(device->postEventFromUser(keyPress()));
    device->drop();
}

TEST(EngineDevice, PausedSleepKeepsTheVirtualTime)
{
    GameReceiver receiver;
    IrrlichtDevice* device = createDeviceEx(parameters(receiver, video::EDT_NULL));
    ASSERT_NE(device, nullptr);
    ITimer* timer = device->getTimer();
    // The virtual time may move by the real time around the sleep, which a
    // busy machine stretches, but not by the sleep itself.
    const auto start = std::chrono::steady_clock::now();
    // The virtual time changes on ticks, so run is called before each reading to bring it up to
    // date.
    device->run();
    const u32 before = timer->getTime();
    device->sleep(60, true);
    device->run();
    const u32 moved = timer->getTime() - before;
    const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
    // The real span includes the sleep of 60, which is taken off again, and 3 ms allow for
    // rounding. If 70 ms pass in reality, the virtual time may move by at most 13.
    EXPECT_LE(static_cast<long long>(moved), real - 60 + 3) << "real " << real;
    EXPECT_FALSE(timer->isStopped());

    const u32 again = timer->getTime();
    device->sleep(60, false);
    device->run();
    // An unpaused sleep does count; the bound lies a little under 60 to tolerate timer
    // granularity.
    EXPECT_GE(timer->getTime() - again, 55u);

    // A paused sleep must hand the timer back as it found it, so one that was already stopped
    // stays stopped.
    timer->stop();
    device->sleep(1, true);
    EXPECT_TRUE(timer->isStopped());
    timer->start();
    device->drop();
}

TEST(EngineDevice, CursorReferenceRectangleIsRoundedUpToEvenSizes)
{
    GameReceiver receiver;
    IrrlichtDevice* device = createDeviceEx(parameters(receiver, video::EDT_NULL));
    ASSERT_NE(device, nullptr);
    gui::ICursorControl* cursor = device->getCursorControl();

    cursor->setPosition(0.5f, 0.25f);
    // Relative positions scale with the 320 by 480 screen: 0.5 * 320 is 160 and 0.25 * 480 is 120.
    EXPECT_EQ(cursor->getPosition(), core::position2d<s32>(160, 120));

    struct Case
    {
        core::rect<s32> rect;
        f32 width, height;
    };
    // Odd sizes go up by one, 9 by 7 to 10 by 8, and even ones stay. For the empty rectangle the
    // divisor is 1, which avoids a division by zero.
    const Case cases[] = {{{0, 0, 9, 7}, 10, 8}, {{0, 0, 10, 8}, 10, 8}, {{0, 0, 0, 0}, 1, 1}};
    for (const Case& c : cases)
    {
        core::rect<s32> rect = c.rect;
        cursor->setReferenceRect(&rect);
        cursor->setPosition(core::position2d<s32>(20, 16));
        const core::position2d<f32> relative = cursor->getRelativePosition();
        EXPECT_FLOAT_EQ(relative.X, 20.0f / c.width);
        EXPECT_FLOAT_EQ(relative.Y, 16.0f / c.height);
    }
    cursor->setReferenceRect(nullptr);
    // Null removes the reference rectangle, so the screen width of 320 is the divisor again.
    EXPECT_FLOAT_EQ(cursor->getRelativePosition().X, 20.0f / 320.0f);
    device->drop();
}

// The device on the platform's headless GL view: the text of the built-in
// font drawn into the screen framebuffer shows its glyph pixels.
TEST(EngineDevice, HeadlessFrameDrawsBuiltInFontText)
{
    // Declared before the device, so the context is there when the driver starts and outlasts the
    // device.
    const std::unique_ptr<testsupport::HeadlessPhone> phone = testsupport::HeadlessPhone::open();
    // A machine without EGL skips the test instead of failing it.
    if (!phone)
        GTEST_SKIP() << "no EGL context";
    ASSERT_TRUE(phone->complete());

    GameReceiver receiver;
    IrrlichtDevice* device = createDeviceEx(parameters(receiver, video::EDT_OGLES1));
    ASSERT_NE(device, nullptr);
    video::IVideoDriver* driver = device->getVideoDriver();
    gui::IGUIFont* font = device->getGUIEnvironment()->getBuiltInFont();
    ASSERT_NE(font, nullptr);

    ASSERT_TRUE(device->run());
    driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    font->draw(L"HHHH", {10, 10, 200, 40}, video::SColor(255, 255, 255, 255));
    driver->endScene();

    // Four bytes per pixel, matching the RGBA format of the read below.
    std::vector<GLubyte> pixels(320 * 480 * 4);
    glReadPixels(0, 0, 320, 480, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int lit = 0;
    int litOutside = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 320; ++x)
        {
            const GLubyte* p = &pixels[static_cast<size_t>((y * 320 + x) * 4)];
            // White text on black gives the three colour channels the same value, so red alone
            // tells lit from unlit.
            if (p[0] < 128)
                continue;
            // GL rows run bottom up; the text sits near the top-left corner.
            const int top = 479 - y;
            // The rectangle given to draw, in top-down coordinates; GL row 459, for instance, is
            // row 20 from the top.
            const bool inText = x >= 10 && x < 200 && top >= 10 && top < 40;
            (inText ? lit : litOutside)++;
        }
    // A loose lower bound proves that glyphs appeared without fixing their exact shape, while the
    // zero below rules out stray pixels.
    EXPECT_GT(lit, 20);
    EXPECT_EQ(litOutside, 0);
    device->drop();
}

TEST(EngineDevice, SceneFileCacheLooksUpWithoutLoadingAndReportsMissingFiles)
{
    GameReceiver receiver;
    IrrlichtDevice* device = createDeviceEx(parameters(receiver, video::EDT_NULL));
    ASSERT_NE(device, nullptr);
    collada::CResFileManager* cache = collada::CResFileManager::s_Inst;
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->getDevice(), device);
    EXPECT_TRUE(cache->isAutoUnloading());

    struct Case
    {
        bool load;
        std::string printed;
    };
    // A plain lookup is silent, while a load of a missing file prints a report; both return null.
    const Case cases[] = {
        {false, ""},
        {true, "- Error - File not found   -\nmissing.bdae\n----------------------------\n"},
    };
    for (const Case& c : cases)
    {
        // Capturing must begin before the call, or its output would go to the real stdout.
        testing::internal::CaptureStdout();
        EXPECT_EQ(cache->get("missing.bdae", c.load), nullptr);
        // Pushes out text still held in the C buffer, so that the capture contains it.
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.load;
        // The flag was true before the call and must be true after it, including when the load
        // fails.
        EXPECT_TRUE(cache->isAutoUnloading()) << c.load;
    }
    device->drop();
}
