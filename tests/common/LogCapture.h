// Collects the engine's log lines while a test runs.
#pragma once

#include "IEventReceiver.h"

#include <string>
#include <vector>

namespace irr
{
class CLogger;
}

class LogCapture : public irr::IEventReceiver
{
public:
    // Installs a logger that hands every line to this capture.
    LogCapture();
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool OnEvent(const irr::SEvent& event) override;

    // Whether a logged line contains the text (at the level, when given).
    bool contains(const std::string& text) const;
    bool contains(const std::string& text, irr::ELOG_LEVEL level) const;
    void clear() { lines.clear(); }

    struct Line
    {
        std::string text;
        irr::ELOG_LEVEL level;
    };
    std::vector<Line> lines;

private:
    irr::CLogger* logger;
    irr::CLogger* previous;
};
