// A recording of the GL ES 1.1 calls that frames make, replayed with no
// engine in between: the floor of what drawing a frame costs the driver.
//
// The executable that links GLFrameReplay.cpp puts its own definitions of
// the GL entry points the engine calls in front of the driver's; each passes
// the call on and, while a recording is running, keeps it with copies of the
// client memory it reads (vertex and index arrays, matrices, pixels). A
// replay issues the kept calls again on the same context, so it uses the
// same texture and buffer objects.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace glreplay
{

// One frame's calls, in order.
struct Frame
{
    std::vector<std::function<void()>> calls;
};

// Starts keeping the calls of a new frame; stopRecording() ends it and
// answers it. Calls made outside a recording are only passed on.
void startRecording();
Frame stopRecording();

// Issues a recorded frame's calls again.
void replay(const Frame& frame);

// Bytes of client memory the recordings copied so far.
std::size_t copiedBytes();

} // namespace glreplay
