// The promotion module. Placeholder until the module exists: it shows
// nothing and closes itself at its first paint.
#pragma once

#include "irrTypes.h"

namespace zel
{

// A touch as the module sees it: unrotated view points.
struct Touch
{
    irr::s32 phase = 0;
    float previousX = 0.0f;
    float previousY = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    irr::s32 tapCount = 0;
};

} // namespace zel

class ZEL
{
public:
    ZEL(void* /*application*/, void* /*window*/, void* /*view*/, int language)
        : m_language(language)
    {
    }

    // Non-zero once the module has closed itself.
    int PaintZEL() { return 1; }
    // True while the module needs the view's drawing this tick; it needs one
    // paint to close.
    bool MustRender() const { return true; }
    void handleTouch(const zel::Touch&) {}
    void HideNotify() {}
    void ShowNotify() {}

    int getLanguage() const { return m_language; }

private:
    int m_language;
};

// The first-run report.
class ZELSendInfo
{
public:
    void ZELSendGameInfo(int, const char*) {}
};
