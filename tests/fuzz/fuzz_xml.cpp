// links: engine_io
// Any bytes read by both XML readers: no read outside the text, no hang.
#include "IReadFile.h"
#include "IXMLReader.h"

#include <cstddef>
#include <cstdint>

// Reads one in-memory document twice, through the reader of createIXMLReader and then through the
// UTF-8 one. readNodes asks for each node's attributes and text, and drops the reader it is given.
template <class Char> static void readNodes(irr::io::IIrrXMLReader<Char>* reader)
{
    static const Char name[] = {'t', 'y', 'p', 'e', 0};
    for (int nodes = 0; nodes < 100000 && reader->read(); ++nodes)
    {
        const irr::s32 count = reader->getAttributeCount();
        for (irr::s32 i = 0; i < count; ++i)
        {
            reader->getAttributeName(i);
            reader->getAttributeValueAsInt(i);
        }
        reader->getAttributeValueAsFloat(name);
        reader->getAttributeValueSafe(name);
        const Char* text = reader->getNodeData();
        // Walking to the terminator turns text without one into a read out of bounds.
        while (*text)
            ++text;
    }
    reader->drop();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace irr;
    if (size > (1 << 20))
        return 0;
    io::IReadFile* file = io::createMemoryReadFile(data, static_cast<s32>(size), "fuzz.xml", false);
    readNodes(io::createIXMLReader(file));
    // Both readers share the file, so it is rewound for the second.
    file->seek(0);
    readNodes(io::createIXMLReaderUTF8(file));
    file->drop();
    return 0;
}
