// The sound manager. Placeholder until the sound system exists: the flags the
// application shell sets.
#pragma once

// While set, the sound update keeps the crowd applause playing.
inline bool g_bIsStartPlayingApplaus = false;
