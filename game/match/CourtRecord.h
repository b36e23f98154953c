// The court's dimensions for a match, from "Field.json".
#pragma once

#include "base/JsonRecords.h"

namespace court
{

// The standard court of the bundle's record (metres).
json::FIELD standardField();

// Reads the court record `fileName` into `field`. A missing or short file
// would leave every court area of the match empty or undefined; it is logged
// and the standard court is given instead, and the answer is false.
bool loadField(const char* fileName, json::FIELD& field);

} // namespace court
