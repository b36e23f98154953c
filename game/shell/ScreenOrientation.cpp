/*
 * Maps the screen's rotation to the driver's 2D orientation by exact comparison: 90 and 270 turn
 * the drawing, while 0, 180 or 89.5 leave it unturned.
 */
#include "ScreenOrientation.h"

#include "base/ShellGlobals.h"

#include "IVideoDriver.h"

irr::video::E_ORTHO_ORIENTATION orthoOrientationFor(float screenRotation)
{
    if (screenRotation == 90.0f)
        return irr::video::EOO_PLUS_90;
    if (screenRotation == 270.0f)
        return irr::video::EOO_MINUS_90;
    return irr::video::EOO_NONE;
}

void applyScreenOrientation(irr::video::IVideoDriver* driver)
{
    if (driver != nullptr)
        driver->setOrthoOrientation(orthoOrientationFor(SCREEN_ROT));
}
