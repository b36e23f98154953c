// The environment's font and sprite-bank tables.
#include "BuiltInFont.h"
#include "CGUIEnvironment.h"
#include "CGUIFont.h"
#include "CGUISpriteBank.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "os.h"

namespace irr::gui
{

static constexpr const c8* BuiltInFontName = "#DefaultFont";

core::stringc makeLookupName(const c8* name)
{
    core::stringc lookup(name ? name : "");
    // Names that differ only in letter case share one table entry: "Fonts/Main.PNG" and
    // "fonts/main.png" both become "fonts/main.png".
    lookup.make_lower();
    return lookup;
}

template <class Entry> static s32 findEntry(core::array<Entry>& table, const core::stringc& name)
{
    Entry key{};
    key.Filename = name;
    // The table is not const because this search sorts it first; entries may move, and the index
    // returned fits only the order after this call. -1 means not found.
    return table.binary_search(key);
}

// Reads the file's font XML element, if it has one: the kind is decided by
// its "type", and the reader stays on it.
static bool probeBitmapFont(io::IIrrXMLReader<wchar_t>* xml, const core::stringc& lookupName)
{
    enum class Kind
    {
        // Also covers a missing or unfamiliar type and a file with no font element; getFont then
        // tries the file as an image.
        Other,
        Bitmap,
        Vector
    };
    Kind kind = Kind::Other;
    bool found = false;
    // Stopping one node past the font element would swallow its first child
    // wherever no text node separates them, losing the font's first texture.
    while (!found && xml->read())
    {
        if (xml->getNodeType() != io::EXNT_ELEMENT || core::stringw(L"font") != xml->getNodeName())
            continue;
        const core::stringw type(xml->getAttributeValue(L"type"));
        if (type == L"vector")
            kind = Kind::Vector;
        else if (type == L"bitmap")
            kind = Kind::Bitmap;
        found = true;
    }
    if (kind == Kind::Vector)
        os::Printer::log("Unable to load font, XML vector fonts are not supported yet",
                         lookupName.c_str(), ELL_ERROR);
    return kind == Kind::Bitmap;
}

// Tries the table, then the file as a bitmap font in XML, then as an image with corner markers.
// Only a font that loaded enters the table.
IGUIFont* CGUIEnvironment::getFont(const c8* fileName)
{
    const core::stringc lookupName = makeLookupName(fileName);
    const s32 index = findEntry(Fonts, lookupName);
    if (index != -1)
        return Fonts[static_cast<u32>(index)].Font;

    const c8* asPassed = fileName ? fileName : "";
    if (!FileSystem || !FileSystem->existFile(asPassed))
    {
        os::Printer::log("Could not load font because the file does not exist", lookupName.c_str(),
                         ELL_ERROR);
        return nullptr;
    }

    CGUIFont* font = nullptr;
    if (io::IIrrXMLReader<wchar_t>* xml = FileSystem->createXMLReader(asPassed))
    {
        if (probeBitmapFont(xml, lookupName))
        {
            font = new (EMH_DEFAULT) CGUIFont(this, asPassed);
            // Texture names in the XML are relative to the font's own directory, so the working
            // directory is switched while the font loads. It is process-wide state, hence the copy
            // kept here and the restore below, which runs after success and failure alike.
            const core::stringc previousDirectory = FileSystem->getWorkingDirectory();
            FileSystem->changeWorkingDirectoryTo(FileSystem->getFileDir(lookupName).c_str());
            if (!font->load(xml))
            {
                font->drop();
                font = nullptr;
            }
            FileSystem->changeWorkingDirectoryTo(previousDirectory.c_str());
        }
        // Dropped only now because load goes on reading from the position where the probe stopped.
        xml->drop();
    }

    if (!font)
    {
        font = new (EMH_DEFAULT) CGUIFont(this, lookupName.c_str());
        if (!font->load(lookupName.c_str()))
        {
            font->drop();
            return nullptr;
        }
    }

    // The creation reference passes to the table, which is why there is no drop on this path.
    Fonts.push_back(SFont{lookupName, font});
    return font;
}

void CGUIEnvironment::loadBuiltInFont()
{
    // The last argument keeps the file object from freeing the font data, which is a static array
    // and not heap memory.
    io::IReadFile* file = io::createMemoryReadFile(
        BuiltInFontData, static_cast<s32>(BuiltInFontDataSize), BuiltInFontName, false);
    CGUIFont* font = new (EMH_DEFAULT) CGUIFont(this, BuiltInFontName);
    if (!font->load(file))
    {
        os::Printer::log(
            "Error: Could not load built-in Font. Did you compile without the BMP loader?",
            ELL_ERROR);
        font->drop();
        // A null file also makes load fail, so it has to be checked here; after a successful load
        // it cannot be null.
        if (file)
            file->drop();
        return;
    }
    Fonts.push_back(SFont{BuiltInFontName, font});
    file->drop();
}

// Takes the first entry without checking its name. The '#' (35) of the built-in name sorts before
// '.', '/', digits and letters, so the entry stays in front of names that begin with those when a
// lookup sorts the table.
IGUIFont* CGUIEnvironment::getBuiltInFont() const
{
    return Fonts.empty() ? nullptr : Fonts[0].Font;
}

IGUISpriteBank* CGUIEnvironment::getSpriteBank(const c8* fileName)
{
    const core::stringc lookupName = makeLookupName(fileName);
    const s32 index = findEntry(Banks, lookupName);
    if (index != -1)
        return Banks[static_cast<u32>(index)].Bank;
    if (!FileSystem || !FileSystem->existFile(lookupName))
        os::Printer::log("Could not load sprite bank because the file does not exist",
                         fileName ? fileName : "", ELL_ERROR);
    // An existing file still gives null, without a log line, as long as no bank was added under
    // its name.
    return nullptr;
}

// Returns null for a taken name instead of the existing bank, so the caller can tell that it did
// not get a fresh one. The table keeps the creation reference; a caller that stores the pointer
// grabs its own, as CGUIFont does.
IGUISpriteBank* CGUIEnvironment::addEmptySpriteBank(const c8* name)
{
    const core::stringc lookupName = makeLookupName(name);
    if (findEntry(Banks, lookupName) != -1)
        return nullptr;
    IGUISpriteBank* bank = new (EMH_DEFAULT) CGUISpriteBank(this);
    Banks.push_back(SSpriteBank{lookupName, bank});
    return bank;
}

} // namespace irr::gui
