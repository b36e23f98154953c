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
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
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

    // As the platform presents: the touches follow the picture shown.
    void present()
    {
        window->present(screen, ScreenRotation::Rotation90);
        input->showPicture(window->shownPicture());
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

// A window manager on the display. A loaded machine's server may turn the
// manager's first connection away for a moment.
std::unique_ptr<MiniWindowManager> startManager(const std::string& display)
{
    std::unique_ptr<MiniWindowManager> manager;
    for (int tries = 0; tries < 20 && !(manager && manager->running()); ++tries)
    {
        if (tries > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        manager = std::make_unique<MiniWindowManager>(display);
    }
    return manager;
}

// The platform in a window of the scale, its clock a fixed step a frame.
void openInAWindow(platform::Platform& phone, irr::s32 scale)
{
    platform::PlatformOptions options;
    options.scale = scale;
    options.fixedFrameTime = 1.0 / 60.0;
    ASSERT_TRUE(phone.open(options));
    ASSERT_TRUE(phone.hasWindow());
}

// The window's X11 connection and window.
struct X11Window
{
    Display* display = nullptr;
    Window window = 0;
};

X11Window x11Window(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    return {info.info.x11.display, info.info.x11.window};
}

// The desktop's user resizing the window, as a window manager would do it.
void resizeFromOutside(SDL_Window* window, int width, int height)
{
    const X11Window x11 = x11Window(window);
    ASSERT_NE(x11.display, nullptr) << SDL_GetError();
    XResizeWindow(x11.display, x11.window, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    XSync(x11.display, False);
}

void resizeFromOutside(const platform::WindowContext& window, int width, int height)
{
    resizeFromOutside(SDL_GetWindowFromID(window.windowId()), width, height);
}

// Pumps SDL's events and presents (the GL surface takes a new size at a
// swap) until the touches' letterbox is `area`. The window manager and the
// X server answer late on a loaded machine: only a hung one meets the end.
bool pumpUntil(MarkedWindow& marked, const platform::PictureArea& area)
{
    platform::EventQueue queue;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline)
    {
        marked.input->pump(queue, 0);
        marked.present();
        if (marked.input->shownPicture().area == area)
            return true;
        SDL_Delay(10);
    }
    return false;
}

// What the window system, SDL and the touches each say of the window, for
// a failure's message.
std::string windowStory(MarkedWindow& marked)
{
    SDL_Window* sdl = SDL_GetWindowFromID(marked.window->windowId());
    const X11Window x11 = x11Window(sdl);
    std::string story;
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (x11.display != nullptr &&
        XGetGeometry(x11.display, x11.window, &root, &x, &y, &width, &height, &border, &depth))
        story += "X: " + std::to_string(width) + "x" + std::to_string(height) + " at " +
                 std::to_string(x) + "," + std::to_string(y) + "; ";
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    story += "SDL: " + std::to_string(w) + "x" + std::to_string(h);
    story += marked.window->fullscreen() ? " fullscreen; " : "; ";
    const platform::PictureArea area = marked.input->shownPicture().area;
    story += "touches: " + std::to_string(area.x) + "," + std::to_string(area.y) + " scale " +
             std::to_string(area.scale);
    return story;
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

// The first window pixel (RGBA, top row first) that is not the screen's
// picture of the rotation at `area` with black around it; empty when none.
std::string pictureMismatch(const std::vector<irr::u8>& rgba, irr::s32 width, irr::s32 height,
                            const std::vector<irr::u8>& picture, ScreenRotation rotation,
                            const platform::PictureArea& area)
{
    const platform::PictureSize size = platform::pictureSize(rotation);
    const irr::u8 black[3] = {0, 0, 0};
    for (irr::s32 y = 0; y < height; ++y)
        for (irr::s32 x = 0; x < width; ++x)
        {
            const irr::s32 px = (x - area.x) / area.scale, py = (y - area.y) / area.scale;
            const bool inside = x >= area.x && y >= area.y && px < size.width && py < size.height;
            const irr::u8* expected =
                inside ? &picture[(static_cast<std::size_t>(py) * size.width + px) * 4] : black;
            const irr::u8* pixel = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            for (int channel = 0; channel < 3; ++channel)
                if (pixel[channel] != expected[channel])
                    return "window pixel " + std::to_string(x) + ", " + std::to_string(y);
        }
    return {};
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
    EXPECT_EQ(pictureMismatch(rgba, width, height,
                              platform::readLandscape(marked.screen, ScreenRotation::Rotation90),
                              ScreenRotation::Rotation90, area),
              "");
}

} // namespace

// On the 1280 x 800 display the picture fills 960 x 640 from (160, 80); the
// rest is black, and a click at the centre reaches the view's centre.
TEST_F(WindowPresent, FullscreenLetterboxesThePictureAndItsTouches)
{
    std::unique_ptr<MiniWindowManager> manager = startManager(display_->name());
    ASSERT_TRUE(manager->running());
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
            manager = startManager(display_->name());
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
        ASSERT_TRUE(pumpUntil(marked, resized))
            << "the touches kept the desktop's letterbox: " << windowStory(marked);
        irr::s32 width = 0, height = 0;
        marked.window->windowSize(width, height);
        EXPECT_EQ(width, 700);
        EXPECT_EQ(height, 500);
        marked.window->swap();
        expectPicture(marked, resized, 700, 500);
        expectClickReaches(marked, 110 + 240, 90 + 160, {160, 240});
    }
}

namespace
{

int s_x11Errors = 0;

int countX11Error(Display*, XErrorEvent*)
{
    ++s_x11Errors;
    return 0;
}

irr::u8 channel(unsigned long pixel, unsigned long mask)
{
    return mask == 0 ? 0 : static_cast<irr::u8>((pixel & mask) >> std::countr_zero(mask));
}

// The window as the X server shows it, RGBA with the top row first; false
// when the server gives no picture of it.
bool readWindow(SDL_Window* window, std::vector<irr::u8>& rgba, irr::s32& width, irr::s32& height)
{
    const X11Window x11 = x11Window(window);
    if (x11.display == nullptr)
        return false;
    XSync(x11.display, False);
    // A window reaching off the screen has no picture to give: an error,
    // which Xlib's own handler would end the test with.
    s_x11Errors = 0;
    XErrorHandler previous = XSetErrorHandler(countX11Error);
    XWindowAttributes attributes{};
    XImage* image = nullptr;
    if (XGetWindowAttributes(x11.display, x11.window, &attributes))
        image = XGetImage(x11.display, x11.window, 0, 0, static_cast<unsigned>(attributes.width),
                          static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    XSync(x11.display, False);
    XSetErrorHandler(previous);
    if (image == nullptr || s_x11Errors > 0)
    {
        if (image != nullptr)
            XDestroyImage(image);
        return false;
    }
    width = attributes.width;
    height = attributes.height;
    rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 255);
    for (irr::s32 y = 0; y < height; ++y)
        for (irr::s32 x = 0; x < width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            irr::u8* out = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            out[0] = channel(pixel, image->red_mask);
            out[1] = channel(pixel, image->green_mask);
            out[2] = channel(pixel, image->blue_mask);
        }
    XDestroyImage(image);
    return true;
}

// The platform's window and what it last showed.
struct ShownWindow
{
    SDL_Window* window = nullptr;
    std::vector<irr::u8> rgba;
    irr::s32 width = 0, height = 0;
};

// The platform in a window of scale 2, and that window.
void openShownWindow(platform::Platform& phone, ShownWindow& shown)
{
    ASSERT_NO_FATAL_FAILURE(openInAWindow(phone, 2));
    shown.window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(shown.window, nullptr);
}

void drainEvents(platform::Platform& phone)
{
    for (platform::Event event; phone.pollEvent(event);)
    {
    }
}

// Presents the markers, the platform's frame after frame, until the window
// as the X server shows it is `width` x `height` with the picture of the
// rotation at `area` and black around it (a few seconds at most). Empty
// when it does, else what the window last showed instead.
std::string presentUntil(platform::Platform& phone, ShownWindow& shown, ScreenRotation rotation,
                         irr::s32 width, irr::s32 height, const platform::PictureArea& area)
{
    std::string last = "no picture of the window";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline)
    {
        phone.gatherInput();
        drainEvents(phone);
        phone.makeCurrent();
        phone.screen().bind();
        testsupport::paintMarkers(markers, std::size(markers));
        phone.present();
        if (!readWindow(shown.window, shown.rgba, shown.width, shown.height))
            continue;
        if (shown.width != width || shown.height != height)
        {
            last =
                "a window of " + std::to_string(shown.width) + " x " + std::to_string(shown.height);
            continue;
        }
        last = pictureMismatch(shown.rgba, shown.width, shown.height,
                               platform::readLandscape(phone.screen(), rotation), rotation, area);
        if (last.empty())
            return last;
        SDL_Delay(10);
    }
    return last;
}

void pushToWindow(SDL_Window* window, SDL_Event event)
{
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
        event.key.windowID = SDL_GetWindowID(window);
    else
        event.button.windowID = SDL_GetWindowID(window);
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void pressF11(platform::Platform& phone, SDL_Window* window)
{
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.keysym.sym = SDLK_F11;
    press.key.keysym.scancode = SDL_SCANCODE_F11;
    pushToWindow(window, press);
    press.type = SDL_KEYUP;
    pushToWindow(window, press);
    phone.gatherInput();
    drainEvents(phone);
}

// A press and release at a window point.
using Click = void (*)(SDL_Window* window, int x, int y);

// Through SDL's own queue.
void pushClick(SDL_Window* window, int x, int y)
{
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.clicks = 1;
    click.button.x = x;
    click.button.y = y;
    pushToWindow(window, click);
    click.type = SDL_MOUSEBUTTONUP;
    pushToWindow(window, click);
}

// Through the X server, the pointer moved there and its button pressed, as
// the desktop's user does.
void serverClick(SDL_Window* window, int x, int y)
{
    const X11Window x11 = x11Window(window);
    ASSERT_NE(x11.display, nullptr);
    const std::string command = "xdotool mousemove --window " + std::to_string(x11.window) + " " +
                                std::to_string(x) + " " + std::to_string(y) + " click 1";
    ASSERT_EQ(testsupport::runCommand(command), 0) << command;
}

// Each marker found where the window shows it, clicked at the middle of its
// block: the touch lands on the marker's own view pixel.
void expectClicksLandOnTheMarkers(platform::Platform& phone, const ShownWindow& shown,
                                  irr::s32 scale, Click clickAt = pushClick)
{
    for (const testsupport::Marker& marker : markers)
    {
        SCOPED_TRACE("the marker at framebuffer pixel " + std::to_string(marker.x) + ", " +
                     std::to_string(marker.y));
        irr::s32 found = -1;
        for (std::size_t at = 0; at < shown.rgba.size() && found < 0; at += 4)
            if (std::equal(marker.rgba, marker.rgba + 3, &shown.rgba[at]))
                found = static_cast<irr::s32>(at / 4);
        ASSERT_GE(found, 0) << "the window does not show it";
        const int x = found % shown.width + scale / 2;
        const int y = found / shown.width + scale / 2;
        ASSERT_NO_FATAL_FAILURE(clickAt(shown.window, x, y));
        // The view pixel of a framebuffer pixel: GL's rows count from the bottom.
        const irr::f32 left = static_cast<irr::f32>(marker.x);
        const irr::f32 top = static_cast<irr::f32>(platform::ViewHeight - 1 - marker.y);
        int touches = 0;
        // The server's events come when they come; SDL's own are there at once.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (touches < 2 && std::chrono::steady_clock::now() < deadline)
        {
            phone.gatherInput();
            for (platform::Event event; phone.pollEvent(event);)
            {
                if (event.type != platform::EventType::Touch)
                    continue;
                ++touches;
                // A window point is a pixel's corner: at scale 1 it may turn to
                // the view pixel's far edge.
                EXPECT_TRUE(event.touch.x >= left && event.touch.x <= left + 1 &&
                            event.touch.y >= top && event.touch.y <= top + 1)
                    << "a click at window point " << x << ", " << y << " touched view point "
                    << event.touch.x << ", " << event.touch.y;
            }
            if (touches < 2)
                SDL_Delay(5);
        }
        EXPECT_EQ(touches, 2) << "the click's press and release";
    }
}

} // namespace

// A window the desktop's user made 800 x 500, then fullscreen (F11): it
// fills the display, with a window manager or without one (where nothing
// answers SDL's request, and where a manager that has gone left its word on
// the root). The picture is laid out for the size the window has, the
// landscape one and the promotion pages' portrait one, and a click on a
// marker where the window shows it touches that marker. Without a manager
// the window once kept 800 x 500, the picture at scale 1 on black.
TEST_F(WindowPresent, ThePictureAndItsClicksFollowTheSizeTheWindowHas)
{
    struct Case
    {
        const char* desktop;
        bool managed;
    };
    const Case cases[] = {
        {"without a window manager", false},
        {"with a window manager", true},
        {"after the window manager has gone", false},
    };
    const irr::s32 width = 1280, height = 800; // the fullscreen window's
    const platform::PictureArea landscape{160, 80, 2}, portrait{480, 160, 1};
    const platform::PictureArea resized{160, 90, 1};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.desktop);
        std::unique_ptr<MiniWindowManager> manager;
        if (c.managed)
        {
            manager = startManager(display_->name());
            ASSERT_TRUE(manager->running());
        }
        platform::Platform phone;
        ShownWindow shown;
        ASSERT_NO_FATAL_FAILURE(openShownWindow(phone, shown));

        resizeFromOutside(shown.window, 800, 500);
        ASSERT_EQ(presentUntil(phone, shown, ScreenRotation::Rotation90, 800, 500, resized), "");
        expectClicksLandOnTheMarkers(phone, shown, resized.scale);

        pressF11(phone, shown.window);
        ASSERT_NE(SDL_GetWindowFlags(shown.window) & SDL_WINDOW_FULLSCREEN, 0u);
        EXPECT_EQ(presentUntil(phone, shown, ScreenRotation::Rotation90, width, height, landscape),
                  "");
        expectClicksLandOnTheMarkers(phone, shown, landscape.scale);

        phone.setRotation(ScreenRotation::Portrait);
        EXPECT_EQ(presentUntil(phone, shown, ScreenRotation::Portrait, width, height, portrait),
                  "");
        expectClicksLandOnTheMarkers(phone, shown, portrait.scale);
        phone.setRotation(ScreenRotation::Rotation90);

        pressF11(phone, shown.window);
        EXPECT_EQ(SDL_GetWindowFlags(shown.window) & SDL_WINDOW_FULLSCREEN, 0u);
        EXPECT_EQ(presentUntil(phone, shown, ScreenRotation::Rotation90, 800, 500, resized), "");
        expectClicksLandOnTheMarkers(phone, shown, resized.scale);
    }
}

// The desktop's user resizes the window through its manager, larger, smaller,
// and smaller than the picture at scale 1, which the window does not go
// below: the picture is laid out for each size the window takes, as the X
// server shows it, and a click through the server on each marker touches
// that marker. The window was once made at a fixed size that no manager
// would change.
TEST_F(WindowPresent, TheDesktopResizesTheWindowAndClicksLandOnWhatItShows)
{
    if (!testsupport::haveProgram("xdotool"))
        GTEST_SKIP() << "no xdotool";
    std::unique_ptr<MiniWindowManager> manager = startManager(display_->name());
    ASSERT_TRUE(manager->running());
    platform::Platform phone;
    ShownWindow shown;
    ASSERT_NO_FATAL_FAILURE(openShownWindow(phone, shown));
    struct Case
    {
        int askedWidth, askedHeight;
        irr::s32 width, height;
        platform::PictureArea area;
    };
    const Case cases[] = {
        {1100, 720, 1100, 720, {70, 40, 2}},
        {600, 400, 600, 400, {60, 40, 1}},
        {300, 200, 480, 320, {0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("asked for " + std::to_string(c.askedWidth) + " x " +
                     std::to_string(c.askedHeight));
        resizeFromOutside(shown.window, c.askedWidth, c.askedHeight);
        ASSERT_EQ(presentUntil(phone, shown, ScreenRotation::Rotation90, c.width, c.height, c.area),
                  "");
        expectClicksLandOnTheMarkers(phone, shown, c.area.scale, serverClick);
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
    platform::Platform phone;
    ASSERT_NO_FATAL_FAILURE(openInAWindow(phone, 1));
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
