/*
 * Copies the saved options into both places that hold them, the career state and the Environment
 * statics, then hands the volumes to the sound manager. A setting added here has to be written to
 * both copies, or they will disagree.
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
    Environment::MusicVolume = static_cast<irr::f32>(header.musicVolume);
    Environment::SoundVolume = static_cast<irr::f32>(header.soundVolume);
    Environment::GameHardEsayType = header.difficulty;
    Environment::ServUnitType = header.servUnitType;
    Environment::ControlType = header.controlType;
    Environment::HandType = header.handType;
    Environment::ReorientationType = header.reorientationType;
    // Without a sound manager the volumes are still kept in the two copies above.
    if (SoundManager* sound = SoundManager::getInstance())
    {
        sound->SetSfxVolume(header.soundVolume);
        sound->SetMusicVolume(header.musicVolume);
    }
}
