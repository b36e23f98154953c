// tennis-data bdae dump FILE --mount PATH...: loads a binary scene file
// through the engine's cache, as the game does, and prints what it holds.
#include "Command.h"
#include "EngineLog.h"
#include "MountPath.h"

#include "CColladaDatabase.h"
#include "CMaterial.h"
#include "CResFile.h"
#include "CResFileManager.h"
#include "CSceneNodeAnimator.h"
#include "EMaterialTypes.h"
#include "IColladaMesh.h"
#include "IFileSystem.h"
#include "IMeshBuffer.h"
#include "IrrlichtDevice.h"
#include "S3DVertexComponentArrays.h"
#include "animationKeys.h"
#include "os.h"
#include "printableText.h"

#include <cstdio>
#include <string>

namespace tennisdata
{

// Loads one scene file through a windowless engine device and prints its contents as text. The
// command mounts the given paths in order, opens the file as a database, then prints in two ways:
// plain records are read straight from the file's root, while materials and geometries are also
// built by the engine, so the output shows what it makes of them. Objects the engine builds are
// handed over with a reference that the printing code drops. The database has to be gone before
// the device is released.
static int runBdae(const Args& args);

TENNIS_DATA_COMMAND(bdaeCommand, "bdae",
                    "bdae dump FILE --mount PATH...\n\n"
                    "  FILE          a .bdae scene file's name as the game asks for it\n"
                    "  --mount PATH  one or more archives (.pak) or folders to look in for it and\n"
                    "                its companion files",
                    "print the header, arrays, node tree, cameras, lights, materials, geometries, "
                    "controllers, channels, clips and events of a .bdae file",
                    runBdae);

namespace
{

using namespace irr;
using namespace irr::collada;

// One counted array in the file's root record: where it sits, how large one element is, and the
// label to print. Offset and size are passed together to root.array(), so they must describe the
// same record type.
struct RootArrayName
{
    u32 offset;
    u32 size;
    const char* name;
};

// The dump prints the counts in this order. An array added here gets its count line with no other
// change.
constexpr RootArrayName RootArrayNames[] = {
    {SAnimation::RootArray, SAnimation::Size, "animations"},
    {SCamera::RootArray, SCamera::Size, "cameras"},
    {SLight::RootArray, SLight::Size, "lights"},
    {SImage::RootArray, SImage::Size, "images"},
    {SEffect::RootArray, SEffect::Size, "shading records"},
    {SMaterial::RootArray, SMaterial::Size, "materials"},
    {SGeometry::RootArray, SGeometry::Size, "geometries"},
    {SController::RootArray, SController::Size, "controllers"},
    {SEmitter::RootArray, SEmitter::Size, "emitters"},
    {SForce::RootArray, SForce::Size, "forces"},
    {SVisualScene::RootArray, SVisualScene::Size, "visual scenes"},
    {SSceneInstance::RootArray, SSceneInstance::Size, "scene instances"},
};

// Gives a label for every kind value, known or not. The caller prints the number beside it, so two
// different unlisted kinds can still be told apart.
const char* instanceKindName(s32 kind)
{
    switch (kind)
    {
    case SNodeInstance::Camera:
        return "camera";
    case SNodeInstance::Controller:
        return "controller";
    case SNodeInstance::Geometry:
        return "geometry";
    case SNodeInstance::Light:
        return "light";
    case SNodeInstance::Emitter:
        return "emitter";
    case SNodeInstance::Force:
        return "force";
    default:
        return "skipped kind";
    }
}

// Texts come from the file: shown escaped, so a file cannot drive the terminal.
std::string text(const c8* value)
{
    return value ? core::printableText(value) : "(none)";
}

// Unlike text(), a null value becomes an empty string here, because the callers put their own
// quotation marks around the result. A missing id therefore prints as "" and not as (none).
std::string quoted(const c8* value)
{
    return core::printableText(value ? value : "", true);
}

// Prints a node, then its instances, then its children by recursion, so the output is a
// depth-first tree. The indent is two spaces a level: depth 1 gives two spaces, depth 3 gives six,
// and instance lines go two further than their node.
void printNode(const SNode& node, int depth)
{
    const std::string indent(static_cast<std::size_t>(2 * depth), ' ');
    const core::vector3df p = node.getPosition();
    const core::quaternion r = node.getRotation();
    const core::vector3df s = node.getScale();
    std::printf(
        "%snode \"%s\" name \"%s\" at (%g, %g, %g) rotation (%g, %g, %g, %g) scale (%g, %g, "
        "%g)\n",
        indent.c_str(), quoted(node.getId()).c_str(), quoted(node.getName()).c_str(), p.X, p.Y, p.Z,
        r.X, r.Y, r.Z, r.W, s.X, s.Y, s.Z);
    for (u32 i = 0; i < node.getInstanceCount(); ++i)
    {
        const SNodeInstance instance = node.getInstance(i);
        std::printf("%s  instance %s (%d) %s\n", indent.c_str(),
                    instanceKindName(instance.getKind()), instance.getKind(),
                    text(instance.getInstance().getUrl()).c_str());
    }
    for (u32 i = 0; i < node.getChildCount(); ++i)
        printNode(node.getChild(i), depth + 1);
}

// The kind indexes the name table directly, so the order of the names matters. The value is signed
// and comes from the file, hence both bounds are tested: 2 gives "spot", while -1 and 4 give
// "other".
const char* lightKindName(s32 kind)
{
    static const char* const names[] = {"ambient", "point", "spot", "directional"};
    return kind >= 0 && kind < 4 ? names[kind] : "other";
}

// Writes no line break, so that a caller can place the box in the middle of a line.
void printBox(const core::aabbox3df& box)
{
    std::printf("box (%g, %g, %g)-(%g, %g, %g)", box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z,
                box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z);
}

// Has the database build every material by its id and prints the type it ended up with, next to
// the shading record that the file names.
void printMaterials(const CColladaDatabase& database)
{
    const SCollada root = database.getRoot();
    for (u32 i = 0; i < root.count<SMaterial>(); ++i)
    {
        const SMaterial record = root.get<SMaterial>(i);
        CMaterial* material = database.constructMaterial(record.getId(), nullptr);
        const u32 type = material ? material->getMaterial().Type : 0;
        // The type is tested against the table's size before it is used as an index. When no
        // material was built, type is 0, which is itself a valid index, so the pointer is tested
        // as well and the line reads "nothing (0)".
        std::printf("material \"%s\" shading \"%s\" prepares to %s (%u)\n",
                    quoted(record.getId()).c_str(), quoted(record.getEffect().getId()).c_str(),
                    material && type < video::BUILT_IN_MATERIAL_TYPE_COUNT
                        ? video::sBuiltInMaterialTypeNames[type]
                        : "nothing",
                    type);
        // constructMaterial() hands over a reference, which is given back once the line is
        // printed.
        if (material)
            material->drop();
    }
}

// A component with no data is left out of the line altogether, so the buffer line lists just the
// arrays that are present.
void printComponent(const char* name, const video::S3DVertexComponentArrays::SComponent& c)
{
    if (c.Data)
        std::printf(" %s type %u stride %u", name, c.Type, c.Stride);
}

// Prints each geometry's record first and then the mesh built from it. The record's line is left
// open until the build has been tried, so that "(refused)" can be added to its end.
void printGeometries(const CColladaDatabase& database)
{
    const SCollada root = database.getRoot();
    for (u32 i = 0; i < root.count<SGeometry>(); ++i)
    {
        const SGeometry record = root.get<SGeometry>(i);
        std::printf("geometry \"%s\" %s layout, %u buffers, ", quoted(record.getId()).c_str(),
                    record.getMesh().isPacked() ? "packed" : "separate", record.getBufferCount());
        printBox(record.getBox());
        scene::IColladaMesh* mesh = database.constructGeometry(record.getId(), nullptr);
        std::printf("%s\n", mesh ? "" : " (refused)");
        // Testing mesh in the loop condition skips the buffers of a refused geometry, and the
        // outer loop goes on with the next one.
        for (u32 b = 0; mesh && b < mesh->getMeshBufferCount(); ++b)
        {
            const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
            // getVertices() gives an untyped view, and the cast relies on these mesh buffers
            // describing their vertices as component arrays. A buffer with another vertex layout
            // would be misread here.
            const auto* arrays =
                static_cast<const video::S3DVertexComponentArrays*>(buffer->getVertices());
            std::printf("  buffer %u: %u vertices, %u indices,", b, buffer->getVertexCount(),
                        buffer->getIndexCount());
            printComponent("position", arrays->Position);
            printComponent("normal", arrays->Normal);
            printComponent("texcoord0", arrays->TexCoord0);
            printComponent("texcoord1", arrays->TexCoord1);
            printComponent("colour", arrays->Color);
            std::printf(", ");
            printBox(buffer->getBoundingBox());
            std::printf("\n");
        }
        // The buffers and their arrays are borrowed from the mesh, so it is dropped after the last
        // of them has been printed.
        if (mesh)
            mesh->drop();
    }
}

// Each kind of controller keeps its own data record, whose offset getData() stores in data. When
// it returns false, a default-made morph or skin is printed in its place, so the controller still
// gets its line.
void printControllers(const SCollada& root)
{
    for (u32 i = 0; i < root.count<SController>(); ++i)
    {
        const SController controller = root.get<SController>(i);
        u32 data = 0;
        const bool hasData = controller.getData(data);
        const res::File* file = controller.getFile();
        switch (controller.getKind())
        {
        case SController::Morph:
        {
            const SMorph morph = hasData ? SMorph(file, data) : SMorph();
            std::printf("controller \"%s\" morph of \"%s\", %s, %u targets\n",
                        quoted(controller.getId()).c_str(), quoted(morph.getBase()).c_str(),
                        morph.isRelative() ? "relative" : "normalised", morph.getTargetCount());
            break;
        }
        case SController::Skin:
        {
            const SSkin skin = hasData ? SSkin(file, data) : SSkin();
            std::printf("controller \"%s\" skin of \"%s\", %u joints, %u weights, %u "
                        "influences\n",
                        quoted(controller.getId()).c_str(), quoted(skin.getSource()).c_str(),
                        skin.getJoints().size(), skin.getWeightCount(), skin.getInfluenceCount());
            break;
        }
        case SController::ModularSkin:
            // Just the number of modules is wanted, so the array of 32-byte elements is opened for
            // its count and no element is read.
            std::printf("controller \"%s\" modular skin of %u modules\n",
                        quoted(controller.getId()).c_str(),
                        hasData ? file->array(data, 32).Count : 0);
            break;
        default:
            std::printf("controller \"%s\" of kind %d\n", quoted(controller.getId()).c_str(),
                        controller.getKind());
        }
    }
}

// Prints the channels, then the named clips, then the events. The events come last because the
// function returns early when the file has no table for them.
void printAnimations(const SCollada& root)
{
    for (u32 i = 0; i < root.count<SAnimation>(); ++i)
    {
        const SAnimation animation = root.get<SAnimation>(i);
        const SChannel channel = animation.getChannel();
        // Only the times are needed here: no value layout is assumed.
        const SAnimationKeys keys = getAnimationKeys(animation, 4, 0);
        std::printf("channel %u: type %d target \"%s\" index %u keys %d", i, channel.getType(),
                    quoted(channel.getTargetId()).c_str(), channel.getTargetIndex(), keys.Count);
        // A channel without keys has no first or last time to ask for, so its line ends after the
        // count.
        if (keys)
            std::printf(" from %d to %d ms", keys.time(0), keys.time(keys.last()));
        std::printf("\n");
    }
    const res::File& data = *root.getFile();
    // Each clip is a 12-byte record: its name at 0, its start at 4 and its end at 8, both times in
    // milliseconds. For a record at offset 100, the times are read at 104 and 108.
    const res::Span clips = root.getClipLibrary().array(0, 12);
    for (u32 i = 0; i < clips.Count; ++i)
    {
        const u32 at = clips.element(i, 12);
        std::printf("clip \"%s\" %d to %d ms\n", quoted(data.text(at)).c_str(), data.int32(at + 4),
                    data.int32(at + 8));
    }
    // table is set by pointer() and may be read only when that call returns true. A false result
    // means there are no events to list.
    u32 table;
    if (!root.pointer(0x18, table))
        return;
    const CEventsManager events(&data, table);
    for (s32 i = 0; i < events.getCount(); ++i)
        std::printf("event \"%s\" at %d ms\n", quoted(events.getName(i)).c_str(),
                    events.getTime(i));
}

// Prints the header, the array counts and then the records that can be read without building
// engine objects. Materials, geometries and controllers are left to the caller, which prints them
// afterwards.
void dump(const CResFile& file)
{
    const res::File& data = file.getData();
    const SCollada root = file.getRoot();
    // The flags are a 16-bit value stored low byte first: bytes 0x01 and 0x02 give 0x0201.
    const u16 flags = static_cast<u16>(data.byte(6) | data.byte(7) << 8);
    std::printf("file %s\n", text(file.getFileName().c_str()).c_str());
    // The data shown is the loaded copy, in which the relocated flag may be set, so that bit is
    // masked out to show the flags without it. The tag is fixed text in the format string and is
    // not read here.
    std::printf("header: tag BRES, flags 0x%04x in the file, relocation table at %u\n",
                flags & ~res::RelocatedFlag, data.word(8));
    std::printf("relocation entries: %u\n", data.getRelocationCount());
    std::printf("version: %s\n", text(root.getVersion()).c_str());
    for (const RootArrayName& array : RootArrayNames)
        std::printf("%s: %u\n", array.name, root.array(array.offset, array.size).Count);

    for (u32 i = 0; i < root.count<SSceneInstance>(); ++i)
    {
        const SSceneInstance instance = root.get<SSceneInstance>(i);
        std::printf("scene instance %u: kind %d %s\n", i, instance.getKind(),
                    text(instance.getInstance().getUrl()).c_str());
    }
    for (u32 i = 0; i < root.count<SVisualScene>(); ++i)
    {
        const SVisualScene visual = root.get<SVisualScene>(i);
        std::printf("visual scene \"%s\" name \"%s\"\n", quoted(visual.getId()).c_str(),
                    quoted(visual.getName()).c_str());
        // Top-level nodes start at depth 1, which sets them in under their scene's line.
        for (u32 n = 0; n < visual.getNodeCount(); ++n)
            printNode(visual.getNode(n), 1);
    }
    for (u32 i = 0; i < root.count<SCamera>(); ++i)
    {
        const SCamera camera = root.get<SCamera>(i);
        std::printf(
            "camera \"%s\" %s %g aspect %g target \"%s\"\n", quoted(camera.getId()).c_str(),
            camera.isOrthographic() ? "orthographic magnification" : "perspective field of view",
            camera.getFieldOfView(), camera.getAspectRatio(), quoted(camera.getTarget()).c_str());
    }
    for (u32 i = 0; i < root.count<SLight>(); ++i)
    {
        const SLight light = root.get<SLight>(i);
        std::printf("light \"%s\" %s colour %u,%u,%u,%u intensity %g\n",
                    quoted(light.getId()).c_str(), lightKindName(light.getKind()),
                    light.getColor(0), light.getColor(1), light.getColor(2), light.getColor(3),
                    light.getIntensity());
    }
    printAnimations(root);
}

} // namespace

// Once the device exists, failures are kept in result instead of returned at once, so that every
// path reaches the drop at the end.
static int runBdae(const Args& args)
{
    // The shortest valid call is "dump FILE --mount PATH", four arguments. The size is tested
    // first, which makes the reads of args[0] and args[2] valid.
    if (args.size() < 4 || args[0] != "dump" || args[2] != "--mount")
        return usageError(bdaeCommand);
    // The log is made before the device that receives its event receiver, and as a local it is
    // destroyed after the device has been dropped.
    EngineLog log;
    SIrrlichtCreationParameters params;
    // The null driver needs no window or graphics hardware, so the command can run from a plain
    // terminal.
    params.DriverType = video::EDT_NULL;
    params.EventReceiver = EngineLog::receiver();
    IrrlichtDevice* device = createDeviceEx(params);
    if (!device)
        return fail("cannot start the engine");
    // Messages below warning level are held back, which keeps them out of the way of the dump.
    os::Printer::setLogLevel(ELL_WARNING);
    int result = 0;
    std::string error;
    // The result test in the condition stops at the first path that cannot be mounted, so its
    // message is the one reported.
    for (std::size_t i = 3; i < args.size() && result == 0; ++i)
        if (!mountPath(device->getFileSystem(), args[i], true, error))
            result = fail(error);
    if (result == 0)
    {
        // The inner block ends the database's life before device->drop(). Moved out to the
        // function's scope, it would be destroyed after the device it was loaded through.
        const CColladaDatabase database(args[1].c_str());
        // A null resource file is how a failed load shows, so it is tested before any of the print
        // functions use the database.
        if (database.getResFile())
        {
            dump(*database.getResFile());
            printMaterials(database);
            printGeometries(database);
            printControllers(database.getRoot());
        }
        else
            result = fail("'" + args[1] + "' could not be loaded");
    }
    device->drop();
    return result;
}

} // namespace tennisdata
