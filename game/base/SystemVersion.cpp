#include "PlatformServices.h"

#include <cstdlib>
#include <sys/utsname.h>

bool checkFW2()
{
    utsname system;
    if (uname(&system) != 0)
        return false;
    // The whole leading number: its first digit alone reads version 10 as 1.
    return std::strtol(system.release, nullptr, 10) < 3;
}

bool IsFW2()
{
    static const bool firmware2 = checkFW2();
    return firmware2;
}
