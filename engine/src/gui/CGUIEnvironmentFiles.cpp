// GUI files: an element tree written as nested XML elements, each with an
// attribute block, and the environment's skin settings on the root.
#include "CGUIEnvironment.h"
#include "IAttributes.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "IWriteFile.h"
#include "IXMLWriter.h"
#include "os.h"

namespace irr::gui
{

static constexpr const wchar_t* GuiEnvironmentTag = L"irr_gui";
static constexpr const wchar_t* GuiElementTag = L"element";
static constexpr const wchar_t* GuiElementTypeAttribute = L"type";
// Names the block that IAttributes writes by itself in writeGUIElement; it is spelled out here
// only so that readGUIElement can recognise it.
static constexpr const wchar_t* AttributesTag = L"attributes";
// Deeper nesting in a file is read as if it were flat: each level costs
// stack here and in every walk over the element tree.
static constexpr u32 MaxReadDepth = 64;

bool CGUIEnvironment::saveGUI(const c8* fileName, IGUIElement* start)
{
    io::IWriteFile* file = FileSystem ? FileSystem->createAndWriteFile(fileName) : nullptr;
    if (!file)
        return false;
    const bool written = saveGUI(file, start);
    // The file was created here, so its reference is given back whether or not the writing
    // succeeded.
    file->drop();
    return written;
}

// True means that a writer could be made and the tree was walked; the outcome of single writes is
// not looked at. The file stays the caller's to drop.
bool CGUIEnvironment::saveGUI(io::IWriteFile* file, IGUIElement* start)
{
    if (!file || !FileSystem)
        return false;
    io::IXMLWriter* writer = FileSystem->createXMLWriter(file);
    if (!writer)
        return false;
    writer->writeXMLHeader();
    writeGUIElement(writer, start ? start : this);
    writer->drop();
    return true;
}

// Writes the node's start tag and attribute block, then its children by recursion, then the end
// tag, so children nest inside their parent's element.
void CGUIEnvironment::writeGUIElement(io::IXMLWriter* writer, IGUIElement* node)
{
    if (!writer || !node || !FileSystem)
        return;
    io::IAttributes* attributes = FileSystem->createEmptyAttributes();
    if (!attributes)
        return;
    // This has to come before any output, because the number of attributes decides whether the
    // node gets a tag at all.
    node->serializeAttributes(attributes);

    // A node without attributes writes no tag, and its children land directly in the enclosing
    // element. An environment with no skin is such a node: its children then stand at the top
    // level of the file.
    const bool tagged = attributes->getAttributeCount() != 0;
    const wchar_t* tag = node == this ? GuiEnvironmentTag : GuiElementTag;
    if (tagged)
    {
        if (node == this)
        {
            writer->writeElement(tag, false);
        }
        else
        {
            // The type name is what readGUIElement later passes to addGUIElement to build the
            // element again. The root needs none, since loading reuses the existing environment.
            const core::stringw typeName(node->getTypeName());
            writer->writeElement(tag, false, GuiElementTypeAttribute, typeName.c_str());
        }
        writer->writeLineBreak();
        writer->writeLineBreak();
        attributes->write(writer);
        writer->writeLineBreak();
    }

    // Sub-elements are skipped together with everything below them.
    for (IGUIElement* child : node->getChildren())
        if (!child->isSubElement())
            writeGUIElement(writer, child);

    if (tagged)
    {
        writer->writeClosingTag(tag);
        writer->writeLineBreak();
        writer->writeLineBreak();
    }
    attributes->drop();
}

bool CGUIEnvironment::loadGUI(const c8* fileName, IGUIElement* parent)
{
    io::IReadFile* file = FileSystem ? FileSystem->createAndOpenFile(fileName) : nullptr;
    if (!file)
    {
        os::Printer::log("Unable to open gui file", fileName ? fileName : "", ELL_ERROR);
        return false;
    }
    const bool loaded = loadGUI(file, parent);
    file->drop();
    return loaded;
}

bool CGUIEnvironment::loadGUI(io::IReadFile* file, IGUIElement* parent)
{
    if (!file)
    {
        os::Printer::log("Unable to open GUI file", ELL_ERROR);
        return false;
    }
    // Without a file system the reader stays null and the load ends in the same branch as a file
    // that gives no reader.
    io::IIrrXMLReader<wchar_t>* reader = FileSystem ? FileSystem->createXMLReader(file) : nullptr;
    if (!reader)
    {
        os::Printer::log("GUI is not a valid XML file", file->getFileName(), ELL_ERROR);
        return false;
    }
    while (reader->read())
        readGUIElement(reader, parent);
    reader->drop();
    return true;
}

void CGUIEnvironment::readGUIElement(io::IIrrXMLReader<wchar_t>* reader, IGUIElement* parent)
{
    if (!reader)
        return;
    // These nodes, the XML declaration among them, build nothing. Returning without reading on
    // leaves it to loadGUI's next read to advance.
    const io::E_XML_NODE_TYPE nodeType = reader->getNodeType();
    if (nodeType == io::EXNT_NONE || nodeType == io::EXNT_UNKNOWN ||
        nodeType == io::EXNT_ELEMENT_END)
        return;

    IGUIElement* node = nullptr;
    const core::stringw name(reader->getNodeName());
    // Only without a parent does the root tag stand for this object. With one, node stays null and
    // the skin settings in the block are parsed but applied to nothing.
    if (!parent && name == GuiEnvironmentTag)
    {
        node = this;
    }
    else if (name == GuiElementTag)
    {
        const core::stringc type(reader->getAttributeValue(GuiElementTypeAttribute));
        node = addGUIElement(type.c_str(), parent);
        if (!node)
            os::Printer::log("Could not create GUI element of unknown type", type.c_str(),
                             ELL_INFORMATION);
    }

    // A recursive call consumes the end tag of the element it reads, so within the depth limit the
    // end tag met here closes this element. The names are checked because end tags of unknown
    // elements also pass through this loop.
    while (reader->read())
    {
        const core::stringw current(reader->getNodeName());
        const io::E_XML_NODE_TYPE type = reader->getNodeType();
        if (type == io::EXNT_ELEMENT_END &&
            (current == GuiElementTag || current == GuiEnvironmentTag))
            return;
        if (type != io::EXNT_ELEMENT)
            continue;
        if (current == AttributesTag)
        {
            // The driver lets texture attributes be resolved to textures while they are read.
            io::IAttributes* attributes = FileSystem->createEmptyAttributes(Driver);
            if (!attributes)
                continue;
            attributes->read(reader, true);
            // The block is read even when no element could be created, so that the reader moves
            // past it; its values are then thrown away.
            if (node)
                node->deserializeAttributes(attributes);
            attributes->drop();
        }
        else if (current == GuiElementTag || current == GuiEnvironmentTag)
        {
            // The outermost call runs at depth 0 and a call at depth 64 opens no further one.
            if (ReadDepth >= MaxReadDepth)
            {
                os::Printer::log("GUI file nests its elements too deeply", ELL_ERROR);
                return;
            }
            ++ReadDepth;
            readGUIElement(reader, node);
            --ReadDepth;
        }
        else
        {
            // Only the tag itself is passed over: the loop goes on into its content, so an element
            // nested inside it is still read as a child of the current node.
            os::Printer::log("Found unknown element in irrlicht GUI file",
                             core::stringc(current).c_str(), ELL_INFORMATION);
        }
    }
}

void CGUIEnvironment::serializeAttributes(io::IAttributes* out,
                                          io::SAttributeReadWriteOptions* options) const
{
    if (!CurrentSkin)
        return;
    // Written by name from GUISkinTypeNames, and looked up in the same list on loading.
    out->addEnum("Skin", static_cast<s32>(CurrentSkin->getType()), GUISkinTypeNames);
    CurrentSkin->serializeAttributes(out, options);
}

void CGUIEnvironment::deserializeAttributes(io::IAttributes* in,
                                            io::SAttributeReadWriteOptions* options)
{
    if (in->existsAttribute("Skin"))
    {
        const s32 type = in->getAttributeAsEnumeration("Skin", GUISkinTypeNames);
        // An unknown skin name reads as -1, which is no skin type at all.
        const EGUI_SKIN_TYPE skinType = type >= 0 && type < static_cast<s32>(EGST_COUNT)
                                            ? static_cast<EGUI_SKIN_TYPE>(type)
                                            : EGST_UNKNOWN;
        // A skin that already has the wanted type is kept and merely takes the new settings;
        // otherwise it is replaced first, so that the settings go to a skin of the saved type.
        if (!CurrentSkin || CurrentSkin->getType() != skinType)
        {
            IGUISkin* skin = createSkin(skinType);
            setSkin(skin);
            // Gives back the reference from createSkin; from here on the skin is reached through
            // CurrentSkin.
            skin->drop();
        }
        CurrentSkin->deserializeAttributes(in, options);
    }
    // The root's size is not part of the file. It follows the present screen, so a layout saved at
    // another resolution does not resize the root.
    const core::rect<s32> screen = screenRect();
    RelativeRect = screen;
    AbsoluteRect = screen;
}

} // namespace irr::gui
