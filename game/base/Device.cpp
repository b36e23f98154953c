/*
 * Holds the definitions of the two engine pointers that other files share.
 */
#include "Device.h"

irr::IrrlichtDevice* global_device = nullptr;
irr::video::IVideoDriver* oglDrv = nullptr;
