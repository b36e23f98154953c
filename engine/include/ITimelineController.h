// A clip timeline: chooses which span of an animation plays, and how fast.
#pragma once

#include "ITimeController.h"

namespace irr::scene
{

// Times are milliseconds of the animation. Counted: the animator it is set on
// holds a reference.
class ITimelineController : public ITimeController
{
public:
    // Called each time a looping clip wraps, and once when a clip that does
    // not loop reaches its end.
    using EndCallback = void (*)(ITimelineController* controller, void* userData);

    void jumpTo(s32 timeMs) override { ITimeController::jumpTo(timeMs); }

    // Starts the clip from its beginning.
    virtual void setClip(s32 index) = 0;
    // The index found, or -1 (nothing changes then).
    virtual s32 setClip(const c8* name) = 0;
    // The first clip with that name, letter case ignored, or -1.
    virtual s32 getClipIndex(const c8* name) const = 0;
    virtual s32 getClipCount() const = 0;
    // A clip's start, end and length; 0 (and a null name) for an index without a
    // clip. The current clip's span is the range set when there is no library.
    virtual s32 getClipStart(s32 index) const = 0;
    virtual s32 getClipEnd(s32 index) const = 0;
    virtual s32 getClipLength(s32 index) const = 0;
    virtual s32 getCurrentClipStart() const = 0;
    virtual s32 getCurrentClipEnd() const = 0;
    virtual s32 getCurrentClipLength() const = 0;
    virtual s32 getCurrentClipIndex() const = 0;
    virtual const c8* getClipName(s32 index) const = 0;
    virtual void setLoop(bool loop) = 0;
    virtual bool getLoop() const { return false; }
    // Animation time per unit of scene time: 2 plays twice as fast.
    virtual void setScale(f32 scale) { (void)scale; }
    virtual f32 getScale() const { return 1.0f; }
    // The span played without a clip library; with one, only jumps to the
    // current clip's start.
    virtual void setRange(s32 startMs, s32 endMs) = 0;

    void setEndCallback(EndCallback callback, void* userData)
    {
        Callback = callback;
        CallbackUserData = userData;
    }

protected:
    EndCallback Callback = nullptr;
    void* CallbackUserData = nullptr;
};

} // namespace irr::scene

namespace irr::collada
{
using scene::ITimelineController;
} // namespace irr::collada
