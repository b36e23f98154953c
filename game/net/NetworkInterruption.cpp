/*
 * Holds the single definition of the interruption flag, clear at start.
 */
#include "NetworkInterruption.h"

bool MPInter = false;
