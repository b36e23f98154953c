// Where a test keeps what it leaves for whoever looks into a failure: a
// folder of the running test's own under the build's "screenshots" folder,
// so that tests that run at once never write or read one another's files.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport
{

// "<build>/screenshots/<Suite>.<Test>" (a parameter's '/' becomes '_'), made
// if missing.
std::filesystem::path keptFolder();
// A picture's path in that folder, "<name>.png" (only the last part of
// `name` counts); an older picture of that name is removed.
std::string keptPicture(const std::string& name);

} // namespace testsupport
