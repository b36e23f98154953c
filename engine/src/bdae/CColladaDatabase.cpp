/*
 * Answers lookups on a loaded resource file through a counted handle: copies share the file, and
 * each handle gives back its own reference. Queries start at the root record and find animations,
 * nodes and other records by index, id or channel. Default values come back as addresses, mostly
 * inside the file image, so they must not outlive the loaded file. A separate static table maps
 * channel types to the tracks that blend them and is filled on the first request.
 */
#include "CColladaDatabase.h"

#include "CColladaFactory.h"
#include "CResFile.h"
#include "CResFileManager.h"
#include "animationTracks.h"
#include "sceneTreeLimits.h"

#include <cstring>

namespace irr::collada
{

CColladaFactory CColladaDatabase::DefaultFactory;
bool CColladaDatabase::OptimizeSceneNodes = false;
int CColladaDatabase::VersionCheckBehavior = 0;

// getDefaultValue hands out the addresses of these two, so they need static storage; types 15 and
// 16 therefore answer without any file.
static f32 defaultUOffset = 0.0f;
static f32 defaultVOffset = 0.0f;

CColladaDatabase::CColladaDatabase(const c8* fileName, CColladaFactory* factory) : Factory(factory)
{
    // Without a file manager the handle stays empty, and getRoot then gives an empty record.
    CResFileManager* cache = CResFileManager::s_Inst;
    File = cache ? cache->load(fileName) : nullptr;
    if (File)
        File->grab();
}

CColladaDatabase::CColladaDatabase(CResFile* file, CColladaFactory* factory)
    : File(file), Factory(factory)
{
    if (File)
        File->grab();
}

CColladaDatabase::CColladaDatabase(const CColladaDatabase& other)
    : File(other.File), Factory(other.Factory)
{
    if (File)
        File->grab();
}

CColladaDatabase& CColladaDatabase::operator=(const CColladaDatabase& other)
{
    if (other.File)
        other.File->grab();
    release();
    File = other.File;
    Factory = other.Factory;
    return *this;
}

CColladaDatabase::~CColladaDatabase()
{
    release();
}

void CColladaDatabase::release()
{
    // The member is cleared first, so a second release does nothing. The manager takes the
    // reference back while it exists; once it is gone the file is dropped directly.
    CResFile* file = File;
    File = nullptr;
    if (!file)
        return;
    if (CResFileManager::s_Inst)
        CResFileManager::s_Inst->releaseHandle(file);
    else
        file->drop();
}

SCollada CColladaDatabase::getRoot() const
{
    return File ? File->getRoot() : SCollada();
}

const c8* CColladaDatabase::getVersion() const
{
    return getRoot().getVersion();
}

SAnimation CColladaDatabase::getAnimation(s32 index) const
{
    // The sign is tested before the cast, because -1 would turn into index 4294967295. The other
    // getters by index do the same.
    return index < 0 ? SAnimation() : getRoot().get<SAnimation>(static_cast<u32>(index));
}

// Positions match positions and rotations rotations whatever the component;
// every other type needs the same type and target index.
static bool channelMatches(s32 wanted, u8 wantedIndex, const SChannel& channel)
{
    const s32 type = channel.getType();
    // A wanted type 2 accepts a channel of type 4, and 5 accepts 9, with the target index ignored.
    // A wanted type 17 with index 3 accepts only type 17 with index 3.
    auto isPosition = [](s32 t) { return t >= 1 && t <= 4; };
    auto isRotation = [](s32 t) { return t == 5 || t == 9; };
    if (isPosition(wanted))
        return isPosition(type);
    if (isRotation(wanted))
        return isRotation(type);
    return type == wanted && channel.getTargetIndex() == wantedIndex;
}

SAnimation CColladaDatabase::getAnimation(const c8* targetId, s32 type, u8 targetIndex) const
{
    const SCollada root = getRoot();
    const u32 count = root.count<SAnimation>();
    // The scan is linear and the first match wins, so file order decides between duplicates. A
    // null id ends the loop before strcmp could see it.
    for (u32 i = 0; targetId && i < count; ++i)
    {
        const SAnimation animation = root.get<SAnimation>(i);
        const SChannel channel = animation.getChannel();
        if (channel && std::strcmp(channel.getTargetId(), targetId) == 0 &&
            channelMatches(type, targetIndex, channel))
            return animation;
    }
    return SAnimation();
}

SAnimation CColladaDatabase::getBlendableAnimation(const SChannel& channel) const
{
    if (!channel)
        return SAnimation();
    // The channel may come from another database: only its target id, type and index are used to
    // find the counterpart here.
    return getAnimation(channel.getTargetId(), channel.getType(), channel.getTargetIndex());
}

SLibraryAnimationClips CColladaDatabase::getAnimationClipLibrary() const
{
    return getRoot().getClipLibrary();
}

SController CColladaDatabase::getController(s32 index) const
{
    return index < 0 ? SController() : getRoot().get<SController>(static_cast<u32>(index));
}

SGeometry CColladaDatabase::getGeometry(s32 index) const
{
    return index < 0 ? SGeometry() : getRoot().get<SGeometry>(static_cast<u32>(index));
}

static SNode findNode(const c8* id, const SNode& node, u32 depth)
{
    // The depth limit bounds the recursion however deeply the records nest. The start node has
    // depth 0, so nodes at depth MaxNodeDepth are no longer visited.
    if (!node || depth >= MaxNodeDepth)
        return SNode();
    if (std::strcmp(node.getId(), id) == 0)
        return node;
    const u32 children = node.getChildCount();
    // Depth first: a whole subtree is searched before the next sibling, and the first node with
    // the id wins.
    for (u32 i = 0; i < children; ++i)
        if (SNode found = findNode(id, node.getChild(i), depth + 1))
            return found;
    return SNode();
}

SNode CColladaDatabase::getNode(const c8* id, const SNode& start) const
{
    return id ? findNode(id, start, 0) : SNode();
}

// The node record of that id in the first visual scene's trees.
static SNode findDefaultNode(const CColladaDatabase& database, const c8* id)
{
    const SVisualScene scene = database.getRoot().get<SVisualScene>(0);
    for (u32 i = 0; i < scene.getNodeCount(); ++i)
        if (SNode node = database.getNode(id, scene.getNode(i)))
            return node;
    return SNode();
}

// The address of a field inside the image, or null when it does not fit.
static const void* fieldAddress(const SRecord& record, u32 at, u32 bytes)
{
    const res::File* file = record.getFile();
    // The range is checked before an address is formed. For a record at 200, a field at 12 of 12
    // bytes needs bytes 212 to 223 inside the file.
    if (!file || !file->fits(record.getOffset() + at, bytes))
        return nullptr;
    return file->getImage() + record.getOffset() + at;
}

static bool answer(const void* address, const void** out)
{
    // On failure the caller's pointer keeps its earlier value.
    if (!address)
        return false;
    *out = address;
    return true;
}

// The colour of a shading slot, when the slot is a colour.
static const void* slotColour(const SEffect& effect, u32 slot)
{
    u32 colour;
    // A slot byte of 1 means the slot holds no colour. Otherwise the colour's offset stands 4
    // bytes into the slot, so slot 16 is read at 20, and the 4 colour bytes must fit too.
    if (!effect || effect.byte(slot) == 1 || !effect.pointer(slot + 4, colour) ||
        !effect.getFile()->fits(colour, 4))
        return nullptr;
    return effect.getFile()->getImage() + colour;
}

bool CColladaDatabase::getDefaultValue(const c8* targetId, s32 type, const void** out,
                                       s32 index) const
{
    if (!out)
        return false;
    const SCollada root = getRoot();
    switch (type)
    {
    // The result is false either way; a node that exists only sets the output to null.
    case 0:
        if (findDefaultNode(*this, targetId))
            *out = nullptr;
        return false;
    // All four position types get the address of the same 12 bytes, so a channel for a single
    // component also receives the whole vector.
    case 1:
    case 2:
    case 3:
    case 4:
        return answer(fieldAddress(findDefaultNode(*this, targetId), 12, 12), out);
    case 5:
    case 9:
        return answer(fieldAddress(findDefaultNode(*this, targetId), 24, 16), out);
    // Types 10 and 11 point to the start of the 12 bytes at 40; 12 and 13 point to the second and
    // third 4 bytes, at 44 and 48.
    case 10:
    case 11:
        return answer(fieldAddress(findDefaultNode(*this, targetId), 40, 12), out);
    case 12:
        return answer(fieldAddress(findDefaultNode(*this, targetId), 44, 4), out);
    case 13:
        return answer(fieldAddress(findDefaultNode(*this, targetId), 48, 4), out);
    case 15:
        *out = &defaultUOffset;
        return true;
    case 16:
        *out = &defaultVOffset;
        return true;
    case 17:
    {
        // The only case that uses the index: it picks one 4-byte weight, so index 3 reads 12 bytes
        // past the start of the weights. A negative index is refused before the cast.
        const SController controller = root.findId<SController>(targetId);
        u32 data, weights;
        if (!controller || !controller.getData(data) || index < 0 ||
            !File->getData().pointer(data + 28, weights))
            return false;
        const u32 at = weights + 4 * static_cast<u32>(index);
        if (!File->getData().fits(at, 4))
            return false;
        *out = File->getData().getImage() + at;
        return true;
    }
    case 19:
        return answer(fieldAddress(root.findId<SLight>(targetId), 12, 4), out);
    case 24:
        return answer(slotColour(root.findId<SEffect>(targetId), 16), out);
    case 25:
        return answer(fieldAddress(root.findId<SEffect>(targetId), 56, 4), out);
    case 46:
        return answer(slotColour(root.findId<SEffect>(targetId), 8), out);
    // Unlike a failed lookup above, an unknown type also clears the output.
    default:
        *out = nullptr;
        return false;
    }
}

bool CColladaDatabase::getDefaultValue(const SChannel& channel, const void** out) const
{
    // The channel's target index selects the weight for type 17.
    return channel &&
           getDefaultValue(channel.getTargetId(), channel.getType(), out, channel.getTargetIndex());
}

// The channel types that have a shared blending track; the tracks install
// themselves in this table.
static constexpr s32 LastTrackType = 46;
// This also serves as the bounds check for SharedTracks: accepted types lie between 1 and 45,
// inside its 47 entries. A type added here must stay within LastTrackType.
static bool hasSharedTrack(s32 type)
{
    if ((type >= 1 && type <= 5) || type == 9 || type == 10 || type == 15 || type == 16 ||
        type == 17 || type == 19 || type == 23 || type == 24 || type == 25)
        return true;
    return type >= 27 && type <= 45;
}
static const IAnimationTrackEx* SharedTracks[LastTrackType + 1] = {};

bool CColladaDatabase::registerAnimationTrackEx(s32 type, const IAnimationTrackEx* track)
{
    if (!hasSharedTrack(type))
        return false;
    // A later registration for the same type replaces the earlier one. The table holds a plain
    // pointer, so the track must outlive its use.
    SharedTracks[type] = track;
    return true;
}

const IAnimationTrackEx* CColladaDatabase::getAnimationTrackEx(const SAnimation& animation)
{
    // The static initialiser runs registration once, before the first table read. Registration
    // must not call this method, since re-entering the initialiser is undefined.
    static const bool registered = (registerSharedTracks(), true);
    (void)registered;
    const SChannel channel = animation.getChannel();
    if (!channel)
        return nullptr;
    const s32 type = channel.getType();
    // Null also results for an accepted type for which no track was registered.
    return hasSharedTrack(type) ? SharedTracks[type] : nullptr;
}

} // namespace irr::collada
