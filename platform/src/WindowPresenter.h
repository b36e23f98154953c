// The presenter's GL objects and drawing, in the presenter's own context.
#pragma once

#include "platform/WindowLayout.h"

#include <irrTypes.h>

#include <array>

namespace platform
{

class WindowPresenter
{
public:
    // Makes this context's framebuffer, which reads the screen's colour, and
    // the texture the picture is copied into.
    void prepare();
    void destroy();

    // The screen's colour renderbuffer is attached afresh every time: the
    // game may have re-created its screen under the same name.
    bool compose(irr::u32 colourRenderbuffer, const ShownPicture& shown);

private:
    bool readFrom(irr::u32 colourRenderbuffer);

    irr::u32 framebuffer_ = 0;
    irr::u32 texture_ = 0;
    bool reported_ = false;
    std::array<irr::f32, 8> positions_{};
    std::array<irr::f32, 8> texcoords_{};
};

} // namespace platform
