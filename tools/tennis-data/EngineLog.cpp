#include "EngineLog.h"

#include "CLogger.h"
#include "IEventReceiver.h"
#include "os.h"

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
        std::fprintf(stderr, "engine: %s\n", event.LogEvent.Text ? event.LogEvent.Text : "");
        return true;
    }
};

StandardErrorReceiver receiver;

} // namespace

EngineLog::EngineLog() : logger_(new irr::CLogger(&receiver))
{
    irr::os::Printer::Logger = logger_;
}

EngineLog::~EngineLog()
{
    if (irr::os::Printer::Logger == logger_)
        irr::os::Printer::Logger = nullptr;
    logger_->drop();
}

} // namespace tennisdata
