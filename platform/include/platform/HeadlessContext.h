// OpenGL ES 1.1 without a display: Mesa's surfaceless EGL platform, rendered
// by its software rasteriser (unless LIBGL_ALWAYS_SOFTWARE is already set),
// so that tests and screenshots give the same pixels everywhere.
#pragma once

#include "platform/GLContext.h"

#include <memory>

namespace platform
{

class HeadlessContext final : public GLContext
{
public:
    // Null, with a log line, when EGL cannot give a context. The new context
    // is current.
    static std::unique_ptr<HeadlessContext> open();
    ~HeadlessContext() override;

    bool makeCurrent() override;
    bool hasWindow() const override { return false; }
    void present(const ScreenFramebuffer&, ScreenRotation) override {}

private:
    HeadlessContext() = default;

    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
};

} // namespace platform
