// A fixture for the match set-up screens: their clips written by the A2D
// writer into a temporary data folder, a save file with one profile, a
// state machine to push them on, and a way to call their handlers.
#pragma once

#include "DataFolderDevice.h"
#include "SaveFileTest.h"

#include "A2DWriter.h"
#include "InterfaceWorld.h"
#include "SaveFileWriter.h"
#include "base/Event.h"
#include "base/EventManager.h"
#include "base/GameClock.h"
#include "base/GameLink.h"
#include "base/Renderable.h"
#include "base/StateMachine.h"
#include "rules/MRConfigManager.h"
#include "screens/MultiplayerSetupLink.h"
#include "screens/main_menu.h"
#include "screens/select_player.h"
#include "screens/setting.h"
#include "shell/Game.h"
#include "ui/CAnimation2D.h"
#include "ui/UIAnimationPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace setuptest
{

// The multiplayer menu as the set-up screens see it.
class FakeMenu : public MultiplayerSetupLink
{
public:
    int onlineState() const override { return state; }
    StateMachine& setupMachine() override { return machine; }
    void HandleEvent_Join_Session_Option_Next() override { calls.push_back("join next"); }
    void HandleEvent_Create_Session_Option_Next() override { calls.push_back("create next"); }
    void HandleEvent_Create_Join_Session_Option_Back() override { calls.push_back("back"); }

    int state = kOnlineHostChoosing;
    StateMachine machine;
    std::vector<std::string> calls;
};

inline std::basic_string<unsigned short> u16(const std::string& ascii)
{
    return std::basic_string<unsigned short>(ascii.begin(), ascii.end());
}

// A clock the test moves by hand.
class FakeClock : public GameClock
{
public:
    irr::u32 getRealTime() const override { return now; }
    irr::u32 getTime() const override { return now; }
    irr::u32 now = 100000;
};

inline Event handlerEvent(int id)
{
    Event event;
    event.type = 16;
    event.handlerId = id;
    return event;
}

class SetupScreens : public SaveFileTest
{
protected:
    void SetUp() override
    {
        SaveFileTest::SetUp();
        ui.begin();
        const char* files[] = {
            "A2D_LeftFadeIn.json",        "A2D_LeftFadeIn2.json",    "A2D_FadeOut.json",
            "A2D_MainMenu_Default.json",  "A2D_Touch.json",          "A2D_MainMenu_TouchIn.json",
            "A2D_MainMenu_TouchOut.json", "A2D_MainMenu_Touch.json", "A2D_MainMenu_FadeIn.json",
            "A2D_MainMenu_FadeOut.json",  "A2D_Info_FadeIn.json",    "A2D_Info_FadeOut.json",
            "A2D_Info_Default.json",      "A2D_Info_Show.json",      "A2D_Info_Hide.json",
            "A2D_Info2_FadeIn.json",      "A2D_Info2_FadeOut.json",  "A2D_Info2_Default.json",
            "A2D_Info2_Show.json",        "A2D_Info2_Hide.json"};
        for (const char* file : files)
        {
            const std::string name = file;
            writers::A2DClip clip;
            clip.IsLoop = name.find("Default") != std::string::npos || name == "A2D_Touch.json" ||
                          name == "A2D_MainMenu_Touch.json";
            clip.TimeRange = 6;
            clip.root.keys = {writers::A2DKey(), writers::A2DKey()};
            clip.root.keys[1].KeyTime = 6;
            const int children = name.find("Info") != std::string::npos ? 16 : 3;
            for (int c = 0; c < children; ++c)
                clip.children.push_back(clip.root);
            std::string error;
            ASSERT_TRUE(writers::writeA2DFile(clip, false, data.folder.file(file), error)) << error;
        }
        saved().inititalize();
        ASSERT_EQ(saved().createProfile(u16("Ada").c_str()), 0);
        setFrameRenderables(&drawn);
        main_menu::EnterGameType = 0;
        main_menu::IsInstant = false;
        matchmodel::MRConfigManager::getDefault().doublePlay = false;
        select_player::startSelection(2);
        for (int& slot : select_player::CurPlayer)
            slot = 0;
        for (int& status : select_player::PlayerStatus)
            status = 0;
        setting::CurChoice[0] = 0;
        setting::CurChoice[1] = 2;
        setting::CurChoice[2] = 1;
        setting::CurChoice[3] = 0;
    }
    void TearDown() override
    {
        machine.destroy();
        ui.end();
        main_menu::EnterGameType = 0;
        main_menu::IsInstant = false;
        SaveFileTest::TearDown();
    }

    // Pushes the screen and runs its first frame.
    template <class Screen> Screen* start(Screen* screen)
    {
        machine.push(screen, false);
        frame();
        // Without the wheel's sprite sheet the selection loads it first,
        // behind the loading screen's five seconds.
        if constexpr (std::is_same_v<Screen, select_player>)
            for (int i = 0; i < 151; ++i)
                frame();
        return screen;
    }
    // One frame as the game runs it: update, then draw what registered.
    void frame() { frameOf(machine); }
    void frameOf(StateMachine& on)
    {
        drawn.clear();
        on.update(1.0f / 30.0f);
        for (std::size_t i = 0; i < drawn.size(); ++i)
            drawn[i]->render(nullptr);
    }
    // Runs the machine until its running screen has faded out and left;
    // the name of the screen that follows, empty when none does.
    std::string next(StateMachine& on)
    {
        State* running = on.getCurrentState();
        for (int i = 0; i < 120 && running != nullptr && on.front() == running; ++i)
            frameOf(on);
        return on.front() != nullptr && on.front() != running ? on.front()->getName() : "";
    }
    // The screens pushed behind the running one.
    static std::size_t pushed(const StateMachine& on)
    {
        return on.size() - (on.getCurrentState() != nullptr ? 1 : 0);
    }

    DataFolderDevice data;
    StateMachine machine;
    std::vector<Renderable*> drawn;
    testsupport::InterfaceWorld ui;
};

} // namespace setuptest
