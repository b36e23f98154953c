// The on-screen match controls. Placeholder until the controls exist: it
// consumes no event.
#pragma once

#include "IEventReceiver.h"

class VisualKeyboard
{
public:
    static VisualKeyboard& getInstance()
    {
        static VisualKeyboard instance;
        return instance;
    }

    // True when the controls consume the raw engine event.
    bool OnEvent(const irr::SEvent&) { return false; }
    // Refreshes the local player's input for this frame.
    void _m_interpret(float) {}
    void resetActionFlag() {}
};
