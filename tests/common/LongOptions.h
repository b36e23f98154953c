// The long options ("--name") a text names, as a usage text or a README's
// synopsis lists them: a program's --help and its documentation are
// compared through it.
#pragma once

#include <set>
#include <string>

namespace testsupport
{

std::set<std::string> longOptionsIn(const std::string& text);

} // namespace testsupport
