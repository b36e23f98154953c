// links: engine_gui engine_video engine_io engine_core
// GUI files, font XML files and font images from arbitrary bytes.
#include "../../engine/src/gui/CGUIEnvironment.h"
#include "../../engine/src/gui/CGUIFont.h"
#include "../../engine/src/video/CNullDriver.h"
#include "IFileSystem.h"
#include "IReadFile.h"

#include <cstddef>
#include <cstdint>

using namespace irr;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static io::IFileSystem* fileSystem = io::createFileSystem();
    static video::IVideoDriver* driver = video::createNullDriver(fileSystem, {480, 320});
    static gui::CGUIEnvironment* environment = nullptr;
    static unsigned round = 0;
    // Every font registers a sprite bank for good: start afresh now and then.
    if (round % 64 == 0)
    {
        if (environment)
            environment->drop();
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
