/*
 * Carries option values from the widgets to the match world and the save file, and builds the
 * widgets that show them. A change takes two steps: storeSelector or storeVolume sets Environment
 * and the career copy in memory, then saveSelectors or saveVolumes loads the file's header,
 * overwrites the option fields from Environment and writes it back. The store has to come first,
 * because the save functions take no value of their own. The other functions create the scroll
 * pair and the slides, and edit the texts and keys of clips.
 */
#include "OptionRows.h"

#include "ui/MenuClipEdit.h"

#include "match/Environment.h"
#include "save/record.h"
#include "shell/Game.h"
#include "sound/SoundManager.h"
#include "ui/Anim2DData.h"
#include "ui/CAnimation2D.h"
#include "ui/Slide.h"
#include "ui/UIAnimator.h"
#include "ui/VScrollPanel.h"
#include "ui/ValueSteps.h"

#include "os.h"

#include <memory>
#include <string>

namespace optionrows
{

// The words in what go into the middle of the sentence, so "read the profile of" logs "The options
// cannot read the profile of the save file" and the path.
static void logSaveFailure(const char* what, const record& save)
{
    irr::os::Printer::log(
        ("The options cannot " + std::string(what) + " the save file " + save.filePath()).c_str(),
        irr::ELL_ERROR);
}

void storeSelector(int selector, int value)
{
    CareerState& career = record::getInstance().career();
    switch (selector)
    {
    case kDifficulty:
        // Element 0 of both choice arrays follows the difficulty here, and saveSelectors later
        // copies it from Environment into the profile.
        Environment::GameHardEsayType = career.GameHardEsayType = value;
        Environment::LastInstantSettingChoice[0] = career.LastInstantSettingChoice[0] = value;
        Environment::LastMultiSettingChoice[0] = career.LastMultiSettingChoice[0] = value;
        break;
    case kServe:
        Environment::ServUnitType = career.ServUnitType = value;
        break;
    case kControl:
        Environment::ControlType = career.ControlType = value;
        break;
    case kHand:
        Environment::HandType = career.HandType = value;
        break;
    // kReorientation has no case of its own: it lands here, as does any number outside 0 to 3.
    default:
        Environment::ReorientationType = career.ReorientationType = value;
        break;
    }
}

bool saveSelectors()
{
    record& save = record::getInstance();
    // Writing back a header or block that failed to read would store zeros
    // over the player's other settings: only what was read is written.
    record::gameSetting header;
    if (!save.load(header))
    {
        logSaveFailure("read", save);
        return false;
    }
    header.difficulty = Environment::GameHardEsayType;
    header.servUnitType = Environment::ServUnitType;
    header.controlType = Environment::ControlType;
    header.handType = Environment::HandType;
    header.reorientationType = Environment::ReorientationType;
    bool saved = true;
    record::userSetting profile;
    // The profile is found through the header's curUserId, so the header has to be loaded first. A
    // profile that fails to load or save makes the result false but does not stop the header from
    // being written below.
    if (save.load(header.curUserId, profile))
    {
        profile.lastInstantSettingChoice[0] = Environment::LastInstantSettingChoice[0];
        profile.lastMultiSettingChoice[0] = Environment::LastMultiSettingChoice[0];
        if (!save.save(profile))
        {
            logSaveFailure("write", save);
            saved = false;
        }
    }
    else
    {
        logSaveFailure("read the profile of", save);
        saved = false;
    }
    if (!save.save(header))
    {
        logSaveFailure("write", save);
        saved = false;
    }
    return saved;
}

void storeVolume(int slider, float value)
{
    SoundManager* sound = g_pGame != nullptr ? g_pGame->m_soundManager : nullptr;
    CareerState& career = record::getInstance().career();
    if (slider == 0)
    {
        // Environment keeps the fraction while the career copy and the sound manager get it cut
        // off: 62.7 is stored as 62.7 here and passed on as 62. Without a game or a sound manager
        // the value is still stored.
        Environment::SoundVolume = value;
        career.SoundVolume = static_cast<irr::s32>(value);
        if (sound != nullptr)
            sound->SetSfxVolume(static_cast<irr::s32>(value));
    }
    else
    {
        Environment::MusicVolume = value;
        career.MusicVolume = static_cast<irr::s32>(value);
        if (sound != nullptr)
            sound->SetMusicVolume(static_cast<irr::s32>(value));
    }
}

bool saveVolumes()
{
    record& save = record::getInstance();
    record::gameSetting header;
    if (!save.load(header))
    {
        logSaveFailure("read", save);
        return false;
    }
    // The two volumes replace their fields in the header just loaded, so its other fields go back
    // as they were read.
    header.musicVolume = static_cast<irr::s32>(Environment::MusicVolume);
    header.soundVolume = static_cast<irr::s32>(Environment::SoundVolume);
    if (save.save(header))
        return true;
    logSaveFailure("write", save);
    return false;
}

// Panel and bar get the same step and range, so a value of one can be handed to the other
// unchanged in syncScroll. Their drag scales are separate.
void makeScroll(ui::Widget* root, const ScrollLayout& layout, ui::VScrollPanel*& panel,
                ui::VScroll*& bar)
{
    panel = new ui::VScrollPanel("Widget_Option_VScroll", {layout.panelX, layout.panelY},
                                 {layout.panelWidth, layout.panelHeight});
    panel->m_clipRect = {layout.clipX0, layout.clipY0, layout.clipX1, layout.clipY1};
    panel->m_step = layout.step;
    panel->m_dragScale = layout.panelDragScale;
    panel->SetMin(0.0f);
    panel->SetMax(layout.max);
    panel->SetValue(0.0f);
    root->addChild(panel);

    bar = new ui::VScroll("Widget_VScrollBar", {layout.barX, layout.barY},
                          {layout.barWidth, layout.barHeight});
    bar->m_step = layout.step;
    bar->m_dragScale = layout.barDragScale;
    bar->SetMin(0.0f);
    bar->SetMax(layout.max);
    bar->SetValue(0.0f);
    root->addChild(bar);
}

void syncScroll(ui::VScrollPanel& panel, ui::VScroll& bar, bool barMoved)
{
    if (barMoved)
    {
        panel.SetValueWithoutStep(bar.GetValue());
        // A panel that follows the bar also needs its content offset worked out from the new
        // value; the bar has just the value to take over.
        panel.m_offset = {0, ui::scrollOffset(bar.GetValue())};
    }
    else
    {
        bar.SetValueWithoutStep(panel.GetValue());
    }
}

ui::AdjustableSlide* makeVolumeSlide(const char* name, irr::s32 x, irr::s32 y, irr::s32 width,
                                     irr::s32 height, float value)
{
    auto* slide = new ui::AdjustableSlide(name, {x, y}, {width, height});
    slide->m_min = 0.0f;
    slide->m_max = 100.0f;
    slide->m_step = 1.0f;
    slide->m_dragScale = 1.0f;
    // The value goes straight into the field, neither clamped to the range nor rounded to the step
    // here.
    slide->m_value = value;
    slide->m_enabled = true;
    return slide;
}

void addPulse(Anim2DChanle& value)
{
    // The channel must already hold a key. The first one is kept as the resting look and copied
    // for both later keys, which gives three in all.
    value.Keys.resize(1);
    for (const float tick : {3.0f, 6.0f})
    {
        auto key = std::make_unique<Anim2DKey>(*value.Keys[0]);
        key->KeyTime = tick;
        value.Keys.push_back(std::move(key));
    }
    // The middle key alone is scaled, relative to the resting size: 1.0 becomes 1.05 and 0.8
    // becomes 0.84. The last key keeps the original scale, which brings the text back.
    value.Keys[1]->ScaleX *= 1.05f;
    value.Keys[1]->ScaleY *= 1.05f;
}

void setText(UIWidgetAnimator* animator, int entry, int font, int text)
{
    menuclip::forEachClip(animator,
                          [=](int, CAnimation2D& clip)
                          {
                              // A clip with too few texts is left as it is, not extended, and so
                              // is every clip when entry is negative.
                              if (entry >= 0 && clip.m_texts.size() > static_cast<size_t>(entry))
                                  clip.m_texts[static_cast<size_t>(entry)] = {font, text};
                          });
}

} // namespace optionrows
