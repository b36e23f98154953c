// The saved options reach the running game: a save file made by the data
// tool's writer sets the match world's settings and the sound manager's
// volumes at start-up, the tilt code obeys the saved re-orientation type,
// and a screen that saves a changed option changes the game at once.
#include "SaveFileTest.h"

#include "FakeGameClock.h"
#include "SaveFileWriter.h"

#include "base/ShellGlobals.h"
#include "match/Environment.h"
#include "screens/MatchScreenFlags.h"
#include "shell/AccelerationManager.h"
#include "shell/Game.h"
#include "sound/SoundManager.h"

#include "vector3d.h"

namespace
{

class SavedSettings : public SaveFileTest
{
protected:
    void SetUp() override
    {
        SaveFileTest::SetUp();
        Environment::ReorientationType = 1;
        Environment::ControlType = 0;
    }
    void TearDown() override
    {
        AccelerationManager::getInstance().reset();
        Environment::ReorientationType = 1;
        Environment::ControlType = 0;
        Environment::HandType = 0;
        Environment::GameHardEsayType = 0;
        SaveFileTest::TearDown();
    }

    void writeSave(const writers::SaveImage& image)
    {
        std::string error;
        ASSERT_TRUE(writers::writeSaveFile(image, path, error)) << error;
    }

    // Tilts the phone to one side for two seconds of readings; the screen's turn after.
    float screenAfterTilt()
    {
        SCREEN_ROT = 90.0f;
        canRotScreen = true;
        AccelerationManager& tilt = AccelerationManager::getInstance();
        tilt.reset();
        for (irr::u32 time = 50000; time <= 52000; time += 100)
        {
            clock.realTime = time;
            irr::core::vector3df reading(0.5f, 0.0f, -1.0f);
            tilt.setCurrentAcceleration(reading);
        }
        return SCREEN_ROT;
    }

    FakeGameClock clock;
};

TEST_F(SavedSettings, StartUpGivesTheGameTheSavedOptions)
{
    SoundManager sound;
    writers::SaveImage image;
    image.musicVolume = 30;
    image.soundVolume = 60;
    image.difficulty = 2;
    image.servUnitType = 1;
    image.controlType = 2;
    image.handType = 1;
    image.reorientationType = 0;
    writeSave(image);
    Game::getInstance().loadProfile();
    EXPECT_EQ(Environment::MusicVolume, 30.0f);
    EXPECT_EQ(Environment::SoundVolume, 60.0f);
    EXPECT_EQ(Environment::GameHardEsayType, 2);
    EXPECT_EQ(Environment::ServUnitType, 1);
    EXPECT_EQ(Environment::ControlType, 2);
    EXPECT_EQ(Environment::HandType, 1);
    EXPECT_EQ(Environment::ReorientationType, 0);
    EXPECT_EQ(sound.getMusicVolume(), 30);
    EXPECT_EQ(sound.getSfxVolume(), 60);
    EXPECT_EQ(saved().career().ControlType, 2);
}

TEST_F(SavedSettings, TiltTurnsTheScreenOnlyWhenTheSaveAllowsIt)
{
    for (const int type : {0, 1})
    {
        writers::SaveImage image;
        image.reorientationType = type;
        writeSave(image);
        Game::getInstance().loadProfile();
        EXPECT_EQ(screenAfterTilt(), type == 0 ? 270.0f : 90.0f) << "re-orientation type " << type;
    }
}

TEST_F(SavedSettings, AScreenSavingAChangedOptionChangesTheGame)
{
    SoundManager sound;
    writeSave(writers::SaveImage());
    Game::getInstance().loadProfile();
    record::gameSetting header;
    ASSERT_TRUE(saved().load(header));
    header.controlType = 1;
    header.musicVolume = 10;
    header.difficulty = 1;
    ASSERT_TRUE(saved().save(header));
    EXPECT_EQ(Environment::ControlType, 1);
    EXPECT_EQ(Environment::GameHardEsayType, 1);
    EXPECT_EQ(sound.getMusicVolume(), 10);
    EXPECT_EQ(saved().career().MusicVolume, 10);
}

} // namespace
