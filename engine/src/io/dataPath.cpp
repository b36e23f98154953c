/*
 * Judges file names by their text alone, without touching the file system; both slash kinds
 * separate steps on any platform.
 */
#include "dataPath.h"

namespace irr
{
namespace io
{

static bool isSeparator(c8 c)
{
    return c == '/' || c == '\\';
}

bool climbsAboveFolder(const c8* name)
{
    const c8* step = name;
    for (const c8* at = name;; ++at)
    {
        if (*at && !isSeparator(*at))
            continue;
        if (at - step == 2 && step[0] == '.' && step[1] == '.')
            return true;
        // Tested after the step check, so a closing ".." counts too.
        if (!*at)
            return false;
        step = at + 1;
    }
}

bool isAbsolutePath(const c8* name)
{
    return isSeparator(name[0]);
}

} // namespace io
} // namespace irr
