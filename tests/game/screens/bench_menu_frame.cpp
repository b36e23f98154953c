// One frame of a screen of twelve animated buttons, and one of the name
// entry's keyboard (49 animators, 45 painters placed by the keyboard's
// clip), through the menu frame (screen update, animation player update and
// the 2D pass) against drawing the same sprite frames and labels directly
// (the floors), on the headless context with the built bundle.
#include "InterfaceWorld.h"
#include "TestSupport.h"

#include "base/GameLink.h"
#include "base/ShellGlobals.h"
#include "platform/Platform.h"
#include "screens/MenuBg_Render.h"
#include "screens/MenuScreen.h"
#include "screens/input_name.h"
#include "shell/EAGLView.h"
#include "shell/Game.h"
#include "ui/ASprite.h"
#include "ui/ASpriteFont.h"
#include "ui/ASpriteFontManager.h"
#include "ui/ASpriteManager.h"
#include "ui/CAnimation2D.h"
#include "ui/Frame.h"
#include "ui/Text.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"

#include "IFileSystem.h"
#include "IVideoDriver.h"
#include "IrrlichtDevice.h"
#include "ui/SheetIds.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

// The widget count given to the base screen, the size of the name table and the floor's loop bound
// all come from this. Lowering it makes the kNames initialiser a compile error, while raising it
// without adding names leaves null names at the end of the table.
constexpr int kButtons = 12;
constexpr int kLabel = 457;
constexpr int kButtonFrame = 33;
constexpr int kPressedFrame = 34;
// All 32 bits set; the cast is there because the value does not fit a signed int as written.
constexpr int kWhite = static_cast<int>(0xFFFFFFFFu);

// The grid has four columns 110 apart and rows 90 apart, giving top left corners: button 6 is in
// column 2 of row 1, at x 260 and y 130. The screen and its floor both place buttons through this
// pair, so they draw in the same spots.
int buttonX(int i)
{
    return 40 + (i % 4) * 110;
}
int buttonY(int i)
{
    return 40 + (i / 4) * 90;
}

class ButtonsScreen : public MenuScreen
{
public:
    ButtonsScreen() : MenuScreen("buttons", kButtons) {}
    void focus() override
    {
        m_loader.initialize();
        ui::Frame* root = createRootFrame(0);
        for (int i = 0; i < kButtons; ++i)
        {
            // Children are kept by name: each needs its own.
            static const char* const kNames[kButtons] = {"b0", "b1", "b2", "b3", "b4",  "b5",
                                                         "b6", "b7", "b8", "b9", "b10", "b11"};
            // The floor centres its sprites by half of this 82 by 44 size, so a change here has to
            // be made there too.
            ui::Button* button = createButton(kNames[i], buttonX(i), buttonY(i), 82, 44);
            AddWidget(i, button);
            root->addChild(button);
            UIWidgetAnimator* animator = initalizeMenuButton(
                "", i, sheet::kMainMenuBg, kButtonFrame, kPressedFrame, -1, -2.0f * i);
            // Every clip's text list is replaced by the one label, so whichever clip is playing
            // shows the same text that the floor draws.
            for (auto& [state, clip] : animator->m_clips)
                clip->m_texts = {{font::kMidBlue, kLabel}};
        }
        finishBuild();
    }
    void update(float dt) override
    {
        if (updateLoaderAndBackground(dt))
            checkExit();
    }
};

// Owns the context, device and resources for one run. Members are destroyed in reverse order after
// the destructor's body, so phone, declared first, outlives the device dropped there.
// setFrameRenderables receives the address of drawn, so a Setup must stay where it was built.
struct Setup
{
    platform::Platform phone;
    irr::IrrlichtDevice* device = nullptr;
    irr::video::IVideoDriver* driver = nullptr;
    testsupport::InterfaceWorld ui;
    std::vector<Renderable*> drawn;

    Setup()
    {
        platform::PlatformOptions options;
        options.headless = true;
        // A failed step just returns and leaves driver null, which is what ready() tests.
        if (!phone.open(options) || !phone.makeCurrent())
            return;
        // The rotation is set first because both the phone and the device's launch parameters are
        // derived from it.
        SCREEN_ROT = 90.0f;
        phone.setRotation(platform::rotationFromDegrees(SCREEN_ROT));
        phone.screen().bind();
        device = irr::createDeviceEx(launchParameters(SCREEN_ROT));
        if (device == nullptr)
            return;
        global_device = device;
        static constexpr const char* kArchives[] = {"texture.pak", "sprites.pak", "a2d.pak",
                                                    "strings.pak"};
        if (!ui.mount(device, kArchives, false))
            return;
        // Assigned only after the archives are mounted. If mounting fails the device still exists,
        // so ready() is false yet the destructor has a device to release.
        driver = device->getVideoDriver();
        // The sheets, fonts and texts used by the floors are loaded here, outside the timed loops;
        // the floors then fetch them from the managers without loading anything themselves.
        ASpriteManager::getInstance().LoadASprite(sheet::kMainMenuBg);
        ASpriteManager::getInstance().LoadASprite(sheet::kKeyboard);
        ASpriteFontManager::getInstance().LoadASpriteFont(font::kMidBlue, 0);
        ASpriteFontManager::getInstance().LoadASpriteFont(font::kBigBlue, 0);
        Text::getInstance()->resolveTextRes("STR_Menu_FULL");
        setFrameRenderables(&drawn);
        // In milliseconds, about 16.67, while the screens' update takes the same sixtieth in
        // seconds.
        g_frame_dt = 1000.0f / 60.0f;
    }
    ~Setup()
    {
        if (device == nullptr)
            return;
        // The interface ends while the device is still alive, and the global pointer is cleared
        // before the drop so that it does not dangle.
        ui.end();
        global_device = nullptr;
        device->drop();
    }
    bool ready() const { return driver != nullptr; }

    // Screens and floors share this pass, so its begin, flush and end cost is in both timings. The
    // flush has to come before End2D, while the 2D pass is still open.
    template <class Draw> void frame(Draw draw)
    {
        driver->beginScene(true, true, irr::video::SColor(0xFFFFFFFFu), nullptr, nullptr);
        ASprite::Begin2D();
        draw();
        ASprite::GlobalDrawMission.FlushDraw();
        ASprite::End2D();
        driver->endScene();
    }
};

// The library may call this function several times with growing iteration counts. Each call builds
// its own Setup and screen before the timed loop starts.
void BM_ScreenFrame(benchmark::State& state)
{
    Setup setup;
    if (!setup.ready())
    {
        state.SkipWithError("no headless OpenGL ES");
        return;
    }
    auto* screen = new ButtonsScreen();
    screen->focus();
    for (auto _ : state)
    {
        // Emptied before the update, or entries from earlier frames would be drawn again and the
        // frame would grow with every iteration.
        setup.drawn.clear();
        screen->update(1.0f / 60.0f);
        setup.frame(
            [&]
            {
                // Indexing and rereading the size keep the loop valid even if a render call adds
                // to the list.
                for (std::size_t i = 0; i < setup.drawn.size(); ++i)
                    setup.drawn[i]->render(setup.driver);
            });
    }
    screen->lose_focus();
    // The screen is released by drop, not delete, and before setup leaves scope and takes the
    // device with it.
    screen->drop();
}
BENCHMARK(BM_ScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_DirectFloor(benchmark::State& state)
{
    Setup setup;
    if (!setup.ready())
    {
        state.SkipWithError("no headless OpenGL ES");
        return;
    }
    ASprite* menu = ASpriteManager::getInstance()[sheet::kMainMenuBg];
    ASpriteFont* font = ASpriteFontManager::getInstance()[font::kMidBlue];
    // Looked up once, so the timed loop holds only drawing: one background, twelve button frames
    // and twelve labels.
    const UTF16String& label = Text::getInstance()->getText("STR_Menu_FULL", kLabel);
    for (auto _ : state)
    {
        setup.frame(
            [&]
            {
                menu->PaintLoopAFrame(0, 0, 240.0f, 160.0f, 0.0f, 1.0f, 1.0f, kWhite, true, 0);
                for (int i = 0; i < kButtons; ++i)
                {
                    // Corner plus half the button's size gives its centre: button 5 has its corner
                    // at 150, 130 and is drawn at 191, 152.
                    const float x = static_cast<float>(buttonX(i) + 41);
                    const float y = static_cast<float>(buttonY(i) + 22);
                    menu->PaintFrame(kButtonFrame, x, y, 0.0f, 1.0f, 1.0f, kWhite, 0);
                    font->DrawString(label, static_cast<unsigned>(label.size()), x, y, 0.0f, 1.0f,
                                     1.0f, kWhite, 3);
                }
            });
    }
}
BENCHMARK(BM_DirectFloor)->Unit(benchmark::kMicrosecond);

void BM_NameEntryFrame(benchmark::State& state)
{
    Setup setup;
    if (!setup.ready())
    {
        state.SkipWithError("no headless OpenGL ES");
        return;
    }
    auto* screen = new input_name();
    screen->focus();
    // Past the fade-in, with a name typed.
    for (int i = 0; i < 60; ++i)
        screen->update(1.0f / 60.0f);
    Event key;
    // Key widgets are numbered from Widget_FirstKey, so the key's index is added to it. Two
    // presses match the two characters the floor draws as the typed name.
    for (int id : {input_name::Widget_FirstKey + 23, input_name::Widget_FirstKey + 25})
    {
        key.handlerId = id;
        screen->_m_keypress(key);
    }
    for (auto _ : state)
    {
        // On the first pass this also discards whatever the sixty untimed updates gathered.
        setup.drawn.clear();
        screen->update(1.0f / 60.0f);
        setup.frame(
            [&]
            {
                for (std::size_t i = 0; i < setup.drawn.size(); ++i)
                    setup.drawn[i]->render(setup.driver);
            });
    }
    screen->lose_focus();
    screen->drop();
}
BENCHMARK(BM_NameEntryFrame)->Unit(benchmark::kMicrosecond);

void BM_NameEntryFloor(benchmark::State& state)
{
    Setup setup;
    if (!setup.ready())
    {
        state.SkipWithError("no headless OpenGL ES");
        return;
    }
    ASprite* menu = ASpriteManager::getInstance()[sheet::kMainMenuBg];
    ASprite* keyboard = ASpriteManager::getInstance()[sheet::kKeyboard];
    ASpriteFont* font = ASpriteFontManager::getInstance()[font::kMidBlue];
    ASpriteFont* big = ASpriteFontManager::getInstance()[font::kBigBlue];
    const Text& text = *Text::getInstance();
    const UTF16String typed = {u'a', u'd'};
    const UTF16String& ok = text.getText("STR_Menu_FULL", 1);
    const UTF16String& title = text.getText("STR_Menu_FULL", 432);
    // Each row is a keyboard frame and its x and y offset from the keyboard's centre at 240, 165.
    // The first row draws frame 9 at 212, 269.
    constexpr int kSpecial[][3] = {{9, -28, 104}, {7, 163, 67}, {3, 75, 104}, {5, -161, 67}};
    for (auto _ : state)
    {
        setup.frame(
            [&]
            {
                menu->PaintLoopAFrame(0, 0, 240.0f, 160.0f, 0.0f, 1.0f, 1.0f, kWhite, true, 0);
                keyboard->PaintFrame(0, 240.0f, 165.0f, 0.0f, 1.0f, 1.0f, kWhite, 0);
                for (int j = 0; j < input_name::kKeys; ++j)
                {
                    // Positions come from the screen's own keyPlace, so moving a key there moves
                    // it here as well.
                    const input_name::KeyPlace place = input_name::keyPlace(j);
                    const float x = 240.0f + static_cast<float>(place.offsetX);
                    const float y = 165.0f + static_cast<float>(place.offsetY);
                    keyboard->PaintFrame(10, x, y, 0.0f, 1.0f, 1.0f, kWhite, 0);
                    // Key labels are consecutive texts starting at 360, so key 23 shows text 383.
                    const UTF16String& label = text.getText("STR_Menu_FULL", 360 + j);
                    font->DrawString(label, static_cast<unsigned>(label.size()), x, y, 0.0f, 1.0f,
                                     1.0f, kWhite, 3);
                }
                for (const auto& special : kSpecial)
                    keyboard->PaintFrame(special[0], 240.0f + static_cast<float>(special[1]),
                                         165.0f + static_cast<float>(special[2]), 0.0f, 1.0f, 1.0f,
                                         kWhite, 0);
                big->DrawString(typed, static_cast<unsigned>(typed.size()), 240.0f, 67.0f, 0.0f,
                                1.0f, 1.0f, kWhite, 3);
                menu->PaintFrame(kButtonFrame, 428.0f, 295.0f, 0.0f, 1.0f, 1.0f, kWhite, 0);
                font->DrawString(ok, static_cast<unsigned>(ok.size()), 428.0f, 295.0f, 0.0f, 1.0f,
                                 1.0f, kWhite, 3);
                menu->PaintFrame(30, 240.0f, 0.0f, 0.0f, 1.0f, 1.0f, kWhite, 0);
                font->DrawString(title, static_cast<unsigned>(title.size()), 100.0f, 15.0f, 0.0f,
                                 1.0f, 1.0f, kWhite, 3);
            });
    }
}
BENCHMARK(BM_NameEntryFloor)->Unit(benchmark::kMicrosecond);

} // namespace
