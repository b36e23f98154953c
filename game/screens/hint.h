// The loading screen's hints. Placeholder until the front-end menus exist:
// chooses no hint.
#pragma once

namespace hint
{

// Fills the hint's text id, title id and picture frame; returns the hint's index.
inline int getLoadingHint(int&, int&, int&)
{
    return -1;
}

} // namespace hint
