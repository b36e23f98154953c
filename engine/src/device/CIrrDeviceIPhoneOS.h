// The device on the phone's GL view: no window and no event loop of its
// own. It draws into the GL context and screen framebuffer that the
// platform layer made current before creating it.
#pragma once

#include "CIrrDeviceStub.h"
#include "ICursorControl.h"
#include "IImagePresenter.h"

namespace irr
{

class CIrrDeviceIPhoneOS : public CIrrDeviceStub, public video::IImagePresenter
{
public:
    explicit CIrrDeviceIPhoneOS(const SIrrlichtCreationParameters& parameters);
    ~CIrrDeviceIPhoneOS() override;

    bool run() override;
    void yield() override;
    void sleep(u32 timeMs, bool pauseTimer = false) override;
    video::IVideoModeList* getVideoModeList() override { return nullptr; }
    void setWindowCaption(const wchar_t*) override {}
    bool isWindowActive() const override { return true; }
    bool isWindowFocused() const override { return true; }
    bool isWindowMinimized() const override { return false; }
    bool isFullscreen() const override { return CreationParams.Fullscreen; }
    video::ECOLOR_FORMAT getColorFormat() const override { return video::ECF_R5G6B5; }
    void closeDevice() override { Running = false; }
    void setResizeAble(bool) override {}

    bool present(video::IImage*, void*, core::rect<s32>*) override { return true; }
    // Called by the GL driver at the end of every scene; presenting is the GL view's work.
    void flush() {}

    class CCursorControl : public gui::ICursorControl
    {
    public:
        CCursorControl(core::dimension2d<s32> windowSize, CIrrDeviceIPhoneOS* device);

        void setVisible(bool visible) override { IsVisible = visible; }
        bool isVisible() const override { return IsVisible; }
        void setPosition(const core::position2d<f32>& position) override;
        void setPosition(f32 x, f32 y) override;
        void setPosition(const core::position2d<s32>& position) override;
        void setPosition(s32 x, s32 y) override;
        core::position2d<s32> getPosition() override { return CursorPos; }
        core::position2d<f32> getRelativePosition() override;
        void setReferenceRect(core::rect<s32>* rectangle = nullptr) override;

    private:
        core::position2d<s32> CursorPos;
        core::dimension2d<s32> WindowSize;
        core::dimension2d<f32> InvWindowSize;
        core::rect<s32> ReferenceRect;
        [[maybe_unused]] CIrrDeviceIPhoneOS* Device;
        bool IsVisible = true;
        bool UseReferenceRect = false;
    };

private:
    void createDriver();

    bool Running = true;
};

} // namespace irr
