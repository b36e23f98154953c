/*
 * Finds a driver's GL state cache by a checked cast, giving null for a null driver or one that is
 * not a COpenGLESDriver.
 */
#include "IGLStateCache.h"

#include "COGLESDriver.h"

namespace irr::video
{

IGLStateCache* getGLStateCache(IVideoDriver* driver)
{
    return dynamic_cast<COpenGLESDriver*>(driver);
}

} // namespace irr::video
