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
// A user name that is empty or too long.
constexpr int kBadName = 41;
constexpr int kNoPassword = 47;
constexpr int kNameTaken = 48;
constexpr int kEmailNotValid = 55;

// The client's own outcome for a reply of another form.
constexpr int kBadReply = 40;

} // namespace online_error
