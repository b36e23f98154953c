/*
 * Filters log messages by level and offers each one to an event receiver, printing it to standard
 * output if there is none or it declines. The wide and hinted overloads reduce their input to
 * narrow text and end in the two-argument narrow log, which does the delivery. The receiver is a
 * plain uncounted pointer, so whoever sets it must clear it before it is destroyed.
 */
#include "CLogger.h"

#include "IEventReceiver.h"
#include "irrString.h"
#include "os.h"

namespace irr
{

CLogger::CLogger(IEventReceiver* receiver) : Receiver(receiver) {}

ELOG_LEVEL CLogger::getLogLevel() const
{
    return LogLevel;
}

void CLogger::setLogLevel(ELOG_LEVEL level)
{
    LogLevel = level;
}

void CLogger::setReceiver(IEventReceiver* receiver)
{
    Receiver = receiver;
}

void CLogger::log(const c8* text, ELOG_LEVEL level)
{
    if (!logLevelPasses(level, LogLevel))
        return;
    if (!text)
        text = "";
    if (Receiver)
    {
        // The event carries the text pointer itself, which for the other overloads belongs to a
        // local string, so a receiver must copy whatever it keeps.
        SEvent event;
        event.EventType = EET_LOG_TEXT_EVENT;
        event.LogEvent.Text = text;
        event.LogEvent.Level = level;
        if (Receiver->OnEvent(event))
            return;
    }
    os::Printer::print(text);
}

void CLogger::log(const c8* text, const c8* hint, ELOG_LEVEL level)
{
    if (!logLevelPasses(level, LogLevel))
        return;
    core::stringc line(text ? text : "");
    // The separator is added even for a null hint: "a" and null give "a: ".
    line += ": ";
    line += hint ? hint : "";
    log(line.c_str(), level);
}

void CLogger::log(const wchar_t* text, ELOG_LEVEL level)
{
    if (!logLevelPasses(level, LogLevel))
        return;
    const core::stringc narrow(text ? text : L"");
    log(narrow.c_str(), level);
}

void CLogger::log(const wchar_t* text, const wchar_t* hint, ELOG_LEVEL level)
{
    if (!logLevelPasses(level, LogLevel))
        return;
    const core::stringc narrowText(text ? text : L"");
    const core::stringc narrowHint(hint ? hint : L"");
    log(narrowText.c_str(), narrowHint.c_str(), level);
}

} // namespace irr
