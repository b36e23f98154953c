// Small services shared by the screens, the load steps and the match: fixed
// buffer text conversions, text helpers and ground-plane geometry.
#pragma once

#include "irrTypes.h"
#include "position2d.h"
#include "rect.h"
#include "vector3d.h"

namespace irr::scene
{
class ISceneCollisionManager;
} // namespace irr::scene

// The game screen in game coordinates, (0, 0) to (480, 320).
extern irr::core::rect<irr::s32> SCREEN_RECT;

// Fills all maxLength units of dst with zeros, then converts the UTF-8 text
// src strictly into it. The result is always closed by a zero unit; text that
// does not fit is cut before the first character that does not fit.
int convertStrToUstring(unsigned short* dst, const unsigned char* src, int maxLength);

// Fills all len bytes of dst with zeros, then converts the zero-terminated
// 16-bit text src (at most len units of it) strictly into UTF-8. The result is
// always closed by a zero byte; text that does not fit is cut at a character.
int convertUstringToStr(unsigned char* dst, const unsigned short* src, int len);

// The number of units before the first zero unit.
int UTF16_strlen(const unsigned short* text);

// A display name of at most 9 characters: names up to 7 characters come back
// unchanged, longer ones as their first six characters and "...". The
// shortened form lives in one static buffer that the next call reuses.
const char* processName(const char* name);

// Writes value in decimal into buf (at least 12 characters) and returns buf.
char* toString(int value, char* buf);

bool isOdd(int value);

// Maps game-screen points to (0, 1) at the top left and (1, 0) at the bottom right.
void normalizeScreenCoord(const irr::core::position2d<irr::s32>& p,
                          irr::core::position2d<irr::f32>& out);

// The screen position of a point seen from the active camera, normalised as
// above. Without a device, scene manager or collision manager `out` is left
// as it was.
void getNormalizedScreenCoord(const irr::core::vector3df& pos,
                              irr::core::position2d<irr::f32>& out);
void getNormalizedScreenCoord(irr::scene::ISceneCollisionManager* collision,
                              const irr::core::vector3df& pos,
                              irr::core::position2d<irr::f32>& out);

// Lengths on the ground plane: Z, the height, does not count. The square
// roots are the fast estimate with two refinement steps.
irr::f32 getLengthSQ2d(const irr::core::vector3df& v);
irr::f32 getLength2d(const irr::core::vector3df& v);
irr::f32 getDist2dSQ(const irr::core::vector3df& a, const irr::core::vector3df& b);
irr::f32 getDist2d(const irr::core::vector3df& a, const irr::core::vector3df& b);
