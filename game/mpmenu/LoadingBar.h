// The middle of the multiplayer menu's waiting and status screens: the
// waiting animation, or one centred message.
#pragma once

#include "base/Renderable.h"
#include "ui/UTF16String.h"

class LoadingBar : public Renderable
{
public:
    enum Mode : unsigned
    {
        kOff = 0,
        kWaiting = 1,
        kMessage = 2
    };

    static LoadingBar& GetInstance();

    void render(irr::video::IVideoDriver* driver) override;

    unsigned mode = kOff;
    UTF16String message;

    static constexpr int kWrapWidth = 450;
    static constexpr float kCentreX = 240.0f;
    static constexpr float kCentreY = 160.0f;

private:
    LoadingBar() = default;
};
