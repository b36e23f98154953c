// The screen framebuffer's picture as the player sees it: landscape,
// 480 x 320, turned the way the window shows it, top row first.
#pragma once

#include "platform/ScreenRotation.h"

#include <irrTypes.h>

#include <string>
#include <vector>

namespace platform
{

class ScreenFramebuffer;

// RGBA, LandscapeWidth x LandscapeHeight. Reads in the current context and
// leaves its framebuffer binding and pack alignment as they were.
std::vector<irr::u8> readLandscape(const ScreenFramebuffer& screen, ScreenRotation rotation);

// An RGBA picture, top row first, as an 8-bit RGBA PNG file. Logs and returns
// false when the file cannot be written.
bool writePng(const std::string& path, const std::vector<irr::u8>& rgba, irr::s32 width,
              irr::s32 height);

// An 8-bit PNG file of any colour type, as RGBA, top row first. Logs and
// returns false when the file cannot be read or decoded.
bool readPng(const std::string& path, std::vector<irr::u8>& rgba, irr::s32& width,
             irr::s32& height);

bool writeScreenshot(const std::string& path, const ScreenFramebuffer& screen,
                     ScreenRotation rotation);

} // namespace platform
