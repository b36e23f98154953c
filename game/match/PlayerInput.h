// The press-time counters of the local player's stroke aim: how long a
// stroke key and each pad direction have been held while the ball comes.
// One human player is local, so all players share them.
#pragma once

#include "irrTypes.h"

class Player;

// Seconds a stroke key has been held while the ball approaches.
inline irr::f32 StrikePressureTime = 0.0f;
// Seconds the current left/right (up/down) pad direction has been held
// since the stroke key went down.
inline irr::f32 LeftRightPressureTime = 0.0f;
inline irr::f32 UpDownPressureTime = 0.0f;
// 0 none, 1 left, 2 right.
inline irr::s32 lastLeftRightDirection = 0;
// 0 none, 4 up, 8 down.
inline irr::s32 lastUpDownDirection = 0;

// Updates the counters for the local player in play; dt in seconds.
void calcStrokeDirection(Player* player, irr::f32 dt);

// The keypad direction and the offset in degrees from its centre of a tilt
// reading; direction 4 and offset 0 when both readings are 0.
void tiltDirection(irr::f32 x, irr::f32 y, irr::s32& direction, irr::f32& offset);
// The tilt angle in degrees, [0, 360), of a unit reading.
irr::f32 tiltAngle(irr::f32 x, irr::f32 y);
