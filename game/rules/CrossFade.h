// The fade between two camera views: at the cut the old view is captured,
// and for half a second it is drawn over the new view, fading out. One
// instance at a time; the rule set advances it every fixed step.
#pragma once

#include "MPI.h"

#include "irrTypes.h"
#include "match/PostProc.h"

class CrossFade : public PostProc, public MPIProcessing
{
public:
    static inline irr::f32 fadeTimeMs = 500.0f;

    // The one fade, made when first asked for; the new one replaces (deletes)
    // any before it.
    static CrossFade* getInst();
    static CrossFade* createNewCrossFadeInst();
    // Clears the game's current effect first when it is this one.
    static void deleteCrossFadeInst();

    CrossFade();
    ~CrossFade() override;

    // Captures the current view and makes the fade the current effect.
    void startAsync();
    // Capture the view and show it as the game's effect; unlock stops showing it.
    void lockBuffer();
    void unlockBuffer();
    // Advances a started fade by ms; at its end the capture stops showing.
    void processAsync(irr::f32 ms);
    bool isEnd() const { return !running; }

    // The new view is drawn as usual; the capture then goes over it at
    // 1 - progress opacity in its own colours.
    void preRender(irr::video::IVideoDriver* driver,
                   irr::scene::ISceneManager* sceneManager) override;
    void render(irr::video::IVideoDriver* driver) override;
    // The registry's form of the fade.
    void process(irr::f32 ms) override;
    void completed() override;

    // Milliseconds into the fade, and their share of fadeTimeMs.
    irr::f32 getElapsed() const { return elapsed; }
    irr::f32 getProgress() const { return progress; }

private:
    irr::f32 elapsed = 0.0f;
    irr::f32 progress = 0.0f;
    bool async = false;
    bool running = false;

    static inline CrossFade* instance = nullptr;
};
