// links: engine_io
// Any bytes read as an attribute set, every entry read in every type, and the
// set written again: no read outside a buffer, no hang, no oversized array.
#include "../../engine/src/io/CAttributes.h"

#include "IReadFile.h"
#include "IWriteFile.h"
#include "IXMLReader.h"
#include "IXMLWriter.h"
#include "irrMemory.h"

#include <cstddef>
#include <cstdint>

namespace
{

// Reports every write as complete and keeps nothing, so the writer runs its whole output path
// without storage or disk access.
class NullWriteFile : public irr::io::IWriteFile
{
public:
    irr::s32 write(const void*, irr::u32 size) override { return static_cast<irr::s32>(size); }
    bool seek(irr::s32, bool) override { return false; }
    irr::s32 getPos() override { return 0; }
    const irr::c8* getFileName() override { return "fuzz-out.xml"; }
};

// Asks each entry for every type whatever its own type is, so the conversions between types run
// too. The results are dropped, since only the reading matters.
void readEveryType(irr::io::IAttributes* set)
{
    for (irr::s32 i = 0; i < static_cast<irr::s32>(set->getAttributeCount()); ++i)
    {
        set->getAttributeAsInt(i);
        set->getAttributeAsFloat(i);
        set->getAttributeAsString(i);
        set->getAttributeAsColor(i);
        set->getAttributeAsMatrix(i);
        set->getAttributeAsQuaternion(i);
        set->getAttributeAsRect(i);
        set->getAttributeAsPlane3d(i);
        set->getAttributeAsArray(i);
        irr::u8 bytes[8];
        // The size passed is that of the local buffer, so longer binary data must be cut to 8
        // bytes.
        set->getAttributeAsBinaryData(i, bytes, sizeof(bytes));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace irr;
    // 65536 bytes still pass and 65537 do not, which also keeps the cast to s32 below in range.
    if (size > (1 << 16))
        return 0;
    // The final false leaves ownership of the bytes with the fuzzer, so dropping the file must not
    // free them.
    io::IReadFile* file = io::createMemoryReadFile(data, static_cast<s32>(size), "fuzz.xml", false);
    io::IXMLReader* reader = io::createIXMLReader(file);
    file->drop();
    io::CAttributes* set = new (EMH_DEFAULT) io::CAttributes();
    set->read(reader);
    reader->drop();
    readEveryType(set);

    // Made on the heap because it is reference counted: the last drop deletes it.
    NullWriteFile* out = new (EMH_DEFAULT) NullWriteFile();
    io::IXMLWriter* writer = io::createXMLWriter(out);
    set->write(writer, true);
    writer->drop();
    out->drop();
    set->drop();
    return 0;
}
