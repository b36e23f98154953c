// Flags of the match screen. Placeholder until the match screen exists.
#pragma once

// Cleared while a match has the focus, so the screen never turns mid-match.
inline bool canRotScreen = true;
