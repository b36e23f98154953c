// Shows a software image in a window; software renderers present through it.
#pragma once

#include "rect.h"

namespace irr::video
{

class IImage;

class IImagePresenter
{
public:
    virtual ~IImagePresenter() = default;

    virtual bool present(IImage* image, void* windowId = nullptr,
                         core::rect<s32>* source = nullptr) = 0;
};

} // namespace irr::video
