#include "WorkerThread.h"

#include <csignal>
#include <pthread.h>

namespace server
{

std::thread startWorker(std::function<void()> work)
{
    // A new thread inherits its creator's mask: block everything around the
    // creation, then give the creator its own mask back.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &before);
    std::thread worker(std::move(work));
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return worker;
}

} // namespace server
