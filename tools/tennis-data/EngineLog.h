// Sends the engine's log lines to standard error while a verb runs, so they
// never mix with bytes a verb writes to standard output.
#pragma once

namespace irr
{
class CLogger;
class IEventReceiver;
} // namespace irr

namespace tennisdata
{

class EngineLog
{
public:
    EngineLog();
    ~EngineLog();
    EngineLog(const EngineLog&) = delete;
    EngineLog& operator=(const EngineLog&) = delete;

    // How many error lines the engine logged since this log began.
    static int errors();
    // Writes log events to standard error; for a device that takes over the
    // logger with a receiver of its own.
    static irr::IEventReceiver* receiver();

private:
    irr::CLogger* logger_;
};

} // namespace tennisdata
