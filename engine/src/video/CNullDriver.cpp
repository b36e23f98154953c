/*
 * Keeps a driver's textures, image loaders and image writers, and does the texture work that needs
 * no graphics device. A texture request first searches the name-sorted texture list; on a miss the
 * file is opened, decoded by one of the loaders and turned into a texture through the
 * createDeviceDependentTexture step, then added to the list. The list holds its own reference to
 * each entry, so textures returned by getTexture and addTexture are borrowed, whereas images
 * returned by the create functions belong to the caller. Colour keys and normal maps are written
 * straight into the locked pixels of a texture.
 */
#include "CNullDriver.h"

#include "IMeshManipulator.h"

#include "CImage.h"
#include "CImageLoaderBMP.h"
#include "CImageLoaderJPG.h"
#include "CImageLoaderPNG.h"
#include "CImageLoaderTGA.h"
#include "CImageTexture.h"
#include "CUnsupportedImageLoader.h"
#include "CUnsupportedImageWriter.h"
#include "IFileSystem.h"
#include "IMaterialRenderer.h"
#include "IReadFile.h"
#include "IWriteFile.h"
#include "irrMemory.h"
#include "os.h"
#include "pixelAccess.h"
#include "vector3d.h"

#include <cstring>
#include <vector>

namespace irr::video
{

// Four characters without a terminating zero, so this is compared by size and not as a string.
constexpr c8 NATIVE_TEXTURE_MAGIC[4] = {'B', 'T', 'E', 'X'};

CNullDriver::CNullDriver(io::IFileSystem* fileSystem, const core::dimension2d<s32>& screenSize)
    : FileSystem(fileSystem), ViewPort(0, 0, 0, 0), ScreenSize(screenSize)
{
    setTextureCreationFlag(ETCF_ALWAYS_32_BIT, true);
    setTextureCreationFlag(ETCF_CREATE_MIP_MAPS, true);
    ViewPort = core::rect<s32>(0, 0, screenSize.Width, screenSize.Height);

    // The file system may be null; opening by name then fails instead of being attempted.
    if (FileSystem)
        FileSystem->grab();

    MeshManipulator = scene::createMeshManipulator();

    // The order counts: loaders and writers are tried from the front. Each array takes over the
    // creation reference, which the destructor drops.
    SurfaceLoader.push_back(createImageLoaderBMP());
    SurfaceLoader.push_back(createImageLoaderJPG());
    SurfaceLoader.push_back(createImageLoaderTGA());
    SurfaceLoader.push_back(createImageLoaderPSD());
    SurfaceLoader.push_back(createImageLoaderPCX());
    SurfaceLoader.push_back(createImageLoaderPNG());
    SurfaceLoader.push_back(createImageLoaderPPM());

    SurfaceWriter.push_back(createImageWriterBMP());
    SurfaceWriter.push_back(createImageWriterJPG());
    SurfaceWriter.push_back(createImageWriterTGA());
    SurfaceWriter.push_back(createImageWriterPSD());
    SurfaceWriter.push_back(createImageWriterPCX());
    SurfaceWriter.push_back(createImageWriterPNG());
    SurfaceWriter.push_back(createImageWriterPPM());

    for (bool& enabled : FeatureEnabled)
        enabled = true;
}

CNullDriver::~CNullDriver()
{
    if (FileSystem)
        FileSystem->drop();
    deleteAllTextures();
    // This releases the built-in loaders as well as those that addExternalImageLoader grabbed.
    for (IImageLoader* loader : SurfaceLoader)
        loader->drop();
    for (IImageWriter* writer : SurfaceWriter)
        writer->drop();
    deleteMaterialRenders();
    removeAllHardwareBuffers();
    if (MeshManipulator)
        MeshManipulator->drop();
}

// The caller owns the returned driver.
IVideoDriver* createNullDriver(io::IFileSystem* fileSystem,
                               const core::dimension2d<s32>& screenSize)
{
    CNullDriver* driver = new (EMH_DEFAULT) CNullDriver(fileSystem, screenSize);
    // Plain renderers, so that the built-in material types are valid here too.
    for (u32 type = 0; type < BUILT_IN_MATERIAL_TYPE_COUNT; ++type)
    {
        IMaterialRenderer* renderer = new (EMH_DEFAULT) IMaterialRenderer();
        driver->addMaterialRenderer(renderer);
        // Gives up the creation reference, leaving the renderer to the driver.
        renderer->drop();
    }
    return driver;
}

// The returned texture belongs to the driver's list. A caller who wants to keep it beyond its
// removal from there must grab it.
ITexture* CNullDriver::getTexture(const c8* fileName)
{
    if (ITexture* texture = findTexture(fileName))
        return texture;
    io::IReadFile* file =
        (FileSystem && fileName) ? FileSystem->createAndOpenFile(fileName) : nullptr;
    if (!file)
    {
        os::Printer::log("Could not open file of texture", fileName ? fileName : "", ELL_WARNING);
        return nullptr;
    }
    ITexture* texture = loadTextureFromFile(file, fileName, false);
    file->drop();
    if (!texture)
    {
        os::Printer::log("Could not load texture", fileName, ELL_ERROR);
        return nullptr;
    }
    addTexture(texture);
    // The list took its own reference in addTexture, so dropping the creation reference leaves the
    // list as owner.
    texture->drop();
    return texture;
}

ITexture* CNullDriver::getTexture(const core::stringc& fileName)
{
    return getTexture(fileName.c_str());
}

ITexture* CNullDriver::getTexture(io::IReadFile* file, bool nativeFlag)
{
    if (!file)
        return nullptr;
    const c8* name = file->getFileName();
    if (ITexture* texture = findTexture(name))
        return texture;
    // With a null name the texture is named after the file, which is the same name that was
    // searched for above. The file stays the caller's and is not dropped here.
    ITexture* texture = loadTextureFromFile(file, nullptr, nativeFlag);
    if (!texture)
    {
        os::Printer::log("Could not load texture", name, ELL_WARNING);
        return nullptr;
    }
    addTexture(texture);
    texture->drop();
    return texture;
}

// Looks at the first four bytes to choose between the native path and the image loaders, then puts
// the file back where it was. A file shorter than four bytes simply counts as not native.
ITexture* CNullDriver::loadTextureFromFile(io::IReadFile* file, const c8* name, bool nativeFlag)
{
    const s32 position = file->getPos();
    const c8* textureName = name ? name : file->getFileName();
    c8 magic[4];
    const bool native =
        file->read(magic, 4) == 4 && std::memcmp(magic, NATIVE_TEXTURE_MAGIC, sizeof magic) == 0;
    if (!file->seek(position))
        return nullptr;
    // The result is final: when the native path gives null, the image loaders are not tried.
    if (native)
        return createDeviceDependentNativeTextureFromFile(file, textureName, nativeFlag);

    // The direct way comes first; null from it is no error but only means that the picture has to
    // be decoded into an image.
    ITexture* texture = createTextureFromLentRows(file, textureName);
    if (!texture)
    {
        IImage* image = createImageFromFile(file);
        if (!image)
            return nullptr;
        texture = createDeviceDependentTexture(image, textureName);
        image->drop();
    }
    os::Printer::log("Loaded texture", file->getFileName(), ELL_INFORMATION);
    return texture;
}

ITexture* CNullDriver::getTextureByIndex(u32 index)
{
    // An index past the end gives null. Positions are not stable, because adding or renaming a
    // texture can re-sort the list.
    return index < Textures.size() ? Textures[index].Surface : nullptr;
}

u32 CNullDriver::getTextureCount() const
{
    return Textures.size();
}

// Renamed textures are folded like every other texture name, so that they
// stay findable by name.
void CNullDriver::renameTexture(ITexture* texture, const c8* newName)
{
    if (!texture)
        return;
    texture->setName(newName);
    // The name is the sort key. Without clearing the flag, sortTextures would return at once and
    // the binary search could miss entries.
    Textures.set_sorted(false);
    sortTextures();
}

// No search for an existing texture of this name is made, so the list can come to hold several
// with the same name.
ITexture* CNullDriver::addTexture(const core::dimension2d<s32>& size, const c8* name,
                                  ECOLOR_FORMAT format)
{
    if (!name)
        return nullptr;
    IImage* image = new (EMH_DEFAULT) CImage(format, size);
    ITexture* texture = createDeviceDependentTexture(image, name);
    image->drop();
    if (texture)
    {
        addTexture(texture);
        texture->drop();
    }
    return texture;
}

ITexture* CNullDriver::addTexture(const c8* name, IImage* image)
{
    if (!name || !image)
        return nullptr;
    ITexture* texture = createDeviceDependentTexture(image, name);
    if (!texture)
        return nullptr;
    addTexture(texture);
    texture->drop();
    return texture;
}

// Takes a reference of its own, so the caller keeps and must still drop the one it has. Adding the
// same texture twice makes two entries with two references.
void CNullDriver::addTexture(ITexture* texture)
{
    if (!texture)
        return;
    texture->grab();
    SSurface surface;
    surface.Surface = texture;
    Textures.push_back(surface);
    sortTextures();
}

void CNullDriver::sortTextures()
{
    // Fewer than two entries are in order whatever the flag says, so it is just set.
    if (Textures.isSorted() || Textures.size() < 2)
    {
        Textures.set_sorted(true);
        return;
    }
    Textures.sort();
}

// Binary search with a stack-made dummy texture that carries only the name to compare. Among equal
// names, whichever the search meets first is returned.
ITexture* CNullDriver::findTexture(const c8* name)
{
    SDummyTexture key(name);
    SSurface sought;
    sought.Surface = &key;
    // The loop below reads an entry before it tests its bounds, so an empty list must not reach
    // it.
    if (Textures.empty())
        return nullptr;
    sortTextures();

    s32 left = 0;
    s32 right = static_cast<s32>(Textures.size()) - 1;
    s32 middle = 0;
    // With a, c, e and c sought, middle is 1 and the loop stops there. With d sought, middle goes
    // 1, 2, then left 2 passes right 1 and the loop ends without a match.
    do
    {
        middle = (left + right) >> 1;
        if (sought < Textures[middle])
            right = middle - 1;
        else
            left = middle + 1;
    } while ((sought < Textures[middle] || Textures[middle] < sought) && left <= right);

    // The loop ends on a match or on an exhausted range, so the last entry looked at is compared
    // once more to tell which it was.
    const bool found = !(sought < Textures[middle]) && !(Textures[middle] < sought);
    return found ? Textures[middle].Surface : nullptr;
}

void CNullDriver::removeTexture(ITexture* texture)
{
    if (!texture)
        return;
    for (u32 i = 0; i < Textures.size(); ++i)
    {
        if (Textures[i].Surface == texture)
        {
            // Taking out one entry leaves the others in order, so the flag is carried over the
            // erase and no new sort is needed.
            const bool sorted = Textures.isSorted();
            Textures.erase(i);
            Textures.set_sorted(sorted);
            // Drops the list's reference only after the entry is gone; the texture is destroyed
            // here unless someone else holds it. Just the first matching entry is removed.
            texture->drop();
            return;
        }
    }
}

void CNullDriver::removeAllTextures()
{
    deleteAllTextures();
}

void CNullDriver::deleteAllTextures()
{
    // Pointers handed out earlier are dead after this unless their holders grabbed them.
    for (SSurface& surface : Textures)
        surface.Surface->drop();
    Textures.clear();
    Textures.set_sorted(true);
}

static bool isColorKeyFormat(ECOLOR_FORMAT format)
{
    // Both formats have an alpha channel, which the key needs to mark pixels as transparent.
    return format == ECF_A1R5G5B5 || format == ECF_A8R8G8B8;
}

// Rewrites every pixel of every row (the whole pitch): the key colour becomes
// transparent black, every other colour becomes opaque.
static void applyColorKey(ITexture* texture, u8* pixels, u32 key)
{
    const u32 pitch = texture->getPitch();
    const s32 height = texture->getSize().Height;
    const std::size_t bytes = std::size_t(pitch) * static_cast<std::size_t>(height);
    if (texture->getColorFormat() == ECF_A8R8G8B8)
    {
        // Alpha plays no part in the comparison. With key 0x00FF00FF, pixel 0x80FF00FF becomes 0
        // and 0x00123456 becomes 0xFF123456.
        for (std::size_t i = 0; i + 4 <= bytes; i += 4)
        {
            const u32 pixel = load32(pixels + i);
            store32(pixels + i,
                    (pixel & 0x00FFFFFF) == (key & 0x00FFFFFF) ? 0 : pixel | 0xFF000000);
        }
        return;
    }
    // The key is cut to five bits per channel, so nearby 32-bit keys select the same pixels. Key
    // 0xFFFF00FF gives 0x7C1F: pixel 0xFC1F becomes 0, pixel 0x0000 becomes opaque black, 0x8000.
    const u16 key15 = A8R8G8B8toA1R5G5B5(key) & 0x7FFF;
    for (std::size_t i = 0; i + 2 <= bytes; i += 2)
    {
        const u16 pixel = load16(pixels + i);
        store16(pixels + i, (pixel & 0x7FFF) == key15 ? 0 : static_cast<u16>(pixel | 0x8000));
    }
}

// Null when the texture cannot be keyed; the reason is logged.
static u8* lockForColorKey(ITexture* texture)
{
    if (!isColorKeyFormat(texture->getColorFormat()))
    {
        os::Printer::log("Error: Unsupported texture color format for making color key channel.",
                         ELL_ERROR);
        return nullptr;
    }
    // A non-null result means the texture is locked, and the caller has to unlock it on every
    // path.
    u8* pixels = static_cast<u8*>(texture->lock());
    if (!pixels)
        os::Printer::log("Could not lock texture for making color key channel.", ELL_ERROR);
    return pixels;
}

void CNullDriver::makeColorKeyTexture(ITexture* texture, SColor color) const
{
    if (!texture)
        return;
    u8* pixels = lockForColorKey(texture);
    if (!pixels)
        return;
    applyColorKey(texture, pixels, color.color);
    texture->unlock();
}

void CNullDriver::makeColorKeyTexture(ITexture* texture, core::position2d<s32> colorKeyPixel) const
{
    if (!texture)
        return;
    u8* pixels = lockForColorKey(texture);
    if (!pixels)
        return;
    const core::dimension2d<s32>& size = texture->getSize();
    // A key pixel outside the texture would be read from outside its pixels.
    if (colorKeyPixel.X < 0 || colorKeyPixel.Y < 0 || colorKeyPixel.X >= size.Width ||
        colorKeyPixel.Y >= size.Height)
    {
        texture->unlock();
        return;
    }
    // Rows are addressed by the pitch: by the width, a texture with padded
    // rows would take its key from the wrong pixel.
    const std::size_t offset = std::size_t(colorKeyPixel.Y) * texture->getPitch();
    // A 16-bit key is widened to 32 bits here because applyColorKey takes that form and narrows it
    // again to the same five bits per channel.
    u32 key = 0;
    if (texture->getColorFormat() == ECF_A8R8G8B8)
        key = load32(pixels + offset + std::size_t(colorKeyPixel.X) * 4);
    else
        key = A1R5G5B5toA8R8G8B8(load16(pixels + offset + std::size_t(colorKeyPixel.X) * 2));
    applyColorKey(texture, pixels, key);
    texture->unlock();
}

// Heights of a locked texture, read from a copy, with coordinates wrapping.
class CHeightMap
{
public:
    // The copy is needed because makeNormalMapTexture overwrites the texture in place while later
    // pixels still need the old heights of their neighbours.
    CHeightMap(const u8* pixels, ECOLOR_FORMAT format, s32 rowLength, s32 height, u32 pitch)
        : Pixels(pixels, pixels + std::size_t(pitch) * static_cast<std::size_t>(height)),
          Format(format), RowLength(rowLength), Height(height), Pitch(pitch)
    {
    }

    // In 32-bit textures the red channel alone is the height, 0 to 255. In 16-bit ones it is the
    // mean of the three channels, each times 8, so white gives 31 * 8 = 248.
    f32 at(s32 x, s32 y) const
    {
        x = wrap(x, RowLength);
        y = wrap(y, Height);
        const u8* pixel = Pixels.data() + std::size_t(y) * Pitch;
        if (Format == ECF_A8R8G8B8)
            return static_cast<f32>((load32(pixel + std::size_t(x) * 4) >> 16) & 0xFF);
        const u16 p = load16(pixel + std::size_t(x) * 2);
        const u32 sum = ((p >> 10) & 0x1F) * 8 + ((p >> 5) & 0x1F) * 8 + (p & 0x1F) * 8;
        return static_cast<f32>(sum / 3);
    }

private:
    // Meant for neighbours one step outside: with a count of 64, -1 becomes 63 and 64 becomes 0.
    // Larger overshoots land on the same edges and are not reduced by modulo.
    static s32 wrap(s32 value, s32 count)
    {
        if (value < 0)
            return count - 1;
        if (value >= count)
            return 0;
        return value;
    }

    std::vector<u8> Pixels;
    ECOLOR_FORMAT Format;
    s32 RowLength;
    s32 Height;
    u32 Pitch;
};

// Maps -1..1 to 0..255 and cuts off the fraction: -1 gives 0, 0 gives 127 and 1 gives 255.
static u32 normalComponentToByte(f32 component)
{
    return static_cast<u32>((component * 0.5f + 0.5f) * 255.0f);
}

// Treats the texture as a height field and replaces each pixel by the surface normal there, found
// from its four neighbours. A larger amplitude makes the slopes steeper.
void CNullDriver::makeNormalMapTexture(ITexture* texture, f32 amplitude) const
{
    if (!texture)
        return;
    const ECOLOR_FORMAT format = texture->getColorFormat();
    if (format != ECF_A1R5G5B5 && format != ECF_A8R8G8B8)
    {
        os::Printer::log("Error: Unsupported texture color format for making normal map.",
                         ELL_ERROR);
        return;
    }
    u8* pixels = static_cast<u8*>(texture->lock());
    if (!pixels)
    {
        os::Printer::log("Could not lock texture for making normal map.", ELL_ERROR);
        return;
    }
    const core::dimension2d<s32>& size = texture->getSize();
    const u32 pitch = texture->getPitch();
    const u32 pixelBytes = format == ECF_A8R8G8B8 ? 4 : 2;
    const s32 rowLength = static_cast<s32>(pitch / pixelBytes);
    // An empty texture would divide by zero in the ratios below; it skips the work but is still
    // unlocked.
    if (size.Width > 0 && size.Height > 0 && rowLength > 0)
    {
        // Scales heights of 0 to 255 to the range 0 to amplitude.
        const f32 amp = amplitude / 255.0f;
        const f32 a = static_cast<f32>(size.Width) / static_cast<f32>(size.Height);
        const f32 b = static_cast<f32>(size.Height) / static_cast<f32>(size.Width);
        const CHeightMap heights(pixels, format, rowLength, size.Height, pitch);
        for (s32 y = 0; y < size.Height; ++y)
            for (s32 x = 0; x < rowLength; ++x)
            {
                const core::vector3df h1((x - 1) * a, amp * heights.at(x - 1, y), y * b);
                const core::vector3df h2((x + 1) * a, amp * heights.at(x + 1, y), y * b);
                const core::vector3df q1(x * a, amp * heights.at(x, y + 1), (y - 1) * b);
                const core::vector3df q2(x * a, amp * heights.at(x, y - 1), (y + 1) * b);
                // The cross product of the two slopes is the normal. On flat ground they are (0,
                // 0, -2b) and (-2a, 0, 0), giving (0, 4ab, 0), which normalizes to (0, 1, 0) and
                // is stored as red 127, green 127, blue 255.
                core::vector3df normal = (q1 - q2).crossProduct(h1 - h2);
                normal.normalize();
                const u32 red = normalComponentToByte(normal.X);
                // Y is the height axis here but goes to blue, and Z goes to green.
                const u32 green = normalComponentToByte(normal.Z);
                const u32 blue = normalComponentToByte(normal.Y);
                u8* pixel = pixels + std::size_t(y) * pitch + std::size_t(x) * pixelBytes;
                if (format == ECF_A8R8G8B8)
                {
                    // The old height survives in the alpha channel.
                    const u32 alpha = static_cast<u32>(heights.at(x, y));
                    store32(pixel, SColor(alpha, red, green, blue).color);
                }
                else
                {
                    // There is no room for the height here, so alpha is just set. The flat normal
                    // 127, 127, 255 becomes 15, 15, 31, packed as 0xBDFF.
                    store16(pixel, static_cast<u16>(0x8000 | ((red >> 3) << 10) |
                                                    ((green >> 3) << 5) | (blue >> 3)));
                }
            }
    }
    texture->unlock();
    // Runs after the unlock, when the new pixels are complete, since the smaller levels derive
    // from them.
    texture->regenerateMipMapLevels();
}

void CNullDriver::addExternalImageLoader(IImageLoader* loader)
{
    if (!loader)
        return;
    loader->grab();
    // Goes behind the built-in loaders, so for an extension they share it gets its turn only after
    // a built-in one has refused the file.
    SurfaceLoader.push_back(loader);
}

void CNullDriver::addExternalImageWriter(IImageWriter* writer)
{
    if (!writer)
        return;
    writer->grab();
    SurfaceWriter.push_back(writer);
}

IImage* CNullDriver::createImageFromFile(const c8* fileName)
{
    if (!fileName)
        return nullptr;
    io::IReadFile* file = FileSystem ? FileSystem->createAndOpenFile(fileName) : nullptr;
    if (!file)
    {
        os::Printer::log("Could not open file of image", fileName, ELL_WARNING);
        return nullptr;
    }
    IImage* image = createImageFromFile(file);
    file->drop();
    return image;
}

// The loader createImageFromFile would take first lends the file's rows, and
// the driver uploads them as they are: no image between the file and the GL.
ITexture* CNullDriver::createTextureFromLentRows(io::IReadFile* file, const c8* name)
{
    for (IImageLoader* loader : SurfaceLoader)
    {
        // Only the first loader that accepts the name is asked. Going on to others could pick a
        // different loader than createImageFromFile would.
        if (!loader->isALoadableFileExtension(file->getFileName()))
            continue;
        SBottomFirstRows rows;
        ITexture* texture = nullptr;
        if (file->seek(0) && loader->lendBottomFirstRows(file, rows))
            texture = createTextureFromBottomFirstRows(rows, name);
        // The attempt may have moved the position, so the file is rewound whether or not a texture
        // came out.
        file->seek(0);
        return texture;
    }
    return nullptr;
}

// Two passes: first the loaders that accept the file name, then those that recognise the contents.
// A TGA picture with a footer but named photo.png is refused by the PNG loader and then found by
// its signature.
IImage* CNullDriver::createImageFromFile(io::IReadFile* file)
{
    if (!file)
        return nullptr;
    const c8* name = file->getFileName();
    for (IImageLoader* loader : SurfaceLoader)
    {
        if (!loader->isALoadableFileExtension(name))
            continue;
        file->seek(0);
        if (IImage* image = loader->loadImage(file))
            return image;
    }
    for (IImageLoader* loader : SurfaceLoader)
    {
        file->seek(0);
        if (!loader->isALoadableFileFormat(file))
            continue;
        // A loader that took the name has refused these very bytes already:
        // asked again, it would only log its refusal a second time.
        if (loader->isALoadableFileExtension(name))
            continue;
        // The format check may have moved the position, as the TGA one does by reading the end of
        // the file.
        file->seek(0);
        if (IImage* image = loader->loadImage(file))
            return image;
    }
    return nullptr;
}

bool CNullDriver::writeImageToFile(IImage* image, const c8* fileName, u32 parameter)
{
    if (!image || !fileName || !FileSystem)
        return false;
    for (IImageWriter* writer : SurfaceWriter)
    {
        if (!writer->isAWriteableFileExtension(fileName))
            continue;
        io::IWriteFile* file = FileSystem->createAndWriteFile(fileName, false);
        // A writer whose file cannot be opened, or whose writing fails, is passed over for the
        // next one that accepts the extension.
        if (!file)
            continue;
        const bool written = writer->writeImage(file, image, parameter);
        file->drop();
        if (written)
            return true;
    }
    return false;
}

IImage* CNullDriver::createImageFromData(ECOLOR_FORMAT format, const core::dimension2d<s32>& size,
                                         void* data, bool ownForeignMemory, bool deleteMemory)
{
    return new (EMH_DEFAULT) CImage(format, size, data, ownForeignMemory, deleteMemory);
}

IImage* CNullDriver::createImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size)
{
    return new (EMH_DEFAULT) CImage(format, size);
}

IImage* CNullDriver::createImage(ECOLOR_FORMAT format, IImage* image)
{
    return new (EMH_DEFAULT) CImage(format, image);
}

IImage* CNullDriver::createImage(IImage* image, const core::position2d<s32>& position,
                                 const core::dimension2d<s32>& size)
{
    return new (EMH_DEFAULT) CImage(image, position, size);
}

ITexture* CNullDriver::createDeviceDependentTexture(IImage* image, const c8* name)
{
    // The texture copies the image, so callers drop theirs right after this call.
    return new (EMH_DEFAULT) CImageTexture(image, name);
}

ITexture* CNullDriver::createTextureFromBottomFirstRows(const SBottomFirstRows&, const c8*)
{
    // Null makes loadTextureFromFile fall back to decoding an image.
    return nullptr;
}

ITexture* CNullDriver::createDeviceDependentNativeTextureFromFile(io::IReadFile*, const c8*, bool)
{
    // Unlike above, null here ends the load: a file starting with the native magic gives no
    // texture.
    return nullptr;
}

} // namespace irr::video
