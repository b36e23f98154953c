/*
 * Holds the shared frame length, 1 ms until a frame sets it.
 */
#include "FrameTime.h"

float g_frame_dt = 1.0f;
