// The on-screen keyboards' key labels as the bundle's English menu table
// gives them: what each of the 40 character keys types in each case.
#pragma once

#include <string>

namespace testsupport
{

// The labels in key order for one case ("STR_Menu_FULL" 320-359 upper,
// 360-399 lower), read from the table's source; a space for a key without
// a label.
std::string keyLabels(bool upper);

// The key whose label in that case is the character; -1 when none is.
int keyOf(char character, bool upper);

} // namespace testsupport
