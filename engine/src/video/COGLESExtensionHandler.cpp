/*
 * Finds out what the current GL can do and keeps the answers as flags and limits for the driver to
 * consult. initExtensions reads the version, marks the known names found in the extension string
 * and then asks for the limits; that order matters, because the anisotropy and palette limits are
 * read only if their extension was marked. One table links names and indices, serving both the
 * marking and the lookup of a name. Before initExtensions has run, which needs a current GL
 * context, the constructor's low defaults hold and no extension counts as present.
 */
#include "COGLESExtensionHandler.h"

#include "SMaterial.h"
#include "fast_atof.h"
#include "os.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace irr::video
{

// Ties a position in FeatureAvailable to the name GL reports for it.
struct SKnownExtension
{
    u32 Index;
    const c8* Name;
};

// Only the registry entries this engine reads or reports.
static constexpr SKnownExtension OpenGLFeatureStrings[] = {
    {COpenGLESExtensionHandler::IRR_ARB_multisample, "GL_ARB_multisample"},
    {COpenGLESExtensionHandler::IRR_EXT_texture_filter_anisotropic,
     "GL_EXT_texture_filter_anisotropic"},
    {COpenGLESExtensionHandler::IRR_IMG_texture_compression_pvrtc,
     "GL_IMG_texture_compression_pvrtc"},
    {COpenGLESExtensionHandler::IRR_IMG_texture_format_BGRA8888, "GL_IMG_texture_format_BGRA8888"},
    {COpenGLESExtensionHandler::IRR_OES_framebuffer_object, "GL_OES_framebuffer_object"},
    {COpenGLESExtensionHandler::IRR_OES_matrix_palette, "GL_OES_matrix_palette"},
    {COpenGLESExtensionHandler::IRR_OES_texture_mirrored_repeat, "GL_OES_texture_mirrored_repeat"},
};

COpenGLESExtensionHandler::COpenGLESExtensionHandler()
    : StencilBuffer(false), MultiSamplingExtension(false), AnisotropyExtension(false),
      MaxTextureUnits(1), MaxLights(1), MaxAnisotropy(1.0f), MaxUserClipPlanes(0),
      MaxPaletteMatrices(0), MaxVertexUnits(0), Version(0), FeatureAvailable{}
{
}

// Gives null for an index outside the table, so a caller must check before printing the name.
const c8* COpenGLESExtensionHandler::getFeatureName(u32 index)
{
    for (const SKnownExtension& known : OpenGLFeatureStrings)
        if (known.Index == index)
            return known.Name;
    return nullptr;
}

// Packs a version number as major times 100 plus minor: "1.5" gives 1 * 100 + 5 = 105. A null text
// gives 0.
static u32 versionFromText(const c8* text)
{
    const f32 value = text ? core::fast_atof(text) : 0.0f;
    const f32 whole = std::floor(value);
    return static_cast<u32>(whole * 100.0f + std::ceil((value - whole) * 10.0f));
}

// GL writes nothing when it rejects a query, so the starting 0 is then the answer. Negative values
// become 0 too, which keeps the cast from turning them into huge limits.
static u32 readLimit(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value > 0 ? static_cast<u32>(value) : 0;
}

// Walks the space-separated list in place, without copying it. Flags are set here but not cleared,
// and names missing from the table are passed over.
void COpenGLESExtensionHandler::markExtensions(const c8* extensions)
{
    if (!extensions)
        return;
    // The list is printed with the information lines, and ends its line.
    const bool print = logLevelPasses(ELL_INFORMATION, os::Printer::getLogLevel());
    const c8* name = extensions;
    while (*name)
    {
        while (*name == ' ')
            ++name;
        const c8* end = name;
        while (*end && *end != ' ')
            ++end;
        // The length is 0 when the list ends in spaces; the outer loop then stops at the
        // terminator.
        const std::size_t length = static_cast<std::size_t>(end - name);
        if (length)
        {
            if (print)
                std::fwrite(name, 1, length, stdout);
            for (const SKnownExtension& known : OpenGLFeatureStrings)
            {
                // The lengths must match first: strncmp over the token's length alone would take a
                // mere "GL_OES" for the first table name that begins that way.
                if (std::strlen(known.Name) == length &&
                    std::strncmp(known.Name, name, length) == 0)
                {
                    FeatureAvailable[known.Index] = true;
                    break;
                }
            }
        }
        name = end;
    }
    if (print)
        std::fputc('\n', stdout);
}

void COpenGLESExtensionHandler::initExtensions(bool stencilBuffer)
{
    // glGetString gives null on failure, which both the version reader and markExtensions accept.
    Version = versionFromText(reinterpret_cast<const c8*>(glGetString(GL_VERSION)));
    if (Version > 101)
        os::Printer::log("OpenGL driver version is 1.2 or better.", ELL_INFORMATION);
    else
        os::Printer::log("OpenGL driver version is not 1.2 or better.", ELL_WARNING);

    markExtensions(reinterpret_cast<const c8*>(glGetString(GL_EXTENSIONS)));

    MultiSamplingExtension = FeatureAvailable[IRR_ARB_multisample];
    AnisotropyExtension = FeatureAvailable[IRR_EXT_texture_filter_anisotropic];
    // Taken from the caller rather than asked of GL; the stencil shadow methods return at once
    // when it is false.
    StencilBuffer = stencilBuffer;

    MaxTextureUnits = readLimit(GL_MAX_TEXTURE_UNITS);
    // Capped so that a unit number below MaxTextureUnits is also a valid index into a material's
    // layers.
    if (MaxTextureUnits > MATERIAL_MAX_TEXTURES)
        MaxTextureUnits = MATERIAL_MAX_TEXTURES;
    MaxLights = readLimit(GL_MAX_LIGHTS);
    // Without the extension MaxAnisotropy keeps its starting value of 1, meaning no anisotropic
    // filtering.
    if (AnisotropyExtension)
    {
        GLfloat anisotropy = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
        MaxAnisotropy = anisotropy;
    }
    // Asking a GL without the palette extension for its limits leaves an
    // error behind that the next error check would take for its own.
    if (FeatureAvailable[IRR_OES_matrix_palette])
    {
        MaxPaletteMatrices = readLimit(GL_MAX_PALETTE_MATRICES_OES);
        MaxVertexUnits = readLimit(GL_MAX_VERTEX_UNITS_OES);
    }
    MaxUserClipPlanes = readLimit(GL_MAX_CLIP_PLANES);
}

// The first four features are taken as given, without asking GL. Framebuffer objects depend on the
// flag set by initExtensions, and a feature with no case here is reported as absent even if GL has
// it.
bool COpenGLESExtensionHandler::queryFeature(E_VIDEO_DRIVER_FEATURE feature) const
{
    switch (feature)
    {
    case EVDF_MULTITEXTURE:
    case EVDF_BILINEAR_FILTER:
    case EVDF_MIP_MAP:
    case EVDF_VERTEX_BUFFER_OBJECT:
        return true;
    case EVDF_FRAMEBUFFER_OBJECT:
        return FeatureAvailable[IRR_OES_framebuffer_object];
    default:
        return false;
    }
}

} // namespace irr::video
