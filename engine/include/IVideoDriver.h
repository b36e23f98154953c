// The engine's one drawing interface: frames, transforms, materials,
// textures by name, vertex lists, 2D images and rectangles, render targets,
// lights and the screen orientation.
#pragma once

#include "EDriverFeatures.h"
#include "EDriverTypes.h"
#include "EIndexType.h"
#include "EOrthoOrientation.h"
#include "EPrimitiveTypes.h"
#include "ETextureCreationFlag.h"
#include "ETransformationState.h"
#include "IReferenceCounted.h"
#include "S3DVertex.h"
#include "SColor.h"
#include "SExposedVideoData.h"
#include "aabbox3d.h"
#include "dimension2d.h"
#include "irrArray.h"
#include "irrString.h"
#include "matrix4.h"
#include "plane3d.h"
#include "position2d.h"
#include "rect.h"
#include "triangle3d.h"

namespace irr
{
namespace io
{
class IAttributes;
class IReadFile;
} // namespace io

namespace scene
{
class IMeshBuffer;
class IMeshManipulator;
} // namespace scene

namespace video
{
class IGPUProgrammingServices;
class IImage;
class IImageLoader;
class IImageWriter;
class IMaterialRenderer;
class ITexture;
class SLight;
class SMaterial;

// The device owns the driver and hands it out without a reference. The driver
// owns every texture it caches: getTexture, findTexture and addTexture return
// them without a reference for the caller, valid until removed. 2D positions
// are pixels, origin top left; the ortho orientation turns them onto the screen.
class IVideoDriver : public virtual IReferenceCounted
{
public:
    // Starts a frame, clearing the buffers asked for; the window and the
    // source rectangle are unused (the GL view presents).
    virtual bool beginScene(bool backBuffer = true, bool zBuffer = true,
                            SColor color = SColor(255, 0, 0, 0), void* windowId = nullptr,
                            core::rect<s32>* sourceRect = nullptr) = 0;
    // Ends the frame: counts it and updates the hardware buffers; the GL
    // driver also waits for its drawing to finish. Always true.
    virtual bool endScene() = 0;
    // Brackets the 2D pass: identity world and texture matrices, 2D states;
    // the end flushes the quads batched in between.
    virtual bool beginScene2D(bool flag = true) = 0;
    virtual bool endScene2D() = 0;

    // Whether the GL driver has the feature (the null driver has none).
    // disableFeature only records the wish: no query reads it.
    virtual bool queryFeature(E_VIDEO_DRIVER_FEATURE feature) const = 0;
    virtual void disableFeature(E_VIDEO_DRIVER_FEATURE feature, bool flag = true) = 0;
    // Always false: no driver of this engine loses its device.
    virtual bool checkDriverReset() = 0;
    // Other code drew with GL behind the driver: its copies of GL state are
    // made true to GL again before its next draw. Nothing for a driver that
    // keeps none.
    virtual void resyncGLState() {}

    virtual void setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& matrix) = 0;
    virtual const core::matrix4& getTransform(E_TRANSFORMATION_STATE state) const = 0;
    // The material of the draws that follow.
    virtual void setMaterial(const SMaterial& material) = 0;

    // The cached texture of that name (case of A to Z ignored), else loaded
    // from the file system, cached and returned; null when it cannot be.
    virtual ITexture* getTexture(const c8* fileName) = 0;
    virtual ITexture* getTexture(const core::stringc& fileName) = 0;
    // The same for an open file, named as the file.
    virtual ITexture* getTexture(io::IReadFile* file, bool nativeFlag = false) = 0;
    // Null when the index is not below the count.
    virtual ITexture* getTextureByIndex(u32 index) = 0;
    virtual u32 getTextureCount() const = 0;
    virtual void renameTexture(ITexture* texture, const c8* newName) = 0;
    // A cached texture over a new empty image; null for a null name.
    virtual ITexture* addTexture(const core::dimension2d<s32>& size, const c8* name,
                                 ECOLOR_FORMAT format = ECF_A8R8G8B8) = 0;
    // A cached texture made from the image; null for a null name or image.
    virtual ITexture* addTexture(const c8* name, IImage* image) = 0;
    // Cached like the others; null for a size of 0 or beyond the driver's
    // largest texture.
    virtual ITexture* addRenderTargetTexture(const core::dimension2d<s32>& size,
                                             const c8* name = nullptr,
                                             ECOLOR_FORMAT format = ECF_A8R8G8B8) = 0;
    // Old form of addRenderTargetTexture; the caller gets a reference of its own.
    virtual ITexture* createRenderTargetTexture(const core::dimension2d<s32>& size,
                                                const c8* name = nullptr) = 0;
    // Takes the texture from the cache and drops the cache's reference.
    virtual void removeTexture(ITexture* texture) = 0;
    virtual void removeAllTextures() = 0;
    virtual void removeHardwareBuffer(const scene::IMeshBuffer* meshBuffer) = 0;
    virtual void removeAllHardwareBuffers() = 0;

    // Pixels of the key colour become transparent black, all others opaque.
    virtual void makeColorKeyTexture(ITexture* texture, SColor color) const = 0;
    // The same with the key colour taken from the texture's pixel.
    virtual void makeColorKeyTexture(ITexture* texture,
                                     core::position2d<s32> colorKeyPixel) const = 0;
    // Turns a height map into a normal map (alpha keeps the height).
    virtual void makeNormalMapTexture(ITexture* texture, f32 amplitude = 1.0f) const = 0;

    // Null for the screen.
    virtual bool setRenderTarget(ITexture* texture, bool clearBackBuffer = true,
                                 bool clearZBuffer = true, SColor color = SColor(0)) = 0;
    virtual void setViewPort(const core::rect<s32>& area) = 0;
    // Null on every driver of this engine: native textures come from files.
    virtual ITexture* createDeviceDependentNativeTexture(const c8* name, s32 width, s32 height,
                                                         s32 format, void* data) = 0;
    virtual const core::rect<s32>& getViewPort() const = 0;

    // A null vertex or index pointer means the data lies in the bound GL buffer.
    virtual void drawVertexPrimitiveList(const void* vertices, u32 vertexCount,
                                         const void* indexList, u32 primitiveCount,
                                         E_VERTEX_TYPE vertexType,
                                         scene::E_PRIMITIVE_TYPE primitiveType,
                                         E_INDEX_TYPE indexType) = 0;
    virtual void drawIndexedTriangleList(const S3DVertex* vertices, u32 vertexCount,
                                         const u16* indexList, u32 triangleCount) = 0;
    virtual void drawIndexedTriangleList(const S3DVertex2TCoords* vertices, u32 vertexCount,
                                         const u16* indexList, u32 triangleCount) = 0;
    virtual void drawIndexedTriangleList(const S3DVertexTangents* vertices, u32 vertexCount,
                                         const u16* indexList, u32 triangleCount) = 0;
    virtual void drawIndexedTriangleFan(const S3DVertex* vertices, u32 vertexCount,
                                        const u16* indexList, u32 triangleCount) = 0;
    virtual void drawIndexedTriangleFan(const S3DVertex2TCoords* vertices, u32 vertexCount,
                                        const u16* indexList, u32 triangleCount) = 0;
    virtual void draw3DLine(const core::vector3df& start, const core::vector3df& end,
                            SColor color = SColor(255, 255, 255, 255)) = 0;
    virtual void draw3DTriangle(const core::triangle3df& triangle,
                                SColor color = SColor(255, 255, 255, 255)) = 0;
    virtual void draw3DBox(const core::aabbox3df& box,
                           SColor color = SColor(255, 255, 255, 255)) = 0;

    // The whole texture at a position.
    virtual void draw2DImage(const ITexture* texture, const core::position2d<s32>& destPos) = 0;
    virtual void draw2DImage(const ITexture* texture, const core::position2d<s32>& destPos,
                             const core::rect<s32>& sourceRect,
                             const core::rect<s32>* clipRect = nullptr,
                             SColor color = SColor(255, 255, 255, 255),
                             bool useAlphaChannelOfTexture = false) = 0;
    // The source rectangles picked by the indices, one after the other along
    // x, kerningWidth apart.
    virtual void draw2DImage(const ITexture* texture, const core::position2d<s32>& pos,
                             const core::array<core::rect<s32>>& sourceRects,
                             const core::array<s32>& indices, s32 kerningWidth = 0,
                             const core::rect<s32>* clipRect = nullptr,
                             SColor color = SColor(255, 255, 255, 255),
                             bool useAlphaChannelOfTexture = false) = 0;
    // Corner colours in the order upper-left, lower-left, lower-right, upper-right.
    virtual void draw2DImage(const ITexture* texture, const core::rect<s32>& destRect,
                             const core::rect<s32>& sourceRect,
                             const core::rect<s32>* clipRect = nullptr,
                             const SColor* colors = nullptr,
                             bool useAlphaChannelOfTexture = false) = 0;
    virtual void draw2DImage(const ITexture* texture, const core::rect<s32>& destRect,
                             const core::rect<s32>& sourceRect, const core::matrix4& matrix,
                             const core::rect<s32>* clipRect = nullptr,
                             const SColor* colors = nullptr,
                             bool useAlphaChannelOfTexture = false) = 0;
    virtual void draw2DRectangle(SColor color, const core::rect<s32>& pos,
                                 const core::rect<s32>* clip = nullptr) = 0;
    virtual void draw2DRectangle(const core::rect<s32>& pos, SColor colorLeftUp,
                                 SColor colorRightUp, SColor colorLeftDown, SColor colorRightDown,
                                 const core::rect<s32>* clip = nullptr) = 0;
    virtual void draw2DLine(const core::position2d<s32>& start, const core::position2d<s32>& end,
                            SColor color = SColor(255, 255, 255, 255)) = 0;
    virtual void draw2DPolygon(core::position2d<s32> center, f32 radius,
                               SColor color = SColor(100, 255, 255, 255), s32 vertexCount = 10) = 0;

    virtual void drawStencilShadowVolume(const core::vector3df* triangles, s32 count,
                                         bool zfail = true) = 0;
    virtual void drawStencilShadow(bool clearStencilBuffer = false,
                                   SColor leftUpEdge = SColor(255, 0, 0, 0),
                                   SColor rightUpEdge = SColor(255, 0, 0, 0),
                                   SColor leftDownEdge = SColor(255, 0, 0, 0),
                                   SColor rightDownEdge = SColor(255, 0, 0, 0)) = 0;
    virtual void drawMeshBuffer(const scene::IMeshBuffer* meshBuffer) = 0;

    // Start and end are distances from the eye in world units (linear fog);
    // density is used by exponential fog only.
    virtual void setFog(SColor color = SColor(0, 255, 255, 255), bool linearFog = true,
                        f32 start = 50.0f, f32 end = 100.0f, f32 density = 0.01f,
                        bool pixelFog = false, bool rangeFog = false) = 0;

    virtual ECOLOR_FORMAT getColorFormat() const = 0;
    virtual const core::dimension2d<s32>& getScreenSize() const = 0;
    virtual const core::dimension2d<s32>& getCurrentRenderTargetSize() const = 0;

    // Frame statistics; between beginScene and endScene they describe the
    // previous frame.
    virtual s32 getFPS() const = 0;
    // Mode 0: the last frame; 1: per second over the last window; else all since start.
    virtual u32 getPrimitiveCountDrawn(u32 mode = 0) const = 0;
    virtual u32 getDrawCallCount() const = 0;
    virtual u32 getDrawCall2DCount() const = 0;
    virtual u32 getTextureBindingCount() const = 0;

    virtual void deleteAllDynamicLights() = 0;
    virtual void addDynamicLight(const SLight& light) = 0;
    virtual u32 getMaximalDynamicLightAmount() const = 0;
    virtual u32 getDynamicLightCount() const = 0;
    // Null when the index is not below the count.
    virtual const SLight* getDynamicLight(u32 index) const = 0;

    virtual const wchar_t* getName() const = 0;

    // Tried after the built-in loaders and writers.
    virtual void addExternalImageLoader(IImageLoader* loader) = 0;
    virtual void addExternalImageWriter(IImageWriter* writer) = 0;

    virtual u32 getMaximalPrimitiveCount() const = 0;

    virtual void setTextureCreationFlag(E_TEXTURE_CREATION_FLAG flag, bool enabled = true) = 0;
    virtual bool getTextureCreationFlag(E_TEXTURE_CREATION_FLAG flag) const = 0;

    // New images; the caller owns the reference. Null when none can be made.
    virtual IImage* createImageFromFile(const c8* fileName) = 0;
    virtual IImage* createImageFromFile(io::IReadFile* file) = 0;
    // By the first writer for the name's extension; false when none writes it.
    virtual bool writeImageToFile(IImage* image, const c8* fileName, u32 parameter = 0) = 0;
    // With ownForeignMemory the image works on `data` itself, otherwise on a
    // copy; deleteMemory makes the image release its buffer.
    virtual IImage* createImageFromData(ECOLOR_FORMAT format, const core::dimension2d<s32>& size,
                                        void* data, bool ownForeignMemory = false,
                                        bool deleteMemory = true) = 0;
    virtual IImage* createImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size) = 0;
    virtual IImage* createImage(ECOLOR_FORMAT format, IImage* image) = 0;
    virtual IImage* createImage(IImage* image, const core::position2d<s32>& position,
                                const core::dimension2d<s32>& size) = 0;

    virtual void OnResize(const core::dimension2d<s32>& size) = 0;

    // The new renderer's index, which is the material type that selects it;
    // -1 for null.
    virtual s32 addMaterialRenderer(IMaterialRenderer* renderer, const c8* name = nullptr) = 0;
    virtual IMaterialRenderer* getMaterialRenderer(u32 index) = 0;
    virtual u32 getMaterialRendererCount() const = 0;
    virtual const c8* getMaterialRendererName(u32 index) const = 0;
    // The built-in types keep their names.
    virtual void setMaterialRendererName(s32 index, const c8* name) = 0;

    // The caller owns the new set.
    virtual io::IAttributes* createAttributesFromMaterial(const SMaterial& material) = 0;
    virtual void fillMaterialStructureFromAttributes(SMaterial& outMaterial,
                                                     io::IAttributes* attributes) = 0;

    virtual const SExposedVideoData& getExposedVideoData() = 0;
    virtual E_DRIVER_TYPE getDriverType() const = 0;
    virtual IGPUProgrammingServices* getGPUProgrammingServices() = 0;
    // Not grabbed for the caller.
    virtual scene::IMeshManipulator* getMeshManipulator() = 0;

    virtual void clearZBuffer() = 0;
    // The caller owns the new image; null when none can be made.
    virtual IImage* createScreenShot() = 0;

    // The cached texture of that name, never loading.
    virtual ITexture* findTexture(const c8* name) = 0;

    // False for an index beyond the GL's user clip planes (always on the null
    // driver).
    virtual bool setClipPlane(u32 index, const core::plane3df& plane, bool enable = false) = 0;
    virtual void enableClipPlane(u32 index, bool enable) = 0;

    virtual core::stringc getVendorInfo() = 0;
    virtual void setAmbientLight(const SColorf& color) = 0;
    virtual void setAllowZWriteOnTransparent(bool flag) = 0;
    virtual void setMaxTextureSize(const core::dimension2d<s32>& size) = 0;
    virtual const core::dimension2d<s32>& getMaxTextureSize() = 0;

    // The orthographic orientation turns the 2D pass; the 3D orientation
    // the camera's matrices and the screen positions of collision queries.
    virtual void setOrthoOrientation(E_ORTHO_ORIENTATION orientation) = 0;
    virtual E_ORTHO_ORIENTATION getOrthoOrientation() = 0;
    virtual void setOrientation3D(E_ORTHO_ORIENTATION orientation) = 0;
    virtual E_ORTHO_ORIENTATION getOrientation3D() = 0;
    // Adjust sixteen matrix elements in place.
    virtual void Orientation3DProjectionTransform(f32* matrix, E_ORTHO_ORIENTATION orientation) = 0;
    virtual void Orientation3DViewTransform(f32* matrix, E_ORTHO_ORIENTATION orientation) = 0;
    // Between screen positions and positions of the unrotated view port.
    virtual void Orientation3D_ScreenPos2Internal(s32& x, s32& y) = 0;
    virtual void Orientation3D_Internal2ScreenPos(s32& x, s32& y) = 0;

    virtual void setScissor(const core::rect<s32>& area) = 0;
    virtual void resetScissor() = 0;

    // Fixed-function state set directly, outside any material (the game's 2D
    // pass). The driver sets the material's own state anew at its next draw.
    virtual void setDepthMask(bool enabled) = 0;
    virtual void setDepthTest(bool enabled) = 0;
    virtual void setAlphaTest(bool enabled) = 0;
    // Fragments pass the alpha test when their alpha (0 to 1) is greater than this.
    virtual void setAlphaFunc(f32 greaterThan) = 0;
    virtual void setScissorTest(bool enabled) = 0;
    // In pixels of the render target as GL counts them: origin bottom left,
    // no orientation applied.
    virtual void setScissorBox(s32 x, s32 y, s32 width, s32 height) = 0;
    // Replaces the texture of one layer of the current material and binds it
    // at once, leaving the rest of the material as it is; false for a unit
    // beyond the driver's count.
    virtual bool setCurrentMaterialTexture(u32 unit, const ITexture* texture) = 0;
    virtual void setColorMask(bool red, bool green, bool blue, bool alpha) = 0;
    virtual const SColorf& getAmbientLight() const = 0;

    virtual ~IVideoDriver() = default;
};

} // namespace video
} // namespace irr
