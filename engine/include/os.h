// The engine's operating-system layer: log front, clock, byte order, random numbers.
#pragma once

#include "ILogger.h"
#include "irrTypes.h"

namespace irr
{

class CLogger;

namespace os
{

// The static front through which every engine part logs. Without a logger
// installed by the device, messages go nowhere.
class Printer
{
public:
    // Writes the text and a line break to standard output, unconditionally.
    static void print(const c8* text);

    static void log(const c8* text, ELOG_LEVEL level = ELL_INFORMATION);
    // Logs "text: hint".
    static void log(const c8* text, const c8* hint, ELOG_LEVEL level = ELL_INFORMATION);
    static void log(const wchar_t* text, ELOG_LEVEL level = ELL_INFORMATION);
    static void log(const wchar_t* text, const wchar_t* hint, ELOG_LEVEL level = ELL_INFORMATION);

    // ELL_NONE when no logger is installed.
    static ELOG_LEVEL getLogLevel();
    static void setLogLevel(ELOG_LEVEL level);

    static CLogger* Logger;
};

// The process-wide engine clock in milliseconds. Real time is read at every
// call; virtual time follows the real time sampled by the last tick, scaled
// by the speed and frozen while stopped.
class Timer
{
public:
    // Wall-clock milliseconds, wrapping in 32 bits: take differences unsigned.
    static u32 getRealTime();
    static void initTimer();
    // Samples the real time that getTime reads; called once a frame.
    static void tick();
    static u32 getTime();
    // The virtual time becomes `time` now and runs on from there.
    static void setTime(u32 time);
    // Stops nest: n stops need n starts before the time runs again.
    static void stopTimer();
    static void startTimer();
    // A negative speed freezes the time (speed 0).
    static void setSpeed(f32 speed);
    static f32 getSpeed();
    static bool isStopped();

    static u32 StaticTime;
    static u32 StartRealTime;
    static u32 LastVirtualTime;
    static s32 VirtualTimerStopCounter;
    static f32 VirtualTimerSpeed;
};

// Reverses the byte order of a value (a float by its bit pattern).
class Byteswap
{
public:
    static u16 byteswap(u16 value);
    static s16 byteswap(s16 value);
    static u32 byteswap(u32 value);
    static s32 byteswap(s32 value);
    static f32 byteswap(f32 value);
};

// A multiplicative congruential generator; every run gives the same sequence.
class Randomizer
{
public:
    // 1 to 2147483398 (always 0 from a seed of 0); advances the shared seed.
    static s32 rand();

    static s32 seed;
};

} // namespace os
} // namespace irr
