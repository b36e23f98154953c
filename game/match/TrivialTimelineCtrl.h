// A timeline controller whose time moves only when it is told to jump: the
// character animator's layers and the animator itself are positioned on the
// animation timeline by the player, never by the scene clock.
#pragma once

#include "ITimelineController.h"

class TrivialTimelineCtrl : public irr::scene::ITimelineController
{
public:
    void update(irr::s32 timeMs) override { (void)timeMs; }
    void jumpTo(irr::s32 timeMs) override { CurrentTime = timeMs; }
    void setClip(irr::s32 index) override { (void)index; }
    irr::s32 setClip(const irr::c8* name) override
    {
        (void)name;
        return 0;
    }
    irr::s32 getClipIndex(const irr::c8* name) const override
    {
        (void)name;
        return 0;
    }
    irr::s32 getClipCount() const override { return 0; }
    irr::s32 getClipStart(irr::s32) const override { return 0; }
    irr::s32 getClipEnd(irr::s32) const override { return 0; }
    irr::s32 getClipLength(irr::s32) const override { return 0; }
    irr::s32 getCurrentClipStart() const override { return 0; }
    irr::s32 getCurrentClipEnd() const override { return 0; }
    irr::s32 getCurrentClipLength() const override { return 0; }
    irr::s32 getCurrentClipIndex() const override { return 0; }
    const irr::c8* getClipName(irr::s32) const override { return nullptr; }
    void setLoop(bool) override {}
    bool getLoop() const override { return false; }
    void setScale(irr::f32) override {}
    irr::f32 getScale() const override { return 1.0f; }
    void setRange(irr::s32, irr::s32) override {}
};
