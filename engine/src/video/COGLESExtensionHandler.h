// What the GL offers: its version, the known extensions it lists and its
// limits, read once when the driver starts.
#pragma once

#include "EDriverFeatures.h"
#include "irrTypes.h"

namespace irr::video
{

class COpenGLESExtensionHandler
{
public:
    // Positions in the registry of extension names that this engine knows.
    enum EOpenGLESFeatures : u32
    {
        IRR_ARB_multisample = 29,
        IRR_EXT_texture_filter_anisotropic = 143,
        IRR_IMG_texture_compression_pvrtc = 169,
        IRR_IMG_texture_format_BGRA8888 = 170,
        IRR_OES_framebuffer_object = 229,
        IRR_OES_matrix_palette = 230,
        IRR_OES_texture_mirrored_repeat = 232,
        IRR_OpenGLES_Feature_Count = 309
    };

    COpenGLESExtensionHandler();

    // Needs a current context; stencilBuffer tells whether the device asked
    // for one.
    void initExtensions(bool stencilBuffer);

    // Reads a space-separated list of extension names.
    void markExtensions(const c8* extensions);

    bool queryFeature(E_VIDEO_DRIVER_FEATURE feature) const;
    bool queryOpenGLFeature(EOpenGLESFeatures feature) const { return FeatureAvailable[feature]; }

    // The name of a known extension, or null.
    static const c8* getFeatureName(u32 index);

    bool StencilBuffer;
    bool MultiSamplingExtension;
    bool AnisotropyExtension;
    u32 MaxTextureUnits;
    u32 MaxLights;
    f32 MaxAnisotropy;
    u32 MaxUserClipPlanes;
    u32 MaxPaletteMatrices;
    u32 MaxVertexUnits;
    // Major x 100 + first decimal, from the start of GL_VERSION.
    u32 Version;
    bool FeatureAvailable[IRR_OpenGLES_Feature_Count];
};

} // namespace irr::video
