// Reading a sprite file and its texture, and what the sprite holds.
#include "ASprite.h"

#include "IFileSystem.h"
#include "IReadFile.h"
#include "ITexture.h"
#include "IVideoDriver.h"
#include "IrrlichtDevice.h"
#include "base/Device.h"
#include "os.h"

#include <iterator>
#include <string>

namespace
{

// The names a sprite's texture is looked for under, in this order.
constexpr const char* kTextureExtensions[] = {"bmp", "png", "tga"};

// Little-endian fields from the file image; every read is checked against
// the image's end and a failed one leaves `ok` false for good.
struct ImageReader
{
    const irr::u8* data;
    std::size_t size;
    std::size_t pos;
    bool ok = true;

    bool has(std::size_t bytes) const { return ok && pos <= size && size - pos >= bytes; }
    bool need(std::size_t bytes)
    {
        if (!has(bytes))
            ok = false;
        return ok;
    }
    irr::u8 u8()
    {
        if (!need(1))
            return 0;
        return data[pos++];
    }
    irr::u16 u16()
    {
        if (!need(2))
            return 0;
        const irr::u16 value = static_cast<irr::u16>(data[pos] | (data[pos + 1] << 8));
        pos += 2;
        return value;
    }
    irr::s16 s16() { return static_cast<irr::s16>(u16()); }
    // A table's count, refused when the records it announces do not fit.
    int table(std::size_t recordSize)
    {
        const irr::u16 count = u16();
        if (!need(count * recordSize))
            return 0;
        return count;
    }
};

// The driver's texture-creation flags as they stand, put back when this
// goes out of scope.
class KeptTextureFlags
{
public:
    explicit KeptTextureFlags(irr::video::IVideoDriver* driver) : m_driver(driver)
    {
        for (std::size_t i = 0; i < std::size(kFlags); ++i)
            m_enabled[i] = driver->getTextureCreationFlag(kFlags[i]);
    }
    KeptTextureFlags(const KeptTextureFlags&) = delete;
    KeptTextureFlags& operator=(const KeptTextureFlags&) = delete;
    ~KeptTextureFlags()
    {
        // Enabling one colour-depth mode clears the others: all are cleared
        // first, then the kept ones set again.
        for (irr::video::E_TEXTURE_CREATION_FLAG flag : kFlags)
            m_driver->setTextureCreationFlag(flag, false);
        for (std::size_t i = 0; i < std::size(kFlags); ++i)
            if (m_enabled[i])
                m_driver->setTextureCreationFlag(kFlags[i], true);
    }

private:
    static constexpr irr::video::E_TEXTURE_CREATION_FLAG kFlags[] = {
        irr::video::ETCF_ALWAYS_16_BIT,         irr::video::ETCF_ALWAYS_32_BIT,
        irr::video::ETCF_OPTIMIZED_FOR_QUALITY, irr::video::ETCF_OPTIMIZED_FOR_SPEED,
        irr::video::ETCF_CREATE_MIP_MAPS,       irr::video::ETCF_NO_ALPHA_CHANNEL};
    irr::video::IVideoDriver* m_driver;
    bool m_enabled[std::size(kFlags)] = {};
};

} // namespace

ASprite::ASprite(irr::IrrlichtDevice* device, irr::io::IFileSystem* fileSystem,
                 const char* fileName)
    : m_device(device), m_fileSystem(fileSystem), m_fileName(fileName ? fileName : "")
{
    irr::io::IReadFile* file =
        fileSystem != nullptr ? fileSystem->createAndOpenFile(m_fileName.c_str()) : nullptr;
    if (file == nullptr)
    {
        irr::os::Printer::log("Could not open sprite file", m_fileName.c_str(), irr::ELL_ERROR);
        return;
    }
    m_driver = device != nullptr ? device->getVideoDriver() : nullptr;
    if (m_driver != nullptr)
    {
        m_driver->setTextureCreationFlag(irr::video::ETCF_OPTIMIZED_FOR_QUALITY, true);
        m_driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);
    }
    const irr::s32 size = file->getSize();
    if (size > 0)
    {
        m_image.assign(static_cast<std::size_t>(size), 0);
        const irr::s32 got = file->read(m_image.data(), static_cast<irr::u32>(size));
        m_image.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    file->drop();
    if (m_image.empty())
        irr::os::Printer::log("Sprite file is empty or cannot be read", m_fileName.c_str(),
                              irr::ELL_ERROR);

    if (m_driver == nullptr)
        return;
    // The stem keeps its point; the search starts at the second character so
    // that a leading point is part of the name, not the extension's.
    const std::size_t point = m_fileName.find('.', 1);
    m_textureStem = point == std::string::npos ? m_fileName + "." : m_fileName.substr(0, point + 1);
    // The texture is decoded when the sprite is first painted: a screen loads
    // many sheets it shows later or never (the match's summaries, the
    // tutorial's), and each takes megabytes to inflate and upload. One that
    // is cached already is taken at once.
    for (const char* extension : kTextureExtensions)
    {
        const std::string name = m_textureStem + extension;
        if (irr::video::ITexture* cached = m_driver->findTexture(name.c_str()))
        {
            takeTexture(cached);
            return;
        }
        if (m_fileSystem->existFile(name.c_str()))
        {
            m_texturePending = true;
            return;
        }
    }
    irr::os::Printer::log("No texture for sprite file", m_fileName.c_str(), irr::ELL_ERROR);
}

void ASprite::takeTexture(irr::video::ITexture* texture)
{
    m_texture = texture;
    // Another sprite over the same texture may remove it from the cache
    // first; our reference keeps it alive until this sprite goes.
    m_texture->grab();
    m_textureWidth = m_texture->getSize().Width;
    m_textureHeight = m_texture->getSize().Height;
    reportModuleOutsideTexture();
}

// A module whose rectangle was damaged past its texture paints whatever the
// sampler gives there, with nothing said: the first one is named once.
void ASprite::reportModuleOutsideTexture() const
{
    for (int i = 0; i < m_moduleCount; ++i)
        if (m_moduleX[i] + m_moduleW[i] > m_textureWidth ||
            m_moduleY[i] + m_moduleH[i] > m_textureHeight)
        {
            const std::string what =
                "module " + std::to_string(i) + " (" + std::to_string(m_moduleX[i]) + ", " +
                std::to_string(m_moduleY[i]) + ", " + std::to_string(m_moduleW[i]) + " x " +
                std::to_string(m_moduleH[i]) + ") lies outside its " +
                std::to_string(m_textureWidth) + " x " + std::to_string(m_textureHeight) +
                " texture";
            irr::os::Printer::log(("Sprite file damaged: " + what).c_str(), m_fileName.c_str(),
                                  irr::ELL_WARNING);
            return;
        }
}

void ASprite::loadPendingTexture()
{
    if (!m_texturePending)
        return;
    m_texturePending = false;
    // The upload binds the new texture: quads waiting for the one bound
    // before are drawn first, or they would be drawn from this one.
    GlobalDrawMission.FlushDraw();
    // The decode may come between a match's load steps: the flags it sets
    // would change the format of the court and player textures loaded after.
    const KeptTextureFlags kept(m_driver);
    m_driver->setTextureCreationFlag(irr::video::ETCF_OPTIMIZED_FOR_QUALITY, true);
    m_driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);
    for (const char* extension : kTextureExtensions)
        if (irr::video::ITexture* texture =
                m_driver->getTexture((m_textureStem + extension).c_str()))
        {
            takeTexture(texture);
            return;
        }
    // Asked for once: a texture that cannot be decoded leaves the sprite
    // painting nothing, without reading the file again every frame.
    irr::os::Printer::log("No texture for sprite file", m_fileName.c_str(), irr::ELL_ERROR);
}

irr::video::ITexture* ASprite::getTexture()
{
    loadPendingTexture();
    return m_texture;
}

int ASprite::getTextureWidth()
{
    loadPendingTexture();
    return m_textureWidth;
}

int ASprite::getTextureHeight()
{
    loadPendingTexture();
    return m_textureHeight;
}

ASprite::~ASprite()
{
    // Without the device its driver is gone too, and a texture released now
    // would report to a destroyed driver: it is left alone.
    if (m_texture == nullptr || global_device == nullptr || m_driver == nullptr)
        return;
    m_driver->removeTexture(m_texture);
    m_texture->drop();
}

void ASprite::Initialize()
{
    Load(0);
    m_quadIndices[0] = 0;
    m_quadIndices[1] = 2;
    m_quadIndices[2] = 1;
    m_quadIndices[3] = 2;
    m_quadIndices[4] = 0;
    m_quadIndices[5] = 3;
    m_anims.clear();
    for (int i = 0; i < m_animCount; ++i)
    {
        strAnimFrame record;
        record.animation = i;
        m_anims.push_back(record);
    }
}

void ASprite::clearTables()
{
    m_moduleCount = m_fmoduleCount = m_frameCount = m_aframeCount = m_animCount = 0;
    m_moduleX.clear();
    m_moduleY.clear();
    m_moduleW.clear();
    m_moduleH.clear();
    m_moduleByte.clear();
    m_fmIndex.clear();
    m_fmFlags.clear();
    m_fmX.clear();
    m_fmY.clear();
    m_frameCountOf.clear();
    m_frameFirst.clear();
    m_frameBlock.clear();
    m_afFrame.clear();
    m_afTicks.clear();
    m_afFlags.clear();
    m_afX.clear();
    m_afY.clear();
    m_animCountOf.clear();
    m_animFirst.clear();
}

void ASprite::Load(int offset)
{
    clearTables();
    m_parsed = false;
    if (m_image.empty())
        return;
    ImageReader in{m_image.data(), m_image.size(),
                   offset < 0 ? m_image.size() + 1 : static_cast<std::size_t>(offset)};
    in.pos += 2;
    const irr::u8 header = in.u8();
    m_headerWord = header * 0x01010101u;
    in.pos += 3;

    m_moduleCount = in.table(9);
    for (int i = 0; i < m_moduleCount; ++i)
    {
        m_moduleByte.push_back(in.u8());
        m_moduleX.push_back(in.u16());
        m_moduleY.push_back(in.u16());
        m_moduleW.push_back(in.u16());
        m_moduleH.push_back(in.u16());
    }
    m_fmoduleCount = in.table(6);
    for (int i = 0; i < m_fmoduleCount; ++i)
    {
        m_fmIndex.push_back(in.u8());
        m_fmX.push_back(in.s16());
        m_fmY.push_back(in.s16());
        m_fmFlags.push_back(in.u8());
    }
    m_frameCount = in.table(12);
    for (int i = 0; i < m_frameCount; ++i)
    {
        m_frameCountOf.push_back(in.u16());
        m_frameFirst.push_back(in.u16());
    }
    for (int i = 0; i < m_frameCount * 4; ++i)
        m_frameBlock.push_back(in.u16());
    m_aframeCount = in.table(7);
    for (int i = 0; i < m_aframeCount; ++i)
    {
        m_afFrame.push_back(in.u8());
        m_afTicks.push_back(in.u8());
        m_afX.push_back(in.s16());
        m_afY.push_back(in.s16());
        m_afFlags.push_back(in.u8());
    }
    m_animCount = in.table(4);
    for (int i = 0; i < m_animCount; ++i)
    {
        m_animCountOf.push_back(in.u16());
        m_animFirst.push_back(in.u16());
    }
    if (!in.ok)
    {
        // Tables cut short would send painting past their ends.
        irr::os::Printer::log("Sprite file is shorter than its tables", m_fileName.c_str(),
                              irr::ELL_ERROR);
        clearTables();
        return;
    }
    m_parsed = true;
    reportBadReference();
}

// Painting skips a piece whose index leads outside its table; a sheet whose
// bytes were damaged then shows holes with nothing said. The first such
// index of the file is named once, with the table it points into.
void ASprite::reportBadReference() const
{
    std::string found;
    const auto note = [&found](const std::string& what)
    {
        if (found.empty())
            found = what;
    };
    for (int f = 0; f < m_frameCount; ++f)
        if (m_frameFirst[f] + getFModules(f) > m_fmoduleCount)
            note("frame " + std::to_string(f) + "'s frame-modules run past the " +
                 std::to_string(m_fmoduleCount) + " of the frame-module table");
    for (int k = 0; k < m_fmoduleCount; ++k)
    {
        const int target = m_fmIndex[k] + 256 * (m_fmFlags[k] >> 6);
        const bool framed = (m_fmFlags[k] & 0x10) != 0;
        if (target >= (framed ? m_frameCount : m_moduleCount))
            note("frame-module " + std::to_string(k) + " names " + (framed ? "frame " : "module ") +
                 std::to_string(target) + " of " +
                 std::to_string(framed ? m_frameCount : m_moduleCount));
    }
    for (int a = 0; a < m_animCount; ++a)
        if (m_animFirst[a] + getAFrameCount(a) > m_aframeCount)
            note("animation " + std::to_string(a) + "'s steps run past the " +
                 std::to_string(m_aframeCount) + " of the animation-frame table");
    for (int k = 0; k < m_aframeCount; ++k)
    {
        const int frame = m_afFrame[k] + 256 * (m_afFlags[k] >> 6);
        if (frame >= m_frameCount)
            note("animation frame " + std::to_string(k) + " names frame " + std::to_string(frame) +
                 " of " + std::to_string(m_frameCount));
    }
    if (!found.empty())
        irr::os::Printer::log(
            ("Sprite file index out of its table, skipped when painting: " + found).c_str(),
            m_fileName.c_str(), irr::ELL_WARNING);
}

int ASprite::getFModules(int frame) const
{
    if (frame < 0 || frame >= m_frameCount)
        return 0;
    // The whole 16-bit count: a font's frame holds one piece per glyph, and
    // the texts of every language need more than 255 of them.
    return m_frameCountOf[frame];
}

int ASprite::getFrameFirstFModule(int frame) const
{
    if (frame < 0 || frame >= m_frameCount)
        return 0;
    return m_frameFirst[frame];
}

int ASprite::getModuleX(int module) const
{
    return module >= 0 && module < m_moduleCount ? m_moduleX[module] : 0;
}

int ASprite::getModuleY(int module) const
{
    return module >= 0 && module < m_moduleCount ? m_moduleY[module] : 0;
}

int ASprite::getModuleWidth(int module) const
{
    return module >= 0 && module < m_moduleCount ? m_moduleW[module] : 0;
}

int ASprite::getModuleHeight(int module) const
{
    return module >= 0 && module < m_moduleCount ? m_moduleH[module] : 0;
}

bool ASprite::getFModule(int frame, int index, int& target, int& dx, int& dy, int& flags) const
{
    if (frame < 0 || frame >= m_frameCount || index < 0 || index >= getFModules(frame))
        return false;
    const int entry = m_frameFirst[frame] + index;
    if (entry >= m_fmoduleCount)
        return false;
    flags = m_fmFlags[entry];
    target = m_fmIndex[entry] + 256 * (flags >> 6);
    dx = m_fmX[entry];
    dy = m_fmY[entry];
    return true;
}

bool ASprite::getAFrame(int animation, int step, int& frame, int& ticks, int& dx, int& dy,
                        int& flags) const
{
    if (step < 0 || step >= getAFrameCount(animation))
        return false;
    const int entry = m_animFirst[animation] + step;
    if (entry >= m_aframeCount)
        return false;
    flags = m_afFlags[entry];
    frame = m_afFrame[entry] + 256 * (flags >> 6);
    ticks = m_afTicks[entry];
    dx = m_afX[entry];
    dy = m_afY[entry];
    return true;
}

int ASprite::getAFrameCount(int animation) const
{
    if (animation < 0 || animation >= m_animCount)
        return 0;
    return m_animCountOf[animation] & 0xFF;
}

int ASprite::getAFrameStep(int animation) const
{
    const strAnimFrame* record = getAnimRecord(animation);
    return record != nullptr ? record->step : 0;
}

void ASprite::setAFrameStep(int animation, int step)
{
    if (animation < 0 || animation >= static_cast<int>(m_anims.size()))
        return;
    const int count = getAFrameCount(animation);
    strAnimFrame& record = m_anims[animation];
    record.step = step < 0 || count == 0 ? 0 : (step >= count ? count - 1 : step);
    record.counter = 0;
}

const ASprite::strAnimFrame* ASprite::getAnimRecord(int animation) const
{
    if (animation < 0 || animation >= static_cast<int>(m_anims.size()))
        return nullptr;
    return &m_anims[animation];
}
