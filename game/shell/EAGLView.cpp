#include "EAGLView.h"

#include "base/Json.h"

#include "Game.h"
#include "GameAlert.h"
#include "GameIndicator.h"
#include "TennisVersion.h"
#include "base/FrameDrawing.h"
#include "base/GameClock.h"
#include "base/PlatformServices.h"
#include "base/PlatformState.h"
#include "base/ShellGlobals.h"
#include "base/SocialLink.h"
#include "base/State.h"
#include "base/TouchInput.h"
#include "promo/ZEL.h"
#include "promo/ZELScreenKit.h"
#include "ui/ASprite.h"
#include "ui/ASpriteFontManager.h"
#include "ui/ASpriteManager.h"
#include "ui/DesktopControls.h"
#include "ui/DrawnTexts.h"
#include "ui/VisualKeyboard.h"

#include "platform/Clock.h"
#include "platform/DesktopThumbs.h"
#include "platform/FrameTick.h"
#include "platform/FramebufferFunctions.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/toolkit/Alert.h"
#include "platform/toolkit/GLState.h"
#include "platform/toolkit/GLView.h"
#include "platform/toolkit/TextRecord.h"
#include "platform/toolkit/Window.h"

#include "ITimer.h"
#include "IVideoDriver.h"
#include "IrrlichtDevice.h"
#include "os.h"

#include <GLES/gl.h>

#include <cmath>
#include <cstring>

EAGLView* g_view = nullptr;
bool AppPaused = false;
ZEL* m_zel = nullptr;
bool sLAST_ZEL_PAINT_RET = false;
int ZELDelayFrame = 0;

static constexpr double kActiveInterval = 1.0 / 60.0;
static constexpr const char* kDeviceModel = "Linux";
static constexpr int kPromotionCloseDelay = 20;
static constexpr irr::s32 kPortraitStatusBar = 1;

namespace
{

// The engine timer, read on every call: the device hands out its timer.
class DeviceTimerClock final : public GameClock
{
public:
    irr::u32 getRealTime() const override { return timer() ? timer()->getRealTime() : 0; }
    irr::u32 getTime() const override { return timer() ? timer()->getTime() : 0; }

private:
    static irr::ITimer* timer() { return global_device ? global_device->getTimer() : nullptr; }
};

// Both clocks at the platform's frame time.
class PlatformFrameClock final : public GameClock
{
public:
    explicit PlatformFrameClock(const platform::Platform& phone) : m_phone(phone) {}

    irr::u32 getRealTime() const override { return milliseconds(); }
    irr::u32 getTime() const override { return milliseconds(); }

private:
    irr::u32 milliseconds() const
    {
        const double time = m_phone.time() * 1000.0;
        return time > 0.0 ? static_cast<irr::u32>(std::llround(time)) : 0u;
    }

    const platform::Platform& m_phone;
};

// GL state the promotion module needs switched off, kept so that the video
// driver's record of GL state holds again once the module has closed.
struct SavedGLState
{
    GLboolean lighting = GL_FALSE;
    GLboolean depthTest = GL_FALSE;
    GLboolean cullFace = GL_FALSE;
    GLboolean alphaTest = GL_FALSE;
    GLboolean blend = GL_FALSE;
    GLboolean depthMask = GL_TRUE;
    bool saved = false;
};

SavedGLState s_glBeforePromotion;

// The toolkit's window that holds the module's pages, and the GL view the
// covers are drawn in: they live as long as the module.
std::shared_ptr<toolkit::Window> s_promotionWindow;
std::shared_ptr<toolkit::GLView> s_promotionGLView;

} // namespace

static void setCapability(GLenum capability, GLboolean enabled)
{
    if (enabled)
        glEnable(capability);
    else
        glDisable(capability);
}

// A module's own GL changes would otherwise leave the driver believing in
// state that GL no longer has, and its next draws would come out wrong.
static void saveAndResetGLForPromotion()
{
    SavedGLState& state = s_glBeforePromotion;
    state.lighting = glIsEnabled(GL_LIGHTING);
    state.depthTest = glIsEnabled(GL_DEPTH_TEST);
    state.cullFace = glIsEnabled(GL_CULL_FACE);
    state.alphaTest = glIsEnabled(GL_ALPHA_TEST);
    state.blend = glIsEnabled(GL_BLEND);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &state.depthMask);
    state.saved = true;
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
}

static void restoreGLAfterPromotion()
{
    SavedGLState& state = s_glBeforePromotion;
    if (!state.saved)
        return;
    setCapability(GL_LIGHTING, state.lighting);
    setCapability(GL_DEPTH_TEST, state.depthTest);
    setCapability(GL_CULL_FACE, state.cullFace);
    setCapability(GL_ALPHA_TEST, state.alphaTest);
    setCapability(GL_BLEND, state.blend);
    glDepthMask(state.depthMask);
    state.saved = false;
}

// ---------------------------------------------------------------- launch

float screenRotationForModel(const char* model)
{
    return model != nullptr && std::strcmp(model, "iPhone") == 0 ? 270.0f : 90.0f;
}

irr::SIrrlichtCreationParameters launchParameters(float screenRotation)
{
    const bool portrait = screenRotation == 90.0f || screenRotation == 270.0f;
    irr::SIrrlichtCreationParameters parameters;
    parameters.DriverType = irr::video::EDT_OGLES1;
    parameters.WindowWidth = portrait ? 320 : 480;
    parameters.WindowHeight = portrait ? 480 : 320;
    parameters.Bits = 16;
    parameters.ZBufferBits = 16;
    parameters.Fullscreen = false;
    parameters.Stencilbuffer = false;
    parameters.Vsync = false;
    parameters.AntiAlias = false;
    parameters.EventReceiver = nullptr;
    parameters.WindowId = nullptr;
    parameters.Reserved1 = -1;
    parameters.Reserved2 = -1;
    parameters.SDK_version_do_not_use = "1.4.2";
    return parameters;
}

// The one place the engine device is made.
static irr::IrrlichtDevice* createEngineDevice(float screenRotation)
{
    return irr::createDeviceEx(launchParameters(screenRotation));
}

EAGLView::EAGLView(platform::Platform& phone, bool clockFromPlatform)
    : m_phone(phone), animationInterval(kActiveInterval), m_clockFromPlatform(clockFromPlatform)
{
    initTouchIndex();
}

// The process ends after this: the screens still held and the device are
// released while the GL context they used still exists.
EAGLView::~EAGLView()
{
    stopAnimation();
    if (g_view == this)
        g_view = nullptr;
    if (m_ownsDevice)
    {
        m_phone.makeCurrent();
        if (g_pGame != nullptr)
        {
            g_pGame->m_renderables.clear();
            g_pGame->m_fsm.destroy();
        }
        // Sprites give their textures back to the driver, and the 2D pass
        // lets go of it, while the device is still there.
        ASpriteFontManager::getInstance().UnloadAll();
        ASpriteManager::getInstance().UnloadAll();
        ASprite::initStatic(nullptr);
        Json::setDefaultFileSystem(nullptr);
        global_device->drop();
        global_device = nullptr;
        oglDrv = nullptr;
    }
    if (m_clock != nullptr)
        setGameClock(nullptr);
}

bool EAGLView::initWithCoder()
{
    g_view = this;
    if (!m_phone.makeCurrent())
    {
        platform::logLine("The view cannot make its GL context current");
        g_view = nullptr;
        return false;
    }
    animationInterval = kActiveInterval;
    SCREEN_ROT = screenRotationForModel(kDeviceModel);
    setGameVersion(TENNIS_VERSION);
    createFramebuffer();

    global_device = createEngineDevice(SCREEN_ROT);
    if (global_device == nullptr)
    {
        platform::logLine("The engine device cannot be created");
        g_view = nullptr;
        return false;
    }
    m_ownsDevice = true;
    oglDrv = global_device->getVideoDriver();
    if (m_clockFromPlatform)
        m_clock = std::make_unique<PlatformFrameClock>(m_phone);
    else
        m_clock = std::make_unique<DeviceTimerClock>();
    setGameClock(m_clock.get());

    g_pGame = &Game::getInstance();
    m_startupComplete = g_pGame->initialize();
    if (!m_startupComplete)
        irr::os::Printer::log("The game started with parts missing", irr::ELL_ERROR);
    showStatusBar(false);
    return true;
}

bool EAGLView::createFramebuffer()
{
    platform::ScreenFramebuffer& screen = m_phone.screen();
    const platform::FramebufferFunctions& functions = platform::framebufferFunctions();
    GLenum status = 0;
    if (screen.valid() && functions.checkFramebufferStatus != nullptr)
    {
        screen.bind();
        status = functions.checkFramebufferStatus(GL_FRAMEBUFFER_OES);
    }
    if (status != GL_FRAMEBUFFER_COMPLETE_OES)
    {
        platform::logLine("failed to make complete framebuffer object %x", status);
        return false;
    }
    clearScreen();
    return true;
}

// ---------------------------------------------------------------- timer

void EAGLView::startAnimation()
{
    m_animating = true;
    m_phone.frameTick().setInterval(animationInterval);
}

void EAGLView::stopAnimation()
{
    m_animating = false;
}

void EAGLView::setAnimationInterval(double seconds)
{
    animationInterval = seconds;
    if (m_animating)
    {
        stopAnimation();
        startAnimation();
    }
}

void EAGLView::followScreenRotation()
{
    // The module's pages are drawn for the portrait view: while it exists the
    // view is shown unrotated.
    const platform::ScreenRotation rotation = m_zel != nullptr
                                                  ? platform::ScreenRotation::Portrait
                                                  : platform::rotationFromDegrees(SCREEN_ROT);
    if (m_phone.rotation() != rotation)
        m_phone.setRotation(rotation);
}

// White, like the phone's view before the game draws; black behind the
// promotion module, whose loading and browsing screens are black. The depth
// write mask is put back so that the video driver's record of it stays true.
void EAGLView::clearScreen()
{
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glDepthMask(GL_TRUE);
    const GLfloat shade = m_zel != nullptr ? 0.0f : 1.0f;
    glClearColor(shade, shade, shade, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthMask(depthMask);
}

// What the keys tap on the screen shown. Escape quits only where that
// screen says so.
static platform::MenuKeys shownScreenKeys()
{
    platform::MenuKeys keys;
    if (State* shown = Game::getInstance().m_fsm.getCurrentState())
        shown->listDesktopKeys(keys);
    return keys;
}

// The promotion pages take every touch: Escape taps the back button of the
// page shown, which leaves the page or the module as a tap would. An alert
// over the game takes the keys that answer it.
static platform::MenuKeys overlayKeys()
{
    platform::MenuKeys keys;
    toolkit::Point back;
    if (m_zel == nullptr)
        gamealert::listKeys(keys);
    else if (s_promotionWindow != nullptr &&
             zel::screens::shownBackButton(*s_promotionWindow, back))
        keys.taps.push_back({platform::Key::Escape, {back.x, back.y}});
    return keys;
}

void EAGLView::drawView()
{
    pollSocialLink();
    if (!AppPaused)
        openPendingSocialLink();
    // The social link's failure went unseen: only the log said it.
    if (m_zel == nullptr)
        gamealert::follow();
    // Its wait too: the indicator was never drawn and the screen took
    // touches, so the player could leave it before the browser opened.
    gameindicator::follow();
    // Loading steps upload textures in the frame, drawn or not.
    m_phone.makeCurrent();
    const bool drawn = framesDrawn();
    if (drawn)
    {
        m_phone.screen().bind();
        followScreenRotation();
        // The module's picture leaves most of the screen unpainted and its
        // pages' views blend over it: a frame on the last one would keep old
        // titles and the covers' trails.
        clearScreen();
        drawntexts::record().beginFrame();
        toolkit::textrecord::record().beginFrame();
    }
    if (ZEL_Paint())
    {
        Game& game = Game::getInstance();
        if (global_device != nullptr && global_device->run() && global_device->isWindowActive())
            game.run();
    }
    if (drawn)
        gameindicator::draw(m_phone.time());
    if (drawn && m_zel == nullptr)
        gamealert::draw(m_phone.time());
    // The promotion module, or an alert, takes every touch while it shows;
    // a window without user interaction gives the game none.
    const bool gameTakesKeys =
        m_zel == nullptr && !gamealert::shown() && gameindicator::windowTakesInput();
    m_phone.setMatchControls(gameTakesKeys ? desktopMatchControls(VisualKeyboard::getInstance())
                                           : platform::MatchControls{});
    m_phone.setMenuKeys(gameTakesKeys ? shownScreenKeys() : overlayKeys());
    const State* shown = Game::getInstance().m_fsm.getCurrentState();
    m_phone.setShownScreen(shown != nullptr ? shown->shownName() : "");
    if (drawn)
        m_phone.present();
}

// ---------------------------------------------------------------- touches

bool EAGLView::setTouchIndex(irr::u32 touch)
{
    // A finger that began twice keeps its slot: a second one would never be released.
    if (getTouchIndex(touch) != -1)
        return true;
    // The desktop's key and gamepad fingers leave slot 0 to the mouse; a menu
    // key's tap takes it while the mouse is up, as menu buttons answer slot 0.
    const std::size_t first =
        platform::isThumbFinger(touch) && touch != platform::TapFinger ? 1 : 0;
    for (std::size_t index = first; index < touch_ptr_buf.size(); ++index)
    {
        if (touch_ptr_buf[index] == kEmptySlot)
        {
            touch_ptr_buf[index] = touch;
            return true;
        }
    }
    return false;
}

irr::s32 EAGLView::getTouchIndex(irr::u32 touch) const
{
    for (irr::s32 index = 0; index < MAX_TOUCH_NUM; ++index)
    {
        if (touch_ptr_buf[static_cast<std::size_t>(index)] == touch)
            return index;
    }
    return -1;
}

void EAGLView::releaseTouchIndex(irr::u32 touch)
{
    const irr::s32 index = getTouchIndex(touch);
    if (index != -1)
        touch_ptr_buf[static_cast<std::size_t>(index)] = kEmptySlot;
}

void EAGLView::initTouchIndex()
{
    touch_ptr_buf.fill(kEmptySlot);
}

void EAGLView::clearTouchIndex()
{
    touch_ptr_buf.fill(kEmptySlot);
}

// The platform's phases have no stationary one: their numbers differ.
static toolkit::TouchPhase toolkitPhase(platform::TouchPhase phase)
{
    switch (phase)
    {
    case platform::TouchPhase::Began:
        return toolkit::TouchPhase::Began;
    case platform::TouchPhase::Moved:
        return toolkit::TouchPhase::Moved;
    case platform::TouchPhase::Ended:
        return toolkit::TouchPhase::Ended;
    case platform::TouchPhase::Cancelled:
        break;
    }
    return toolkit::TouchPhase::Cancelled;
}

// The module's touches go to its pages first; one that lands on the GL view
// reaches the module's own handler there. Without the module, an alert over
// the game takes the touches that begin while it shows.
bool EAGLView::handOverToOverlay(const platform::TouchEvent& touch)
{
    if (m_zel == nullptr)
        return gamealert::touch(toolkitPhase(touch.phase), touch.x, touch.y, touch.tapCount);
    if (s_promotionWindow != nullptr)
        s_promotionWindow->touch(toolkitPhase(touch.phase), touch.x, touch.y, touch.tapCount);
    return true;
}

void EAGLView::postTouch(const platform::TouchEvent& touch, ETouchPhase phase, irr::s32 slot)
{
    if (global_device == nullptr)
        return;
    const UserEventData data =
        makeUserEventData(touch.x, touch.y, touch.previousX, touch.previousY, slot, SCREEN_ROT);
    global_device->postEventFromUser(makeTouchEvent(phase, data));
}

// A touch under way when the window stops taking touches runs its course,
// as the window's own views take it; none begins until it takes them again.
void EAGLView::touchesBegan(const platform::TouchEvent& touch)
{
    if (handOverToOverlay(touch) || !gameindicator::windowTakesInput() ||
        !setTouchIndex(touch.finger))
        return;
    postTouch(touch, TOUCH_BEGAN, getTouchIndex(touch.finger));
}

void EAGLView::touchesMoved(const platform::TouchEvent& touch)
{
    if (handOverToOverlay(touch))
        return;
    const irr::s32 slot = getTouchIndex(touch.finger);
    if (slot != -1)
        postTouch(touch, TOUCH_MOVED, slot);
}

void EAGLView::touchesEnded(const platform::TouchEvent& touch)
{
    if (handOverToOverlay(touch))
        return;
    const irr::s32 slot = getTouchIndex(touch.finger);
    if (slot == -1)
        return;
    releaseTouchIndex(touch.finger);
    postTouch(touch, TOUCH_ENDED, slot);
}

void EAGLView::touchesCancelled(const platform::TouchEvent& touch)
{
    touchesEnded(touch);
}

// ---------------------------------------------------------------- promotion

int ZELLanguage(int language)
{
    switch (language)
    {
    case 1:
        return 3;
    case 2:
        return 2;
    case 3:
        return 5;
    case 4:
        return 4;
    case 5:
        return 1;
    default:
        return 0;
    }
}

static void promotionTouch(toolkit::GLView& view, const toolkit::Touch& touch)
{
    if (m_zel == nullptr)
        return;
    const toolkit::Point location = touch.locationIn(view);
    const toolkit::Point previous = touch.previousLocationIn(view);
    zel::Touch handed;
    handed.phase = static_cast<irr::s32>(touch.phase);
    handed.previousX = previous.x;
    handed.previousY = previous.y;
    handed.x = location.x;
    handed.y = location.y;
    handed.tapCount = touch.tapCount;
    m_zel->handleTouch(handed);
}

static void openPromotionWindow()
{
    s_promotionWindow = std::make_shared<toolkit::Window>();
    s_promotionWindow->setPixelSize(platform::ViewWidth, platform::ViewHeight);
    s_promotionWindow->makeKey();
    s_promotionGLView = std::make_shared<toolkit::GLView>(toolkit::Rect{
        0, 0, static_cast<float>(platform::ViewWidth), static_cast<float>(platform::ViewHeight)});
    s_promotionGLView->setTouchHandler(promotionTouch);
    s_promotionWindow->addSubview(s_promotionGLView);
    toolkit::Alert::Observer observer;
    observer.shown = [](const toolkit::Alert& alert)
    {
        PlatformAlert& shown = platformState().alert;
        shown.shown = true;
        shown.title = alert.title();
        shown.message = alert.message();
        shown.button = alert.buttonTitle();
    };
    observer.dismissed = [](const toolkit::Alert&) { platformState().alert.shown = false; };
    toolkit::Alert::setObserver(observer);
    toolkit::applyToolkitGLState(platform::ViewWidth, platform::ViewHeight);
}

static void closePromotionWindow()
{
    // The module's alerts close with its window: none reappears over the game.
    platformState().alert.shown = false;
    // Nor does a wait of the module's keep the game's window from its touches.
    platformState().windowInteraction = true;
    toolkit::Alert::setObserver({});
    s_promotionGLView.reset();
    s_promotionWindow.reset();
}

void ZEL_New(int language)
{
    if (m_zel != nullptr)
        return;
    saveAndResetGLForPromotion();
    platformState().statusBarOrientation = kPortraitStatusBar;
    openPromotionWindow();
    m_zel =
        new ZEL(nullptr, s_promotionWindow.get(), s_promotionGLView.get(), ZELLanguage(language));
    if (g_view != nullptr)
        g_view->clearTouchIndex();
    sLAST_ZEL_PAINT_RET = false;
}

// The module's GL first, then its pages over it, on the view's cleared frame.
static bool paintPromotion()
{
    if (m_zel->PaintZEL() != 0)
        return true;
    if (m_zel != nullptr && s_promotionWindow != nullptr)
    {
        s_promotionWindow->step(g_view != nullptr ? g_view->phone().time() : 0.0);
        s_promotionWindow->draw();
    }
    return false;
}

bool ZEL_Paint()
{
    if (m_zel != nullptr)
    {
        sLAST_ZEL_PAINT_RET = paintPromotion();
        if (sLAST_ZEL_PAINT_RET)
        {
            delete m_zel;
            m_zel = nullptr;
            closePromotionWindow();
            restoreGLAfterPromotion();
            if (oglDrv != nullptr)
                oglDrv->resyncGLState();
            ZELDelayFrame = kPromotionCloseDelay;
            sLAST_ZEL_PAINT_RET = false;
        }
        return sLAST_ZEL_PAINT_RET;
    }
    // Counting down without end, the count would wrap after a long run and
    // hold the game's frame back again.
    if (ZELDelayFrame >= 0)
        --ZELDelayFrame;
    sLAST_ZEL_PAINT_RET = ZELDelayFrame < 0;
    return sLAST_ZEL_PAINT_RET;
}

bool ZEL_Draw()
{
    return sLAST_ZEL_PAINT_RET;
}

void ZEL_SendInfo(int language)
{
    static std::unique_ptr<ZELSendInfo> report;
    if (report != nullptr)
        return;
    report = std::make_unique<ZELSendInfo>();
    report->ZELSendGameInfo(ZELLanguage(language), GAME_VERSION_NUM);
}
