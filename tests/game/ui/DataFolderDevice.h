// A game device whose file system finds the files of a fresh temporary
// folder, installed as the global device while it lives.
#pragma once

#include "../shell/test_game_device.h"

#include "TestSupport.h"

#include "shell/EAGLView.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

class DataFolderDevice
{
public:
    // The old global device is saved before the body replaces it.
    DataFolderDevice() : m_previous(global_device)
    {
        device.fileSystem->addFolderFileArchive((folder.path().string() + "/").c_str());
        global_device = &device;
    }
    // Runs before the members are destroyed, so the global pointer never refers to a dead device.
    // Objects that overlap must be destroyed in reverse order.
    ~DataFolderDevice() { global_device = m_previous; }
    // A copy would restore the global device a second time.
    DataFolderDevice(const DataFolderDevice&) = delete;
    DataFolderDevice& operator=(const DataFolderDevice&) = delete;

    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        std::ofstream out(folder.file(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    void write(const std::string& name, const std::string& text) const
    {
        // Goes through the binary overload, so line ends are written unchanged.
        write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    testsupport::TempDir folder;
    gametest::FakeDevice device;

private:
    // Borrowed, not owned.
    irr::IrrlichtDevice* m_previous;
};
