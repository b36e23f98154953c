/*
 * Replaces the engine's global logger for the object's lifetime and stores the log events which
 * the new logger sends to OnEvent.
 */
#include "LogCapture.h"

#include "CLogger.h"
#include "os.h"

LogCapture::LogCapture() : logger(new irr::CLogger(this)), previous(irr::os::Printer::Logger)
{
    irr::os::Printer::Logger = logger;
}

LogCapture::~LogCapture()
{
    // Each capture puts back the logger it found, so nested ones must end in reverse order.
    irr::os::Printer::Logger = previous;
    logger->drop();
}

bool LogCapture::OnEvent(const irr::SEvent& event)
{
    if (event.EventType != irr::EET_LOG_TEXT_EVENT)
        return false;
    // A null text becomes an empty line, as std::string cannot be built from null.
    lines.push_back({event.LogEvent.Text ? event.LogEvent.Text : "", event.LogEvent.Level});
    return true;
}

bool LogCapture::contains(const std::string& text) const
{
    for (const Line& line : lines)
        if (line.text.find(text) != std::string::npos)
            return true;
    return false;
}

bool LogCapture::contains(const std::string& text, irr::ELOG_LEVEL level) const
{
    for (const Line& line : lines)
        if (line.level == level && line.text.find(text) != std::string::npos)
            return true;
    return false;
}
