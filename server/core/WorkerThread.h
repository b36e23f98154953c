// The server's own threads (the hashing pool, the log writer) take no
// signals: a stop signal handled on one of them would set the stop flag
// without waking the loop, which would then sleep in its wait until some
// connection came.
#pragma once

#include <functional>
#include <thread>

namespace server
{

// A thread running `work` with every signal blocked from its first
// instruction on, so that only the loop's thread takes them.
std::thread startWorker(std::function<void()> work);

} // namespace server
