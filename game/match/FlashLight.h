// The crowd's camera flashes: billboards in the stands that light up at
// random for a moment in every fixed step while a point is played.
#pragma once

#include "irrArray.h"
#include "irrTypes.h"

namespace irr::scene
{
class ISceneNode;
} // namespace irr::scene

namespace flashlight
{

// Only this many lights can ever flash: one bit of the random mask each.
inline constexpr irr::u32 kMaxLitLights = 32;
inline constexpr irr::s32 kFlashMs = 50;

// The node gets an animator that hides it once its flash is over.
void addFlashLight(irr::scene::ISceneNode* node);
void clearFlashLights();
// False also puts out every light at once.
void showFlashLights(bool show);
void updateFlashLights();

const irr::core::array<irr::scene::ISceneNode*>& getFlashLights();
irr::u32 getLightMask();

} // namespace flashlight
