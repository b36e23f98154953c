// The saved options as the running game uses them: the career state's
// copies, the match world's settings and the sound manager's volumes follow the save record's
// header when it is read at start-up and whenever a screen saves a changed one.
#pragma once

#include "record.h"

void applySavedSettings(const record::gameSetting& header);
