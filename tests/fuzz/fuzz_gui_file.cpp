// links: engine_gui engine_video engine_io engine_core
// GUI files, font XML files and font images from arbitrary bytes.
#include "../../engine/src/gui/CGUIEnvironment.h"
#include "../../engine/src/gui/CGUIFont.h"
#include "../../engine/src/video/CNullDriver.h"
#include "IFileSystem.h"
#include "IReadFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace irr;

// Every font keeps its sprite bank in the environment until the environment
// is renewed, so to libFuzzer every input looked like a leak: it ran each one
// twice and scanned the whole heap after it, which took nineteen twentieths
// of the time (34 inputs a second), until it gave that check up after a
// thousand inputs. The check after each input is off from the start here; a
// -detect_leaks=1 given on the command line still turns it on.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static char noLeakCheck[] = "-detect_leaks=0";
    static std::vector<char*> arguments;
    arguments.assign(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + 1, noLeakCheck);
    arguments.push_back(nullptr);
    *argv = arguments.data();
    *argc = static_cast<int>(arguments.size()) - 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static io::IFileSystem* fileSystem = io::createFileSystem();
    static video::IVideoDriver* driver = video::createNullDriver(fileSystem, {480, 320});
    static gui::CGUIEnvironment* environment = nullptr;
    static unsigned round = 0;
    // Every font registers a sprite bank for good: start afresh now and then.
    // The fonts' textures go too: kept in the driver for the whole run, they
    // grew its memory without bound and its texture list's sort with it.
    if (round % 64 == 0)
    {
        if (environment)
            environment->drop();
        driver->removeAllTextures();
        environment = new gui::CGUIEnvironment(fileSystem, driver, nullptr);
    }

    io::IReadFile* file = io::createMemoryReadFile(data, static_cast<s32>(size), "fuzz.xml", false);
    environment->loadGUI(file);
    environment->clear();

    file->seek(0);
    if (io::IXMLReader* xml = fileSystem->createXMLReader(file))
    {
        const core::stringc name = core::stringc("xml") + core::stringc(++round);
        gui::CGUIFont* font = new gui::CGUIFont(environment, name.c_str());
        font->load(xml);
        font->draw(L"fuzz \r\n text", {0, 0, 100, 20}, 0xFFFFFFFF, true, true);
        font->drop();
        xml->drop();
    }

    file->seek(0);
    const core::stringc name = core::stringc("image") + core::stringc(++round);
    gui::CGUIFont* font = new gui::CGUIFont(environment, name.c_str());
    font->load(file);
    font->getDimension(L"measure");
    font->drop();
    file->drop();
    return 0;
}
