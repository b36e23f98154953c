// The base driver's frame counters, switches, lights, material-renderer
// registry and the operations that draw nothing without a GPU.
#include "CNullDriver.h"

#include "IMaterialRenderer.h"
#include "os.h"

#include <cstdio>

namespace irr::video
{

bool CNullDriver::beginScene(bool, bool, SColor, void*, core::rect<s32>*)
{
    // Without this reset the counts would run on from frame to frame, and endScene() would
    // register sums instead of the figures of one frame.
    PrimitivesDrawn = 0;
    DrawCalls = 0;
    DrawCalls2D = 0;
    TextureBindings = 0;
    return true;
}

bool CNullDriver::endScene()
{
    // Hands over the finished counts, which the next beginScene() zeroes. The getters below read
    // them back from FPSCounter.
    FPSCounter.registerFrame(os::Timer::getRealTime(), PrimitivesDrawn, DrawCalls, DrawCalls2D,
                             TextureBindings);
    // Tied to the end of a scene, so the age of unused hardware buffers is measured in finished
    // scenes and not in time.
    updateAllHardwareBuffers();
    return true;
}

bool CNullDriver::beginScene2D(bool)
{
    return true;
}

bool CNullDriver::endScene2D()
{
    return true;
}

bool CNullDriver::queryFeature(E_VIDEO_DRIVER_FEATURE) const
{
    return false;
}

void CNullDriver::disableFeature(E_VIDEO_DRIVER_FEATURE feature, bool flag)
{
    // The bound keeps EVDF_COUNT and larger values from writing past the array. The flag means
    // "disable", hence the inversion: true stores false.
    if (feature < EVDF_COUNT)
        FeatureEnabled[feature] = !flag;
}

void CNullDriver::setTransform(E_TRANSFORMATION_STATE, const core::matrix4&) {}

const core::matrix4& CNullDriver::getTransform(E_TRANSFORMATION_STATE) const
{
    // The same matrix is returned for each state, so callers always get a valid reference.
    return TransformationMatrix;
}

void CNullDriver::setMaterial(const SMaterial&) {}

s32 CNullDriver::getFPS() const
{
    return FPSCounter.getFPS();
}

u32 CNullDriver::getPrimitiveCountDrawn(u32 mode) const
{
    switch (mode)
    {
    case 0:
        return FPSCounter.getPrimitive();
    case 1:
        return FPSCounter.getPrimitiveAverage();
    // Any mode other than 0 and 1 lands here, so an unknown value yields the total and not an
    // error.
    default:
        return FPSCounter.getPrimitiveTotal();
    }
}

u32 CNullDriver::getDrawCallCount() const
{
    return FPSCounter.getDrawCalls();
}

u32 CNullDriver::getDrawCall2DCount() const
{
    return FPSCounter.getDrawCalls2D();
}

u32 CNullDriver::getTextureBindingCount() const
{
    return FPSCounter.getTextureBindings();
}

void CNullDriver::deleteAllDynamicLights()
{
    // Empties the list, after which pointers obtained from getDynamicLight() must no longer be
    // used.
    Lights.set_used(0);
}

void CNullDriver::addDynamicLight(const SLight& light)
{
    Lights.push_back(light);
}

const SLight* CNullDriver::getDynamicLight(u32 index) const
{
    // The pointer leads into the array, and a later addDynamicLight() may move the elements; use
    // it before adding more lights.
    return index < Lights.size() ? &Lights[index] : nullptr;
}

void CNullDriver::setTextureCreationFlag(E_TEXTURE_CREATION_FLAG flag, bool enabled)
{
    // Only enabling excludes the other modes. The nested calls pass false, so they skip this block
    // and the recursion ends after one level.
    if (enabled && (flag == ETCF_ALWAYS_16_BIT || flag == ETCF_ALWAYS_32_BIT ||
                    flag == ETCF_OPTIMIZED_FOR_QUALITY || flag == ETCF_OPTIMIZED_FOR_SPEED))
    {
        // The colour-depth modes exclude each other.
        setTextureCreationFlag(ETCF_ALWAYS_16_BIT, false);
        setTextureCreationFlag(ETCF_ALWAYS_32_BIT, false);
        setTextureCreationFlag(ETCF_OPTIMIZED_FOR_QUALITY, false);
        setTextureCreationFlag(ETCF_OPTIMIZED_FOR_SPEED, false);
    }
    // The bit is cleared first in both cases and set again only when enabling. Disabling the
    // active colour-depth mode therefore leaves none of the four set.
    TextureCreationFlags &= ~static_cast<u32>(flag);
    if (enabled)
        TextureCreationFlags |= flag;
}

bool CNullDriver::getTextureCreationFlag(E_TEXTURE_CREATION_FLAG flag) const
{
    return (TextureCreationFlags & flag) != 0;
}

void CNullDriver::OnResize(const core::dimension2d<s32>& size)
{
    // Compared with the old ScreenSize, so this has to come before the assignment below. A full
    // view port of 800 x 600 becomes 1024 x 768 with the screen, while one of 400 x 300 stays.
    // Only the size is compared, not the position.
    if (ViewPort.getWidth() == ScreenSize.Width && ViewPort.getHeight() == ScreenSize.Height)
        ViewPort = core::rect<s32>(0, 0, size.Width, size.Height);
    ScreenSize = size;
}

s32 CNullDriver::addMaterialRenderer(IMaterialRenderer* renderer, const c8* name)
{
    if (!renderer)
        return -1;
    SMaterialRenderer entry;
    entry.Renderer = renderer;
    // Without a name, the entry takes the built-in name at its own future index. Built-in
    // renderers must therefore be added in the order of the name table, and none may be left out,
    // or all later names shift. Beyond the table the name stays empty.
    if (name)
        entry.Name = name;
    else if (MaterialRenderers.size() < BUILT_IN_MATERIAL_TYPE_COUNT)
        entry.Name = sBuiltInMaterialTypeNames[MaterialRenderers.size()];
    // The registry's own reference, given back in deleteMaterialRenders().
    renderer->grab();
    MaterialRenderers.push_back(entry);
    return static_cast<s32>(MaterialRenderers.size() - 1);
}

s32 CNullDriver::addAndDropMaterialRenderer(IMaterialRenderer* renderer)
{
    const s32 index = addMaterialRenderer(renderer);
    // The registry has already grabbed the renderer, so dropping the creator's reference leaves it
    // alive and owned by the registry. Null was refused with -1 and there is nothing to drop.
    if (renderer)
        renderer->drop();
    return index;
}

IMaterialRenderer* CNullDriver::getMaterialRenderer(u32 index)
{
    return index < MaterialRenderers.size() ? MaterialRenderers[index].Renderer : nullptr;
}

const c8* CNullDriver::getMaterialRendererName(u32 index) const
{
    return index < MaterialRenderers.size() ? MaterialRenderers[index].Name.c_str() : nullptr;
}

void CNullDriver::setMaterialRendererName(s32 index, const c8* name)
{
    // The first test also turns away negative indices, which makes the cast to u32 in the second
    // one sound.
    if (index < static_cast<s32>(BUILT_IN_MATERIAL_TYPE_COUNT) ||
        static_cast<u32>(index) >= MaterialRenderers.size())
        return;
    // A null name is stored as an empty string.
    MaterialRenderers[static_cast<u32>(index)].Name = name ? name : "";
}

void CNullDriver::deleteMaterialRenders()
{
    // One drop for each grab in addMaterialRenderer(); a renderer held elsewhere survives. The
    // list is then cleared so that a second call finds nothing to drop again.
    for (SMaterialRenderer& entry : MaterialRenderers)
        entry.Renderer->drop();
    MaterialRenderers.clear();
}

void CNullDriver::printVersion()
{
    core::stringw text(L"Using renderer: ");
    // getName() is virtual, so a derived driver's own name is logged, unless this is called while
    // the base constructor is still running.
    text.append(getName());
    os::Printer::log(text.c_str(), ELL_INFORMATION);
}

bool CNullDriver::checkPrimitiveCount(u32 primitiveCount) const
{
    const u32 maximum = getMaximalPrimitiveCount();
    // A count equal to the maximum still passes; above it the caller gets false and is expected to
    // skip the draw.
    if (primitiveCount <= maximum)
        return true;
    char text[1024];
    std::snprintf(text, sizeof(text),
                  "Could not draw triangles, too many primitives(%u), maxium is %u.",
                  primitiveCount, maximum);
    os::Printer::log(text, ELL_ERROR);
    return false;
}

void CNullDriver::setFog(SColor color, bool linearFog, f32 start, f32 end, f32 density,
                         bool pixelFog, bool rangeFog)
{
    // The values are only stored; nothing is sent to a device here.
    FogColor = color;
    LinearFog = linearFog;
    FogStart = start;
    FogEnd = end;
    FogDensity = density;
    PixelFog = pixelFog;
    RangeFog = rangeFog;
}

ITexture* CNullDriver::addRenderTargetTexture(const core::dimension2d<s32>&, const c8*,
                                              ECOLOR_FORMAT)
{
    return nullptr;
}

ITexture* CNullDriver::createRenderTargetTexture(const core::dimension2d<s32>& size, const c8* name)
{
    os::Printer::log("createRenderTargetTexture is deprecated, use addRenderTargetTexture istead",
                     ELL_INFORMATION);
    // Goes through the virtual method, so a driver that implements only addRenderTargetTexture()
    // supports this call too. The base version returns null, and so does this.
    ITexture* texture = addRenderTargetTexture(size, name, ECF_A8R8G8B8);
    if (texture)
        texture->grab();
    return texture;
}

bool CNullDriver::setRenderTarget(ITexture*, bool, bool, SColor)
{
    // Reports failure, so a caller that checks the result knows that later drawing does not go to
    // its texture.
    return false;
}

void CNullDriver::setViewPort(const core::rect<s32>&) {}

ITexture* CNullDriver::createDeviceDependentNativeTexture(const c8*, s32, s32, s32, void*)
{
    return nullptr;
}

void CNullDriver::draw3DLine(const core::vector3df&, const core::vector3df&, SColor) {}

void CNullDriver::draw2DImage(const ITexture*, const core::position2d<s32>&, const core::rect<s32>&,
                              const core::rect<s32>*, SColor, bool)
{
}

void CNullDriver::draw2DImage(const ITexture*, const core::rect<s32>&, const core::rect<s32>&,
                              const core::rect<s32>*, const SColor*, bool)
{
}

void CNullDriver::draw2DImage(const ITexture*, const core::rect<s32>&, const core::rect<s32>&,
                              const core::matrix4&, const core::rect<s32>*, const SColor*, bool)
{
}

void CNullDriver::draw2DRectangle(const core::rect<s32>&, SColor, SColor, SColor, SColor,
                                  const core::rect<s32>*)
{
}

void CNullDriver::draw2DLine(const core::position2d<s32>&, const core::position2d<s32>&, SColor) {}

void CNullDriver::drawStencilShadowVolume(const core::vector3df*, s32, bool) {}

void CNullDriver::drawStencilShadow(bool, SColor, SColor, SColor, SColor) {}

bool CNullDriver::setClipPlane(u32, const core::plane3df&, bool)
{
    // False tells the caller that the plane has no effect here.
    return false;
}

void CNullDriver::enableClipPlane(u32, bool) {}

void CNullDriver::setAmbientLight(const SColorf&) {}

void CNullDriver::setScissor(const core::rect<s32>&) {}

void CNullDriver::setColorMask(bool, bool, bool, bool) {}

} // namespace irr::video
