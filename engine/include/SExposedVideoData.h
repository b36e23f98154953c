// Window-system handles a driver may expose; nothing here fills them.
#pragma once

namespace irr::video
{

struct SExposedVideoData
{
    void* Display = nullptr;
    void* Window = nullptr;
    void* Context = nullptr;
};

} // namespace irr::video
