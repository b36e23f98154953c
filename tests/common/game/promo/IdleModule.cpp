/*
 * Brings up the promotion module on bundle files in a toolkit window, and makes plain images for
 * its pages. The run loop and the page makers are shared by the process, so the constructor takes
 * them over and the destructor hands them back.
 */
#include "IdleModule.h"

#include "promo/ZELcStr.h"

#include "platform/toolkit/RunLoop.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace promotest
{

zel::ImagePtr solidImage(int width, int height, Rgba colour)
{
    auto image = std::make_shared<zel::Image>();
    image->width = width;
    image->height = height;
    // Four bytes to a pixel; widening before the product keeps it out of int range limits.
    image->rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (std::size_t i = 0; i < image->rgba.size(); i += 4)
        std::copy(colour.begin(), colour.end(),
                  image->rgba.begin() + static_cast<std::ptrdiff_t>(i));
    return image;
}

IdleModule::IdleModule(const zel::PageMakers& makers)
{
    for (const char* name : {"window", "strings.bar", "zeldata"})
        folders_.writeResource(name, bundleFile(name));
    toolkit::RunLoop::main().reset(0);
    window_ = std::make_shared<toolkit::Window>();
    window_->makeKey();
    glView_ = std::make_shared<toolkit::GLView>(toolkit::Rect{0, 0, 320, 480});
    window_->addSubview(glView_);
    // Saved before being replaced, and replaced before the module is made, so its pages come from
    // the test's makers.
    previousMakers_ = ZEL::s_pageMakers;
    ZEL::s_pageMakers = makers;
    // No install date: the module runs no state by itself.
    module_ = std::make_unique<ZEL>(nullptr, window_.get(), glView_.get(), 0);
    module_->loadWindow();
    ZELcStr::AllocStringBuffers();
    EXPECT_TRUE(ZELcStr::LoadTexts(0));
}

IdleModule::~IdleModule()
{
    // The module holds raw pointers to the window and view, so it goes first.
    module_.reset();
    window_.reset();
    ZEL::s_pageMakers = previousMakers_;
    toolkit::RunLoop::main().reset(0);
}

} // namespace promotest
