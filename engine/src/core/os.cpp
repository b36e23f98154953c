/*
 * Holds process-wide services in static state: text output through a shared logger, a millisecond
 * clock, byte swapping and a pseudo-random generator. Without a Logger, log calls are dropped
 * silently. Virtual time moves only when StaticTime is sampled again, normally by tick; getTime
 * scales the distance from StartRealTime by the speed and adds it to LastVirtualTime.
 */
#include "os.h"

#include "CLogger.h"

#include <bit>
#include <cstdio>
#include <sys/time.h>

namespace irr::os
{

CLogger* Printer::Logger = nullptr;

void Printer::print(const c8* text)
{
    std::puts(text ? text : "");
}

void Printer::log(const c8* text, ELOG_LEVEL level)
{
    if (Logger)
        Logger->log(text, level);
}

void Printer::log(const c8* text, const c8* hint, ELOG_LEVEL level)
{
    if (Logger)
        Logger->log(text, hint, level);
}

void Printer::log(const wchar_t* text, ELOG_LEVEL level)
{
    if (Logger)
        Logger->log(text, level);
}

void Printer::log(const wchar_t* text, const wchar_t* hint, ELOG_LEVEL level)
{
    if (Logger)
        Logger->log(text, hint, level);
}

ELOG_LEVEL Printer::getLogLevel()
{
    return Logger ? Logger->getLogLevel() : ELL_NONE;
}

void Printer::setLogLevel(ELOG_LEVEL level)
{
    if (Logger)
        Logger->setLogLevel(level);
}

u32 Timer::StaticTime = 0;
u32 Timer::StartRealTime = 0;
u32 Timer::LastVirtualTime = 0;
// Zero means running. Each stop counts down and each start counts up, so two nested stops need two
// starts before time moves again.
s32 Timer::VirtualTimerStopCounter = 0;
f32 Timer::VirtualTimerSpeed = 1.0f;

u32 Timer::getRealTime()
{
    timeval now;
    gettimeofday(&now, nullptr);
    // Kept in 32 bits: the value wraps, and every difference is taken unsigned.
    const u64 milliseconds =
        static_cast<u64>(now.tv_sec) * 1000u + static_cast<u64>(now.tv_usec) / 1000u;
    return static_cast<u32>(milliseconds);
}

void Timer::initTimer()
{
    StaticTime = StartRealTime = getRealTime();
}

void Timer::tick()
{
    StaticTime = getRealTime();
}

u32 Timer::getTime()
{
    if (isStopped())
        return LastVirtualTime;
    // The unsigned difference survives a wrap: a start of 4294967290 and a sample of 10 give 16.
    const u32 elapsed = StaticTime - StartRealTime;
    const f32 scaled = static_cast<f32>(elapsed) * VirtualTimerSpeed;
    // A fast clock over a long interval would not fit the 32-bit conversion.
    const u32 advance = scaled < 4294967040.0f ? static_cast<u32>(scaled) : 0xFFFFFFFFu;
    return LastVirtualTime + advance;
}

void Timer::setTime(u32 time)
{
    StaticTime = StartRealTime = getRealTime();
    LastVirtualTime = time;
}

void Timer::stopTimer()
{
    // Time is frozen before the counter changes, because getTime returns LastVirtualTime once the
    // timer counts as stopped.
    if (!isStopped())
        LastVirtualTime = getTime();
    --VirtualTimerStopCounter;
}

void Timer::startTimer()
{
    ++VirtualTimerStopCounter;
    if (VirtualTimerStopCounter == 0)
        setTime(LastVirtualTime);
}

void Timer::setSpeed(f32 speed)
{
    // Elapsed time is settled at the old speed first. Otherwise 1000 ms run at speed 1 would turn
    // into 2000 on a change to speed 2.
    setTime(getTime());
    VirtualTimerSpeed = speed < 0.0f ? 0.0f : speed;
}

f32 Timer::getSpeed()
{
    return VirtualTimerSpeed;
}

bool Timer::isStopped()
{
    return VirtualTimerStopCounter != 0;
}

u16 Byteswap::byteswap(u16 value)
{
    // The operands are promoted to int, so the cast must cut the surplus: 0x1234 shifted left is
    // 0x123400, and the result is 0x3412.
    return static_cast<u16>((value >> 8) | (value << 8));
}

s16 Byteswap::byteswap(s16 value)
{
    return static_cast<s16>(byteswap(static_cast<u16>(value)));
}

u32 Byteswap::byteswap(u32 value)
{
    return __builtin_bswap32(value);
}

s32 Byteswap::byteswap(s32 value)
{
    return static_cast<s32>(byteswap(static_cast<u32>(value)));
}

f32 Byteswap::byteswap(f32 value)
{
    return std::bit_cast<f32>(byteswap(std::bit_cast<u32>(value)));
}

s32 Randomizer::seed = 0x0F0F0F0F;

s32 Randomizer::rand()
{
    constexpr s32 multiplier = 40692;
    constexpr s32 modulus = 2147483399;
    constexpr s32 quotient = 52774; // modulus / multiplier
    constexpr s32 remainder = 3791; // modulus % multiplier
    // Gives seed * multiplier modulo modulus without overflowing 32 bits. Seed 100000 splits into
    // 1 and 47226, and 40692 * 47226 - 3791 * 1 is 1921716601.
    seed = multiplier * (seed % quotient) - remainder * (seed / quotient);
    if (seed < 0)
        seed += modulus;
    return seed;
}

} // namespace irr::os
