/*
 * Forwards the engine's log to standard error and counts its errors through one receiver shared by
 * the whole program. An EngineLog installs a logger bound to it and resets the count, so starting
 * another one loses the earlier total.
 */
#include "EngineLog.h"

#include "CLogger.h"
#include "IEventReceiver.h"
#include "os.h"
#include "printableText.h"

#include <cstdio>

namespace tennisdata
{

namespace
{

class StandardErrorReceiver : public irr::IEventReceiver
{
public:
    bool OnEvent(const irr::SEvent& event) override
    {
        if (event.EventType != irr::EET_LOG_TEXT_EVENT)
            return false;
        if (irr::logLevelPasses(event.LogEvent.Level, irr::ELL_ERROR))
            ++errors;
        // The engine's lines quote names and text from the files it reads.
        std::fprintf(
            stderr, "engine: %s\n",
            irr::core::printableText(event.LogEvent.Text ? event.LogEvent.Text : "").c_str());
        return true;
    }

    int errors = 0;
};

StandardErrorReceiver standardError;

} // namespace

EngineLog::EngineLog() : logger_(new irr::CLogger(&standardError))
{
    standardError.errors = 0;
    irr::os::Printer::Logger = logger_;
}

irr::IEventReceiver* EngineLog::receiver()
{
    return &standardError;
}

EngineLog::~EngineLog()
{
    // Another logger may have been installed meanwhile, and that one must stay. The reference from
    // new is given up either way.
    if (irr::os::Printer::Logger == logger_)
        irr::os::Printer::Logger = nullptr;
    logger_->drop();
}

int EngineLog::errors()
{
    return standardError.errors;
}

} // namespace tennisdata
