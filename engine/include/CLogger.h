// The shared logger: filters by level, offers each message to the event
// receiver, prints it when the receiver does not absorb it.
#pragma once

#include "ILogger.h"

namespace irr
{

class IEventReceiver;

class CLogger : public ILogger
{
public:
    explicit CLogger(IEventReceiver* receiver);

    ELOG_LEVEL getLogLevel() const override;
    void setLogLevel(ELOG_LEVEL level) override;

    void log(const c8* text, ELOG_LEVEL level = ELL_INFORMATION) override;
    void log(const c8* text, const c8* hint, ELOG_LEVEL level = ELL_INFORMATION) override;
    void log(const wchar_t* text, const wchar_t* hint, ELOG_LEVEL level = ELL_INFORMATION) override;
    void log(const wchar_t* text, ELOG_LEVEL level = ELL_INFORMATION) override;

    // Not counted; null sends every message to standard output.
    void setReceiver(IEventReceiver* receiver);

private:
    ELOG_LEVEL LogLevel = ELL_INFORMATION;
    IEventReceiver* Receiver;
};

} // namespace irr
