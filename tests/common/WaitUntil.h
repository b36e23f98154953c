// Waiting for an event in a test: on the event itself, with a deadline that
// only a fault reaches, however busy the machine.
#pragma once

#include <functional>

namespace testsupport
{

// Asks `done` again and again, `pollMs` apart, until it holds (true) or
// `limitMs` of real time have passed (false).
bool waitUntil(const std::function<bool()>& done, int limitMs = 60000, int pollMs = 1);

} // namespace testsupport
