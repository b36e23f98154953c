/*
 * Spreads the options of a save header over the career state, the match world's settings and the
 * sound manager. record::save calls it only after the write succeeded, so a failed save leaves the
 * running values as they were.
 */
#include "SavedSettings.h"

#include "match/Environment.h"
#include "sound/SoundManager.h"

void applySavedSettings(const record::gameSetting& header)
{
    CareerState& career = gameCareer();
    career.MusicVolume = header.musicVolume;
    career.SoundVolume = header.soundVolume;
    career.GameHardEsayType = header.difficulty;
    career.ServUnitType = header.servUnitType;
    career.ControlType = header.controlType;
    career.HandType = header.handType;
    career.ReorientationType = header.reorientationType;
    // The options screen holds a slider's finer value (42.7 for a saved 42):
    // a save of the same whole volume keeps it.
    if (static_cast<int>(Environment::MusicVolume) != header.musicVolume)
        Environment::MusicVolume = static_cast<irr::f32>(header.musicVolume);
    if (static_cast<int>(Environment::SoundVolume) != header.soundVolume)
        Environment::SoundVolume = static_cast<irr::f32>(header.soundVolume);
    Environment::GameHardEsayType = header.difficulty;
    Environment::ServUnitType = header.servUnitType;
    Environment::ControlType = header.controlType;
    Environment::HandType = header.handType;
    Environment::ReorientationType = header.reorientationType;
    // Without a sound manager the volumes stay in the two copies above. The manager gets the
    // header's whole number, so it is given 42 even where 42.7 is kept.
    if (SoundManager* sound = SoundManager::getInstance())
    {
        sound->SetSfxVolume(header.soundVolume);
        sound->SetMusicVolume(header.musicVolume);
    }
}
