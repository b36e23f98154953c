// The length of the frame being run, which the 2D animations and the menus'
// wheels step by. The application sets it at the start of every frame.
#pragma once

// Duration of the last frame on the real clock, in milliseconds.
extern float g_frame_dt;
