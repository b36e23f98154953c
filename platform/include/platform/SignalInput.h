// Signals as platform events, in any run: SIGUSR1 begins and SIGUSR2 ends an
// audio interruption (as a phone call would), SIGINT and SIGTERM quit.
#pragma once

#include "platform/Event.h"

namespace platform
{

class SignalInput
{
public:
    // Installs the handlers (once per process; later calls do nothing).
    static void install();
    // Turns the signals that arrived since the last call into events, in
    // arrival order.
    static void pump(EventQueue& queue, irr::f64 time);
};

} // namespace platform
