// The shared logger's interface and its levels.
#pragma once

#include "IReferenceCounted.h"

namespace irr
{

// A message is kept when its level is at least the logger's level; ELL_NONE
// as the logger's level keeps nothing.
enum ELOG_LEVEL : u32
{
    ELL_INFORMATION = 0,
    ELL_WARNING = 1,
    ELL_ERROR = 2,
    ELL_NONE = 3
};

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
