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

// RGBA, pictureSize(rotation) (LandscapeWidth x LandscapeHeight unless in
// portrait). Reads in the current context and
// leaves its framebuffer binding and pack alignment as they were.
std::vector<irr::u8> readLandscape(const ScreenFramebuffer& screen, ScreenRotation rotation);

// An RGBA picture, top row first, as an 8-bit RGBA PNG file. Logs and returns
// false when the file cannot be written.
bool writePng(const std::string& path, const std::vector<irr::u8>& rgba, irr::s32 width,
              irr::s32 height);

// A PNG picture of any colour type, up to 4096 pixels a side, as RGBA, top
// row first. False, with the reason in `error`, when it does not decode.
bool decodePng(const std::vector<irr::u8>& bytes, std::vector<irr::u8>& rgba, irr::s32& width,
               irr::s32& height, std::string& error);

// The same from a file of at most 16 MB; logs and returns false on failure.
bool readPng(const std::string& path, std::vector<irr::u8>& rgba, irr::s32& width,
             irr::s32& height);

bool writeScreenshot(const std::string& path, const ScreenFramebuffer& screen,
                     ScreenRotation rotation);

} // namespace platform
