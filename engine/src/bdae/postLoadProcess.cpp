// The steps that make a relocated image ready for use: the version check,
// index fields turned into pointers, textures loaded, and the checks that
// keep every later walk over the file bounded.
#include "CColladaDatabase.h"
#include "CResFile.h"
#include "CResFileManager.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "IVideoDriver.h"
#include "IrrlichtDevice.h"
#include "animationTracks.h"
#include "os.h"
#include "sceneTreeLimits.h"

#include <cstdio>
#include <cstring>

namespace irr::collada
{

// Compared as a whole string, so any difference is a mismatch. The text is repeated by hand in a
// message in checkVersion; change both together.
static constexpr const c8* ExpectedVersion = "0,0,0,215";

namespace
{

// Turns index fields into pointers to the elements they name. On an image
// whose fields were turned before (an in-place image loaded again) it checks
// and marks the pointers they hold instead.
class IndexResolver
{
public:
    // The file is held by reference and the path as a bare pointer, so both must outlive the
    // resolver. The resolved flag fixes one mode for all fields of the pass.
    IndexResolver(res::File& file, bool resolved, const c8* path)
        : File(file), Resolved(resolved), Path(path)
    {
    }

    // Handles one field in either mode. With an array at 0x100 and elements of 16 bytes, index 2
    // becomes 0x120. On a second load, 0x120 is accepted because its distance 0x20 is a multiple
    // of 16 and gives element 2, which must be below the count. A failure is logged and the field
    // is left as it was.
    bool resolve(u32 field, const res::Span& target, u32 elementSize, bool allowNull,
                 const c8* what)
    {
        // The field itself must lie inside the file and on a four-byte boundary before it is read.
        if (!File.fits(field, 4) || (field & 3) != 0)
            return fail(what, 0);
        const u32 value = File.word(field);
        if (Resolved)
        {
            // A turned field marks "none" with 0, while an index field uses -1, since index 0 is a
            // real element.
            if (value == 0 && allowNull)
            {
                File.setNull(field);
                return true;
            }
            // The subtraction wraps when the value lies below the array, but the first test then
            // refuses the field before delta is looked at.
            const u32 delta = value - target.Offset;
            if (value < target.Offset || delta % elementSize != 0 ||
                delta / elementSize >= target.Count)
                return fail(what, value);
            File.setPointer(field, value);
            return true;
        }
        const s32 index = static_cast<s32>(value);
        if (index == -1 && allowNull)
        {
            File.setNull(field);
            return true;
        }
        // The sign is tested first, so the cast sees only non-negative numbers. An index equal to
        // the count is already out of range, and an empty array accepts no index.
        if (index < 0 || static_cast<u32>(index) >= target.Count)
            return fail(what, value);
        File.setPointer(field, target.element(static_cast<u32>(index), elementSize));
        return true;
    }

    // Returns false in every case, so callers can report and leave in one statement. The value is
    // printed signed, which shows 0xFFFFFFFF as -1, and a long path is cut to fit the buffer.
    bool fail(const c8* what, u32 value)
    {
        c8 line[160];
        std::snprintf(line, sizeof(line), "%s: bad %s (%d)", Path, what, static_cast<s32>(value));
        os::Printer::log("Binary scene file refused", line, ELL_ERROR);
        return false;
    }

    res::File& File;
    bool Resolved;
    const c8* Path;
};

// One array field of the root record: where the field lies in that record, how large an element
// is, and the words used when it is refused.
struct RootArray
{
    u32 Offset;
    u32 Size;
    const c8* Name;
};

constexpr RootArray RootArrays[] = {
    {0x10, SAnimation::Size, "animation array"},
    {0x1c, 1, "clip library"},
    {0x24, SCamera::Size, "camera array"},
    {0x2c, SLight::Size, "light array"},
    {0x34, SImage::Size, "image array"},
    {0x3c, SEffect::Size, "shading array"},
    {0x44, SMaterial::Size, "material array"},
    {0x4c, SGeometry::Size, "geometry array"},
    {0x54, SController::Size, "controller array"},
    {0x5c, SEmitter::Size, "emitter array"},
    {0x64, SForce::Size, "force array"},
    {0x6c, SVisualScene::Size, "visual scenes"},
    {0x74, SSceneInstance::Size, "scene instances"},
};

// Turns the source references of an animation's samplers. The last argument caps how many are
// handled: ~0u takes all, while image sequences pass 1. For a sampler at 0x200, the fields at
// 0x204 to 0x210 are turned; the last two of the four may be null.
bool resolveSamplers(IndexResolver& resolver, const SAnimation& animation, u32 samplers)
{
    const res::Span sources = animation.array(4, SSource::Size);
    const res::Span all = animation.array(12, SSampler::Size);
    if (!sources || !all)
        return resolver.fail("animation", animation.getOffset());
    const u32 count = samplers < all.Count ? samplers : all.Count;
    for (u32 i = 0; i < count; ++i)
    {
        const u32 sampler = all.element(i, SSampler::Size);
        for (u32 word = 1; word <= 4; ++word)
            if (!resolver.resolve(sampler + 4 * word, sources, SSource::Size, word >= 3,
                                  "sampler source"))
                return false;
    }
    return true;
}

// Bounded walk of one node tree: no record may be reached from itself, and
// the trees may neither nest nor expand without end.
struct TreeCheck
{
    const c8* Path;
    // Counts visits, not distinct records, over all scenes of the file. Shared child arrays make
    // the difference: if each level has two nodes that point at the same child array, the visits
    // double per level, 2, 4, 8, although the file itself stays small.
    u32 Visits = 0;
    // Offsets of the records on the way down to the current one. Only entries below the current
    // depth are meaningful; deeper ones are left from earlier branches.
    u32 Stack[MaxNodeDepth] = {};

    // Node records lie far apart in a large file: fetching siblings ahead
    // hides most of the wait for memory.
    static void prefetch(const res::File& file, const res::Span& nodes, u32 index)
    {
        // An index past the last sibling is ignored, so no address is formed from beyond the
        // array.
        if (index < nodes.Count)
            __builtin_prefetch(file.getImage() + nodes.element(index, SNode::Size));
    }

    bool walkAll(const res::File& file, const res::Span& nodes, u32 depth)
    {
        for (u32 i = 0; i < nodes.Count; ++i)
        {
            prefetch(file, nodes, i + 24);
            if (!walk(SNode(&file, nodes.element(i, SNode::Size)), depth))
                return false;
        }
        return true;
    }

    // Checks one record and then its children through walkAll, which calls back here one level
    // deeper. The first failure is logged and ends the entire walk.
    bool walk(const SNode& node, u32 depth)
    {
        if (!node)
            return fail("node record outside the file");
        // Has to come before the write to Stack below, which has exactly MaxNodeDepth entries.
        // Since constructNode uses the same limit, a tree that passes is not cut short when it is
        // built.
        if (depth >= MaxNodeDepth)
            return fail("node tree too deep");
        if (++Visits > MaxNodeVisits)
            return fail("node trees too large");
        // Compares with ancestors only. For A, B, A the stack holds A and B at depth 2, and the
        // second A is refused. The same record under two different parents is allowed and merely
        // counts as two visits.
        for (u32 i = 0; i < depth; ++i)
            if (Stack[i] == node.getOffset())
                return fail("node record reachable from itself");
        // Child nodes and instances are both checked, though only the children are walked here;
        // constructNode later reads both.
        if (!node.array(52, SNode::Size) || !node.array(60, SNodeInstance::Size))
            return fail("node arrays outside the file");
        // There is no matching removal: the next sibling overwrites this entry, and the ancestor
        // test reads nothing at or beyond its own depth.
        Stack[depth] = node.getOffset();
        return walkAll(*node.getFile(), node.array(52, SNode::Size), depth + 1);
    }

    bool fail(const c8* reason)
    {
        os::Printer::log("Binary scene file refused", reason, ELL_ERROR);
        os::Printer::log(Path, ELL_ERROR);
        return false;
    }
};

bool checkNodeTrees(const SCollada& root, const c8* path)
{
    // One checker serves all scenes, so the visit limit applies to their total.
    TreeCheck check{path};
    const u32 scenes = root.count<SVisualScene>();
    for (u32 s = 0; s < scenes; ++s)
    {
        const SVisualScene scene = root.get<SVisualScene>(s);
        const res::Span nodes = scene.array(8, SNode::Size);
        if (!nodes)
            return check.fail("visual scene nodes outside the file");
        if (!check.walkAll(*root.getFile(), nodes, 0))
            return false;
    }
    return true;
}

// A material must name an effect, while its two image fields may be null. The first bad field ends
// the pass.
bool resolveMaterials(IndexResolver& resolver, const SCollada& root)
{
    const res::Span effects = root.span<SEffect>();
    const res::Span images = root.span<SImage>();
    const res::Span materials = root.span<SMaterial>();
    for (u32 i = 0; i < materials.Count; ++i)
    {
        const u32 material = materials.element(i, SMaterial::Size);
        if (!resolver.resolve(material + 24, effects, SEffect::Size, false, "material effect") ||
            !resolver.resolve(material + 36, images, SImage::Size, true, "material image") ||
            !resolver.resolve(material + 40, images, SImage::Size, true, "material image"))
            return false;
    }
    return true;
}

// Turns a chain of three references. A texture entry names a texture reference, that names an
// image reference, and that names an image: entry value 5 leads to texture reference 5, which
// might hold 1, and image reference 1 might hold 3 for the fourth image. No link may be null.
bool resolveEffects(IndexResolver& resolver, const SCollada& root)
{
    static constexpr u32 Slots[] = {8, 16, 36, 24, 48};
    const res::File& file = resolver.File;
    const res::Span images = root.span<SImage>();
    const res::Span effects = root.span<SEffect>();
    for (u32 i = 0; i < effects.Count; ++i)
    {
        const SEffect effect(&file, effects.element(i, SEffect::Size));
        const res::Span textureRefs = effect.array(72, 4);
        const res::Span imageRefs = effect.array(80, 4);
        if (!textureRefs || !imageRefs)
            return resolver.fail("shading tables", effect.getOffset());
        for (u32 t = 0; t < textureRefs.Count; ++t)
            if (!resolver.resolve(textureRefs.element(t, 4), imageRefs, 4, false,
                                  "texture reference"))
                return false;
        for (u32 m = 0; m < imageRefs.Count; ++m)
            if (!resolver.resolve(imageRefs.element(m, 4), images, SImage::Size, false,
                                  "image reference"))
                return false;
        for (u32 slot : Slots)
        {
            // The byte at the slot tells whether a texture list is present. With a value other
            // than 1, the word after it is not taken as a pointer and the slot is passed over.
            if (effect.byte(slot) != 1)
                continue;
            u32 list;
            if (!effect.pointer(slot + 4, list))
                return resolver.fail("texture list", effect.getOffset() + slot);
            const res::Span entries = file.array(list, 8);
            if (!entries)
                return resolver.fail("texture list", list);
            // Entries are eight bytes apart, but only the first word of each is a reference to
            // turn.
            for (u32 e = 0; e < entries.Count; ++e)
                if (!resolver.resolve(entries.element(e, 8), textureRefs, 4, false,
                                      "texture entry"))
                    return false;
        }
    }
    return true;
}

// Only morph controllers hold a list of geometry indices, found at offset 16 of their data block.
// Other kinds are skipped before their data is touched, as it has a different layout.
bool resolveMorphs(IndexResolver& resolver, const SCollada& root)
{
    const res::Span geometries = root.span<SGeometry>();
    const u32 controllers = root.count<SController>();
    for (u32 i = 0; i < controllers; ++i)
    {
        const SController controller = root.get<SController>(i);
        u32 data;
        if (controller.getKind() != SController::Morph)
            continue;
        if (!controller.getData(data))
            return resolver.fail("morph data", controller.getOffset());
        const res::Span list = resolver.File.array(data + 16, 4);
        if (!list)
            return resolver.fail("morph geometry list", data);
        for (u32 g = 0; g < list.Count; ++g)
            if (!resolver.resolve(list.element(g, 4), geometries, SGeometry::Size, false,
                                  "morph geometry"))
                return false;
    }
    return true;
}

// Every key the tracks will read lies inside its sources: at least one key
// time, and one value of the channel's layout per key.
bool checkKeys(IndexResolver& resolver, const SAnimation& animation, s32 type)
{
    u32 scalarBytes, scalars;
    // A type without a key layout has nothing to measure here, so the animation passes.
    if (!getKeyLayout(type, scalarBytes, scalars))
        return true;
    if (!getAnimationKeys(animation, scalarBytes, scalars))
        return resolver.fail("animation keys", animation.getOffset());
    return true;
}

// Checks key ranges for animations and image sequences, then the events table. Both paths of
// postLoadProcess call it after resolveSamplers, when the samplers' source fields already hold
// pointers.
bool checkAnimations(IndexResolver& resolver, const SCollada& root)
{
    for (u32 i = 0; i < root.count<SAnimation>(); ++i)
    {
        const SAnimation animation = root.get<SAnimation>(i);
        // An animation without a channel has no type to take a layout from, so its keys are not
        // examined.
        if (const SChannel channel = animation.getChannel())
            if (!checkKeys(resolver, animation, channel.getType()))
                return false;
    }
    // Image sequences are measured with the fixed layout type 18; no channel of theirs is
    // consulted.
    for (u32 i = 0; i < root.count<SImage>(); ++i)
        if (const SImage image = root.get<SImage>(i); image.getKind() != 0)
            if (!checkKeys(resolver, image.getSequence(), 18))
                return false;
    u32 table;
    // The events table is optional, and a file without one is accepted.
    if (!root.pointer(0x18, table))
        return true;
    const res::File& file = resolver.File;
    // A table record that does not fit in the file is given the count -1, so it is refused by the
    // same test as a negative count.
    const s32 count = file.fits(table, 24) ? file.int32(table + 4) : -1;
    u32 times = 0, names = 0;
    // With a count of 0 the array pointers are not examined, so an empty table needs no arrays.
    // Otherwise each pointer must be read successfully before its range is tested.
    if (count < 0 ||
        (count > 0 && (!file.pointer(table + 8, times) || !file.pointer(table + 20, names) ||
                       !file.fits(times, 4 * u32(count)) || !file.fits(names, 4 * u32(count)))))
        return resolver.fail("events table", table);
    for (s32 i = 0; i < count; ++i)
        if (!file.text(names + 4 * u32(i)))
            return resolver.fail("event name", u32(i));
    return true;
}

// Returns true when loading may go on. A missing version string counts as a mismatch. On a
// mismatch, only VersionCheckBehavior 1 refuses the file; other values log the warnings and
// continue.
bool checkVersion(const SCollada& root, const c8* path)
{
    const c8* version = root.getVersion();
    if (version && std::strcmp(version, ExpectedVersion) == 0)
        return true;
    os::Printer::log("- Error - Collada binary version check failed -----", ELL_WARNING);
    os::Printer::log("- Expected versions : 0,0,0,215", ELL_WARNING);
    os::Printer::log(path, ELL_WARNING);
    os::Printer::log(version ? version : "", ELL_WARNING);
    if (CColladaDatabase::VersionCheckBehavior == 1)
    {
        os::Printer::log("- The file won't be loaded\t\t\t\t\t\t\t -", ELL_ERROR);
        os::Printer::log("- see CColladaDatabase::setVersionCheckBehavior(...) -", ELL_ERROR);
        os::Printer::log("------------------------------------------------------", ELL_ERROR);
        return false;
    }
    os::Printer::log("- The file will be loaded\t\t\t\t\t\t\t -", ELL_WARNING);
    os::Printer::log("- see CColladaDatabase::setVersionCheckBehavior(...) -", ELL_WARNING);
    os::Printer::log("------------------------------------------------------", ELL_WARNING);
    return true;
}

} // namespace

// Returns 0 when the image is ready and -1 when it is refused. Root arrays and node trees are
// checked on both paths, because later steps and scene construction walk them. After that, a fresh
// image has its index fields turned, while one turned earlier has its pointers verified.
int CResFileManager::postLoadProcess(CResFile* file, io::IReadFile* readFile)
{
    if (!file)
        return -1;
    CColladaDatabase handle(file);
    const c8* path = file->getFileName().c_str();
    res::File& data = file->getData();
    const SCollada root = file->getRoot();
    // The mode is read once, before any field changes, and the null test keeps isPostLoaded from
    // being asked of a missing root.
    IndexResolver resolver(data, root && root.isPostLoaded(), path);
    // The comma operator runs fail for its log line, discards its false and returns -1.
    if (!root)
        return resolver.fail("root record", 0), -1;
    // The clip library at 0x1c is exempt from this loop; each other array must lie within the
    // file.
    for (const RootArray& array : RootArrays)
        if (array.Offset != 0x1c && !root.array(array.Offset, array.Size))
            return resolver.fail(array.Name, root.word(array.Offset)), -1;
    if (!checkNodeTrees(root, path))
        return -1;

    if (resolver.Resolved)
    {
        // Only an image kept in memory and loaded again in place gets here:
        // its fields were turned before, so they are checked and marked.
        const u32 animations = root.count<SAnimation>();
        for (u32 i = 0; i < animations; ++i)
            if (!resolveSamplers(resolver, root.get<SAnimation>(i), ~0u))
                return -1;
        for (u32 i = 0; i < root.count<SImage>(); ++i)
            if (const SImage image = root.get<SImage>(i); image.getKind() != 0)
                if (!resolveSamplers(resolver, image.getSequence(), 1))
                    return -1;
        if (!resolveMaterials(resolver, root) || !resolveEffects(resolver, root) ||
            !resolveMorphs(resolver, root) || !checkAnimations(resolver, root))
            return -1;
        // Shared tracks are set anew for the reloaded image, after all its pointers have been
        // verified.
        for (u32 i = 0; i < animations; ++i)
            file->setSharedTrack(i, CColladaDatabase::getAnimationTrackEx(root.get<SAnimation>(i)));
        // Textures belong to the file object and not to the image bytes, so they are loaded again
        // even though the fields were already turned.
        updateExternalResources(file, readFile);
        return 0;
    }

    // No index field has been turned at this point, so a refused version leaves them as they were.
    if (!checkVersion(root, path))
        return -1;
    const u32 animations = root.count<SAnimation>();
    for (u32 i = 0; i < animations; ++i)
    {
        const SAnimation animation = root.get<SAnimation>(i);
        file->setSharedTrack(i, CColladaDatabase::getAnimationTrackEx(animation));
        if (!resolveSamplers(resolver, animation, ~0u))
            return -1;
    }
    for (u32 i = 0; i < root.count<SImage>(); ++i)
        if (const SImage image = root.get<SImage>(i); image.getKind() != 0)
            if (!resolveSamplers(resolver, image.getSequence(), 1))
                return -1;
    if (!checkAnimations(resolver, root))
        return -1;
    // Follows the sampler and key checks because animated images take their frame names from the
    // sequence's sources.
    loadTextures(file, readFile);
    if (!resolveMaterials(resolver, root) || !resolveEffects(resolver, root) ||
        !resolveMorphs(resolver, root))
        return -1;
    // Written last, when the index fields have become pointers. It marks the image for the
    // verifying path: turning the fields a second time would read pointers as indices.
    data.setWord(root.getOffset() + 8, 1);
    return 0;
}

// The null test belongs here because loadTextures uses the file without one.
void CResFileManager::updateExternalResources(CResFile* file, io::IReadFile* readFile)
{
    if (file)
        loadTextures(file, readFile);
}

namespace
{

// Tries three places in turn: beside the scene file, under the plain name, and in the buffer the
// read file supplies. For a folder "data/props" and the name "crate.tga" that means
// "data/props/crate.tga", then "crate.tga", then the buffer. Null means that none had it, or that
// there is no driver or name.
video::ITexture* findTexture(IrrlichtDevice* device, const core::stringc& dir, const c8* name,
                             io::IReadFile* readFile)
{
    video::IVideoDriver* driver = device ? device->getVideoDriver() : nullptr;
    if (!driver || !name)
        return nullptr;
    // A texture name from the file that leaves the data folder would let
    // the file read anything on the machine.
    if (!isDataRelativeName(name))
    {
        os::Printer::log("Refused a texture name outside the data", name, ELL_ERROR);
        return nullptr;
    }
    core::stringc besideFile = dir;
    besideFile += "/";
    besideFile += name;
    // A miss in the first place is normal, so messages below error level are silenced for both
    // attempts. The level is put back straight after them, with no return in between.
    const ELOG_LEVEL level = os::Printer::getLogLevel();
    os::Printer::setLogLevel(ELL_ERROR);
    video::ITexture* texture = driver->getTexture(besideFile);
    if (!texture)
        texture = driver->getTexture(name);
    os::Printer::setLogLevel(level);
    if (!texture && readFile && device->getFileSystem())
    {
        s32 size = 0;
        void* buffer = readFile->getExternalBuffer(name, &size);
        if (buffer && size > 0)
        {
            // The memory file takes the same path as the first attempt. It is needed only while
            // the driver reads the texture, so it is dropped at once.
            io::IReadFile* memory = device->getFileSystem()->createMemoryReadFile(
                buffer, size, besideFile.c_str(), false);
            if (memory)
            {
                texture = driver->getTexture(memory, false);
                memory->drop();
            }
        }
    }
    return texture;
}

} // namespace

// Fills the file's texture slots, addressed by image and frame. An ordinary image uses frame 0
// alone, the slot constructImage reads, and an animated one uses a slot per frame. A texture that
// cannot be found leaves null in its slot and does not fail the load.
void CResFileManager::loadTextures(CResFile* file, io::IReadFile* readFile)
{
    // Without a device the folder falls back to ".", and findTexture then returns null for every
    // name.
    io::IFileSystem* fileSystem = Device ? Device->getFileSystem() : nullptr;
    const core::stringc dir =
        fileSystem ? folderOf(fileSystem, file->getFileName()) : core::stringc(".");
    const SCollada root = file->getRoot();
    const u32 images = root.count<SImage>();
    // This also runs on a reload, so the previous textures are let go before the slots are filled
    // again.
    file->releaseTextures();
    for (u32 i = 0; i < images; ++i)
    {
        const SImage image = root.get<SImage>(i);
        if (image.getKind() == 0)
        {
            file->setTexture(i, 0, findTexture(Device, dir, image.getFileName(), readFile));
            continue;
        }
        const SAnimation sequence = image.getSequence();
        const SSource times = sequence.getSource(0);
        const SSource names = sequence.getSource(2);
        const res::Span frames = times.getElements(4);
        const res::Span texts = names.getElements(4);
        // The number of key times decides the number of frames. With 5 times and 3 names, frames 3
        // and 4 pass a null name and get null textures, so frame numbers stay in step with the
        // times.
        for (u32 j = 0; j < frames.Count; ++j)
        {
            const c8* name = j < texts.Count ? file->getData().text(texts.element(j, 4)) : nullptr;
            file->setTexture(i, j, findTexture(Device, dir, name, readFile));
        }
    }
}

} // namespace irr::collada
