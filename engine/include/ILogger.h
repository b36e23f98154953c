// The shared logger's interface and its levels.
#pragma once

#include "IReferenceCounted.h"

namespace irr
{

// A message is kept when its level is at least the logger's level; ELL_NONE
// as the logger's level keeps nothing. ELL_DEBUG ranks below information:
// lines a player never needs (one per serve, one per frame) are logged at it
// and shown only when the logger's level is ELL_DEBUG. It takes the next
// free value so the other levels keep theirs; compare levels by their rank.
enum ELOG_LEVEL : u32
{
    ELL_INFORMATION = 0,
    ELL_WARNING = 1,
    ELL_ERROR = 2,
    ELL_NONE = 3,
    ELL_DEBUG = 4
};

// The order of the levels: debug, information, warning, error, none.
constexpr int logLevelRank(ELOG_LEVEL level)
{
    return level == ELL_DEBUG ? -1 : static_cast<int>(level);
}

// Whether a message of this level passes a logger set to the minimum level.
constexpr bool logLevelPasses(ELOG_LEVEL level, ELOG_LEVEL minimum)
{
    return logLevelRank(level) >= logLevelRank(minimum);
}

class ILogger : public virtual IReferenceCounted
{
public:
    virtual ~ILogger() = default;

    virtual ELOG_LEVEL getLogLevel() const = 0;
    virtual void setLogLevel(ELOG_LEVEL level) = 0;

    virtual void log(const c8* text, ELOG_LEVEL level = ELL_INFORMATION) = 0;
    // Logs "text: hint".
    virtual void log(const c8* text, const c8* hint, ELOG_LEVEL level = ELL_INFORMATION) = 0;
    // Wide texts are logged with the low 8 bits of each character.
    virtual void log(const wchar_t* text, const wchar_t* hint,
                     ELOG_LEVEL level = ELL_INFORMATION) = 0;
    virtual void log(const wchar_t* text, ELOG_LEVEL level = ELL_INFORMATION) = 0;
};

} // namespace irr
