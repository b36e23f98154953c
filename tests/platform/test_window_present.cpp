#include "FramebufferMarkers.h"
#include "MiniWindowManager.h"
#include "TestSupport.h"
#include "TypingRecorder.h"

#include "platform/Accelerometer.h"
#include "platform/Clock.h"
#include "platform/DesktopThumbs.h"
#include "platform/FramebufferFunctions.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Screenshot.h"
#include "platform/SdlInput.h"
#include "platform/WindowContext.h"
#include "platform/WindowLayout.h"

#include <GLES/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

// After the others: Xlib's macros (None, Bool) would clash with their names.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using platform::ScreenRotation;

namespace
{

// An Xvfb server of the test's own, on a display number it picks itself.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return;
        server_ = fork();
        if (server_ == 0)
        {
            // The server goes with the test, however the test ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            close(pipeEnds[0]);
            std::string fd = std::to_string(pipeEnds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        char number[16] = {};
        std::size_t length = 0;
        while (server_ > 0 && length + 1 < sizeof number)
        {
            ssize_t got = read(pipeEnds[0], number + length, 1);
            if (got <= 0 || number[length] == '\n')
                break;
            ++length;
        }
        close(pipeEnds[0]);
        if (length > 0)
            name_.assign(1, ':').append(number, length);
    }

    ~VirtualDisplay()
    {
        if (server_ > 0)
        {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }

    const std::string& name() const { return name_; }

private:
    pid_t server_ = -1;
    std::string name_;
};

constexpr testsupport::Marker markers[] = {
    {0, 0, {255, 0, 0, 255}},
    {319, 479, {0, 255, 0, 255}},
    {10, 20, {0, 0, 255, 255}},
    {200, 300, {255, 255, 255, 255}},
};

// State the game's driver may have set, which presenting must leave alone.
struct GameState
{
    GLint textureBinding, activeTexture, clientActiveTexture, matrixMode, viewport[4], envMode;
    GLint framebuffer, arrayBuffer, unpackAlignment;
    GLboolean texture2D, blend, depthTest, cullFace, scissor, vertexArray, colourArray;
    GLfloat modelview[16], projection[16], colour[4], clearColour[4];
    const void* vertexPointer;

    bool operator==(const GameState&) const = default;
};

GameState readGameState()
{
    GameState s{};
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.textureBinding);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeTexture);
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &s.clientActiveTexture);
    glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s.envMode);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &s.framebuffer);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &s.arrayBuffer);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &s.unpackAlignment);
    s.texture2D = glIsEnabled(GL_TEXTURE_2D);
    s.blend = glIsEnabled(GL_BLEND);
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    s.cullFace = glIsEnabled(GL_CULL_FACE);
    s.scissor = glIsEnabled(GL_SCISSOR_TEST);
    s.vertexArray = glIsEnabled(GL_VERTEX_ARRAY);
    s.colourArray = glIsEnabled(GL_COLOR_ARRAY);
    glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
    glGetFloatv(GL_CURRENT_COLOR, s.colour);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clearColour);
    void* pointer = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
    s.vertexPointer = pointer;
    return s;
}

void setUnusualGameState(GLuint texture)
{
    static const GLfloat vertices[6] = {};
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(3, 4, 5);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScalef(2, 2, 2);
    glViewport(7, 8, 90, 100);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
}

class WindowPresent : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!testsupport::haveProgram("Xvfb"))
            return;
        // Keeps Mesa's driver loaded when the window's display lets go of it,
        // so that the leak checker can still name the driver's allocations.
        testsupport::HeadlessPhone::shared();
        display_ = new VirtualDisplay;
        if (!display_->name().empty())
            setenv("DISPLAY", display_->name().c_str(), 1);
    }

    static void TearDownTestSuite()
    {
        delete display_;
        display_ = nullptr;
        unsetenv("DISPLAY");
    }

    void SetUp() override
    {
        if (!display_)
            GTEST_SKIP() << "no Xvfb";
        ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start";
    }

    // Paints the markers, presents the window and checks each marker's block
    // of scale x scale window pixels.
    // `shown`: the scale the window takes for the rotation's picture (the
    // opening scale when 0).
    void checkPresent(irr::s32 opening, ScreenRotation rotation, irr::s32 shown = 0)
    {
        std::string error;
        auto window = platform::WindowContext::open(opening, error);
        ASSERT_NE(window, nullptr) << error;
        const irr::s32 scale = shown > 0 ? shown : opening;
        window->fitPicture(rotation);
        // The window system takes a resized window's new size at the next
        // swap.
        window->swap();
        const platform::PictureSize picture = platform::pictureSize(rotation);
        platform::ScreenFramebuffer screen;
        ASSERT_TRUE(screen.create());
        EXPECT_EQ(screen.framebuffer(), 1u);
        testsupport::paintMarkers(markers, std::size(markers));
        GLuint texture = 0;
        glGenTextures(1, &texture);
        setUnusualGameState(texture);
        GameState before = readGameState();

        window->compose(screen, rotation);
        std::vector<irr::u8> rgba;
        irr::s32 width = 0, height = 0;
        ASSERT_TRUE(window->readComposed(rgba, width, height));
        EXPECT_EQ(readGameState(), before) << "presenting changed the game's GL state";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        ASSERT_EQ(width, picture.width * scale);
        ASSERT_EQ(height, picture.height * scale);
        // The same picture the screenshot shows, scaled up.
        std::vector<irr::u8> landscape = platform::readLandscape(screen, rotation);
        for (irr::s32 y = 0; y < height; ++y)
            for (irr::s32 x = 0; x < width; ++x)
            {
                std::size_t window = (static_cast<std::size_t>(y) * width + x) * 4;
                std::size_t shot =
                    (static_cast<std::size_t>(y / scale) * picture.width + x / scale) * 4;
                for (int channel = 0; channel < 3; ++channel)
                    ASSERT_EQ(rgba[window + channel], landscape[shot + channel])
                        << "window pixel " << x << ", " << y;
            }
        window->swap();
        glDeleteTextures(1, &texture);
        screen.destroy();
    }

    static VirtualDisplay* display_;
};

VirtualDisplay* WindowPresent::display_ = nullptr;

} // namespace

TEST_F(WindowPresent, ShowsTheScreenTurnedAndScaledAtRotationNinety)
{
    checkPresent(2, ScreenRotation::Rotation90);
}

TEST_F(WindowPresent, ShowsTheScreenTurnedTheOtherWayAtScaleOne)
{
    checkPresent(1, ScreenRotation::Rotation270);
}

TEST_F(WindowPresent, APortraitScreenShowsUnturnedInAPortraitWindow)
{
    // 320 x 480 at scale 2 would be 960 high on the 800-pixel display.
    checkPresent(2, ScreenRotation::Portrait, 1);
}

TEST_F(WindowPresent, TurningBackToLandscapeRestoresTheLandscapeScale)
{
    std::string error;
    auto window = platform::WindowContext::open(2, error);
    ASSERT_NE(window, nullptr) << error;
    struct Step
    {
        ScreenRotation rotation;
        irr::s32 width, height;
    };
    const Step steps[] = {{ScreenRotation::Portrait, 320, 480},
                          {ScreenRotation::Rotation90, 960, 640},
                          {ScreenRotation::Portrait, 320, 480},
                          {ScreenRotation::Rotation270, 960, 640}};
    for (const Step& step : steps)
    {
        window->fitPicture(step.rotation);
        window->swap();
        irr::s32 width = 0, height = 0;
        window->windowSize(width, height);
        EXPECT_EQ(width, step.width) << static_cast<int>(step.rotation);
        EXPECT_EQ(height, step.height) << static_cast<int>(step.rotation);
    }
    EXPECT_EQ(window->scale(), 2);
}

TEST_F(WindowPresent, MarkerLandsWhereTheTableSays)
{
    std::string error;
    auto window = platform::WindowContext::open(2, error);
    ASSERT_NE(window, nullptr) << error;
    platform::ScreenFramebuffer screen;
    ASSERT_TRUE(screen.create());
    const testsupport::Marker marker = {10, 20, {0, 255, 0, 255}};
    testsupport::paintMarkers(&marker, 1);
    window->compose(screen, ScreenRotation::Rotation90);
    std::vector<irr::u8> rgba;
    irr::s32 width = 0, height = 0;
    ASSERT_TRUE(window->readComposed(rgba, width, height));
    // Framebuffer pixel (10, 20) is landscape pixel (459, 309): window block
    // (918..919, 618..619) at scale 2.
    for (irr::s32 y = 617; y <= 620; ++y)
        for (irr::s32 x = 917; x <= 920; ++x)
        {
            bool inside = x >= 918 && x <= 919 && y >= 618 && y <= 619;
            EXPECT_EQ(rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 1], inside ? 255 : 0)
                << x << ", " << y;
        }
    screen.destroy();
}

namespace
{

// A window showing the markers, and the input that maps its clicks.
struct MarkedWindow
{
    bool open(irr::s32 scale)
    {
        window = platform::WindowContext::open(scale, error);
        if (!window || !screen.create())
            return false;
        testsupport::paintMarkers(markers, std::size(markers));
        input = std::make_unique<platform::SdlInput>(thumbs, window->scale());
        return true;
    }

    ~MarkedWindow()
    {
        if (window)
            screen.destroy();
    }

    std::string error;
    std::unique_ptr<platform::WindowContext> window;
    platform::ScreenFramebuffer screen;
    platform::ManualClock clock;
    platform::Accelerometer accelerometer{clock};
    platform::DesktopThumbs thumbs{accelerometer};
    std::unique_ptr<platform::SdlInput> input;
};

// The desktop's user resizing the window, as a window manager would do it.
void resizeFromOutside(const platform::WindowContext& window, int width, int height)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(SDL_GetWindowFromID(window.windowId()), &info))
        << SDL_GetError();
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    XResizeWindow(info.info.x11.display, info.info.x11.window, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    XFlush(info.info.x11.display);
}

// Pumps SDL's events (and swaps, which lets the GL surface take a new size)
// until the touches' letterbox is `area`, a few seconds at most.
bool pumpUntil(MarkedWindow& marked, const platform::PictureArea& area)
{
    platform::EventQueue queue;
    for (int wait = 0; wait < 300; ++wait)
    {
        marked.input->pump(queue, 0);
        if (marked.input->pictureArea() == area)
            return true;
        marked.window->swap();
        SDL_Delay(10);
    }
    return false;
}

// A click at a window point, through SDL's queue: the touch it makes.
void expectClickReaches(MarkedWindow& marked, int x, int y, platform::ViewPoint view)
{
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.windowID = marked.window->windowId();
    click.button.button = SDL_BUTTON_LEFT;
    click.button.clicks = 1;
    click.button.x = x;
    click.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&click), 1);
    platform::EventQueue queue;
    marked.input->pump(queue, 0);
    platform::Event event;
    bool touched = false;
    while (queue.pop(event))
        if (event.type == platform::EventType::Touch)
        {
            touched = true;
            EXPECT_EQ(event.touch.x, view.x);
            EXPECT_EQ(event.touch.y, view.y);
        }
    EXPECT_TRUE(touched);
}

// The composed window: the screen at the letterbox, black outside it.
void expectPicture(MarkedWindow& marked, const platform::PictureArea& area, irr::s32 windowWidth,
                   irr::s32 windowHeight)
{
    marked.window->compose(marked.screen, ScreenRotation::Rotation90);
    std::vector<irr::u8> rgba;
    irr::s32 width = 0, height = 0;
    ASSERT_TRUE(marked.window->readComposed(rgba, width, height));
    ASSERT_EQ(width, windowWidth);
    ASSERT_EQ(height, windowHeight);
    std::vector<irr::u8> landscape =
        platform::readLandscape(marked.screen, ScreenRotation::Rotation90);
    const irr::u8 black[3] = {0, 0, 0};
    for (irr::s32 y = 0; y < height; ++y)
        for (irr::s32 x = 0; x < width; ++x)
        {
            const irr::s32 px = (x - area.x) / area.scale, py = (y - area.y) / area.scale;
            const bool inside = x >= area.x && y >= area.y && px < 480 && py < 320;
            const irr::u8* expected =
                inside ? &landscape[(static_cast<std::size_t>(py) * 480 + px) * 4] : black;
            const irr::u8* pixel = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            for (int channel = 0; channel < 3; ++channel)
                ASSERT_EQ(pixel[channel], expected[channel]) << "window pixel " << x << ", " << y;
        }
}

} // namespace

// On the 1280 x 800 display the picture fills 960 x 640 from (160, 80); the
// rest is black, and a click at the centre reaches the view's centre.
TEST_F(WindowPresent, FullscreenLetterboxesThePictureAndItsTouches)
{
    MiniWindowManager manager(display_->name());
    ASSERT_TRUE(manager.running());
    MarkedWindow marked;
    ASSERT_TRUE(marked.open(1)) << marked.error;
    ASSERT_TRUE(marked.window->toggleFullscreen());
    EXPECT_TRUE(marked.window->fullscreen());
    // The window system answers with a size event.
    EXPECT_TRUE(pumpUntil(marked, {160, 80, 2}));
    expectClickReaches(marked, 640, 400, {160, 240});
    // The window's GL surface takes its new size at the swap after the change.
    marked.window->present(marked.screen, ScreenRotation::Rotation90);
    expectPicture(marked, {160, 80, 2}, 1280, 800);
    marked.window->swap();
    ASSERT_TRUE(marked.window->toggleFullscreen());
    EXPECT_FALSE(marked.window->fullscreen());
}

// A window the desktop's user made 700 x 500, fullscreen and back: the window
// has its size again, and the picture and the touches their scale and place
// in it, from what SDL tells after the change, with a window manager or
// without one (where nothing answers SDL's fullscreen requests).
TEST_F(WindowPresent, LeavingFullscreenRestoresAResizedWindowsPictureAndTouches)
{
    for (const bool managed : {false, true})
    {
        SCOPED_TRACE(managed ? "with a window manager" : "without a window manager");
        std::unique_ptr<MiniWindowManager> manager;
        if (managed)
        {
            // A loaded machine's server may turn the manager's first
            // connection away for a moment.
            for (int tries = 0; tries < 20 && !(manager && manager->running()); ++tries)
            {
                if (tries > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                manager = std::make_unique<MiniWindowManager>(display_->name());
            }
            ASSERT_TRUE(manager->running());
        }
        MarkedWindow marked;
        ASSERT_TRUE(marked.open(2)) << marked.error;
        // 700 x 500 holds the picture at scale 1 only, centred.
        const platform::PictureArea resized{110, 90, 1};
        resizeFromOutside(*marked.window, 700, 500);
        ASSERT_TRUE(pumpUntil(marked, resized));

        ASSERT_TRUE(marked.window->toggleFullscreen());
        if (managed)
        {
            EXPECT_TRUE(pumpUntil(marked, {160, 80, 2}));
        }
        marked.window->swap();
        ASSERT_TRUE(marked.window->toggleFullscreen());
        EXPECT_FALSE(marked.window->fullscreen());
        ASSERT_TRUE(pumpUntil(marked, resized)) << "the touches kept the desktop's letterbox";
        irr::s32 width = 0, height = 0;
        marked.window->windowSize(width, height);
        EXPECT_EQ(width, 700);
        EXPECT_EQ(height, 500);
        marked.window->swap();
        expectPicture(marked, resized, 700, 500);
        expectClickReaches(marked, 110 + 240, 90 + 160, {160, 240});
    }
}

// The 1280 x 800 display fits scale 2 (960 x 640), not 3 (1440 x 960).
TEST_F(WindowPresent, AScaleThatDoesNotFitTheDisplayIsLowered)
{
    static std::vector<std::string> lines;
    lines.clear();
    platform::setLogSink([](const char* line) { lines.emplace_back(line); });
    std::string error;
    auto lowered = platform::WindowContext::open(3, error);
    platform::setLogSink(nullptr);
    ASSERT_NE(lowered, nullptr) << error;
    EXPECT_EQ(lowered->scale(), 2);
    irr::s32 width = 0, height = 0;
    lowered->windowSize(width, height);
    EXPECT_EQ(width, 960);
    EXPECT_EQ(height, 640);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("scale 3 does not fit the display's 1280 x 800, using 2"),
              std::string::npos)
        << lines[0];
}

TEST_F(WindowPresent, TheDefaultScaleIsTheLargestThatFitsTheDisplay)
{
    std::string error;
    auto automatic = platform::WindowContext::open(0, error);
    ASSERT_NE(automatic, nullptr) << error;
    EXPECT_EQ(automatic->scale(), 2);
}

TEST_F(WindowPresent, TextInputIsOnExactlyWhileTheKeyboardHasAFirstResponder)
{
    platform::PlatformOptions options;
    options.scale = 1;
    options.fixedFrameTime = 1.0 / 60.0;
    platform::Platform phone;
    ASSERT_TRUE(phone.open(options));
    ASSERT_TRUE(phone.hasWindow());
    phone.gatherInput();
    EXPECT_FALSE(SDL_IsTextInputActive()) << "no input method window over the game";
    TypingRecorder field;
    {
        KeyboardTaken taken(&field);
        phone.gatherInput();
        EXPECT_TRUE(SDL_IsTextInputActive());
    }
    phone.gatherInput();
    EXPECT_FALSE(SDL_IsTextInputActive());
}
