// An engine device on the built bundle for the match's load steps: the
// data archives mounted, the device made the game's, and the match world
// torn down afterwards. With `gl` the device draws on a headless phone.
#pragma once

#include "LogCapture.h"

#include "HeadlessPhone.h"

#include "IrrlichtDevice.h"

#include <initializer_list>
#include <memory>

namespace loadtest
{

class BundleDevice
{
public:
    // False when the device (or, with gl, the headless context) cannot be
    // made or an archive cannot be mounted; no archive named: all of them.
    bool open(bool gl, std::initializer_list<const char*> archives = {});
    ~BundleDevice();

    irr::IrrlichtDevice* device = nullptr;
    LogCapture log;
    std::unique_ptr<testsupport::HeadlessPhone> phone;
};

// The match world and the singletons the load steps fill, emptied.
void resetMatchWorld();

} // namespace loadtest
