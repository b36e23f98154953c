// The error codes that the online service's web script sends after "e" and
// that the multiplayer menu turns into texts. The client passes them on
// unchanged; the reference server answers with them.
#pragma once

namespace online_error
{

constexpr int kNoSuchAccount = 1;
constexpr int kWrongPassword = 2;
// An account key that no login gave (or an older one).
constexpr int kUnknownKey = 4;
// A request the script cannot read: a bad blob, a missing or malformed field.
constexpr int kBadRequest = 5;
// An unknown game id.
constexpr int kUnknownGame = 21;
// The service cannot answer now (its store is unreachable or damaged); the
// menu asks the player to try again later.
constexpr int kServerError = 22;
// A user name that is empty or too long.
constexpr int kBadName = 41;
constexpr int kNoPassword = 47;
constexpr int kNameTaken = 48;
constexpr int kEmailNotValid = 55;

// The client's own outcome for a reply of another form.
constexpr int kBadReply = 40;

// The game room's answers to a joiner or a leaver, told on the room's link
// rather than by the web script.
// The host refused the join: a request it could not read or a name
// already in the room; the menu shows the game as not found.
constexpr int kJoinRefused = 53;
// The room answered a leave request with anything but success.
constexpr int kLeaveRefused = 54;
// The room holds no more players (the number WiFi's full session uses too).
constexpr int kRoomFull = 504;
// The joiner's room password did not match the host's.
constexpr int kWrongRoomPassword = 505;

} // namespace online_error
