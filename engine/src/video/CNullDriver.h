// The base of every video driver and the driver that draws nothing: the
// texture cache and image services, frame counters, dynamic lights, the
// material-renderer registry, texture-creation flags, fog settings, the
// screen-orientation transforms, composite drawing built on the basic
// primitives, 2D clipping and the links to hardware buffers.
#pragma once

#include "CFPSCounter.h"
#include "EHardwareBufferFlags.h"
#include "IGPUProgrammingServices.h"
#include "IImageLoader.h"
#include "IImageWriter.h"
#include "ITexture.h"
#include "IVideoDriver.h"
#include "SLight.h"
#include "SMaterial.h"
#include "irrArray.h"
#include "irrMap.h"
#include "videoFactories.h"

namespace irr
{
namespace io
{
class IFileSystem;
} // namespace io

namespace video
{

// Derived drivers override the calls that reach the GPU and inherit the rest. Indexed lists and
// fans funnel into drawVertexPrimitiveList(), boxes and triangles into draw3DLine(), polygons into
// draw2DLine(), so overriding those few gives the composites something to draw with. Used on its
// own the class draws nothing, yet it still counts primitives and draw calls and keeps lights,
// material renderers, fog and creation flags. That state is protected, and subclasses work on it
// directly.
class CNullDriver : public IVideoDriver, public IGPUProgrammingServices
{
public:
    CNullDriver(io::IFileSystem* fileSystem, const core::dimension2d<s32>& screenSize);
    ~CNullDriver() override;

    // The driver holds raw pointers and counted references, such as the one taken on each material
    // renderer. A member-wise copy would release them a second time, so copying is ruled out.
    CNullDriver(const CNullDriver&) = delete;
    CNullDriver& operator=(const CNullDriver&) = delete;

    // Starts the per-frame counting that endScene() closes. A driver overriding either one has to
    // keep the counter work done here, or the statistics getters stop following its frames.
    bool beginScene(bool backBuffer = true, bool zBuffer = true,
                    SColor color = SColor(255, 0, 0, 0), void* windowId = nullptr,
                    core::rect<s32>* sourceRect = nullptr) override;
    bool endScene() override;
    bool beginScene2D(bool flag = true) override;
    bool endScene2D() override;

    bool queryFeature(E_VIDEO_DRIVER_FEATURE feature) const override;
    void disableFeature(E_VIDEO_DRIVER_FEATURE feature, bool flag = true) override;
    bool checkDriverReset() override { return false; }

    void setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& matrix) override;
    const core::matrix4& getTransform(E_TRANSFORMATION_STATE state) const override;
    void setMaterial(const SMaterial& material) override;

    ITexture* getTexture(const c8* fileName) override;
    ITexture* getTexture(const core::stringc& fileName) override;
    ITexture* getTexture(io::IReadFile* file, bool nativeFlag = false) override;
    ITexture* getTextureByIndex(u32 index) override;
    u32 getTextureCount() const override;
    void renameTexture(ITexture* texture, const c8* newName) override;
    ITexture* addTexture(const core::dimension2d<s32>& size, const c8* name,
                         ECOLOR_FORMAT format = ECF_A8R8G8B8) override;
    ITexture* addTexture(const c8* name, IImage* image) override;
    ITexture* addRenderTargetTexture(const core::dimension2d<s32>& size, const c8* name = nullptr,
                                     ECOLOR_FORMAT format = ECF_A8R8G8B8) override;
    // Differs from addRenderTargetTexture() in ownership: a texture returned here carries an extra
    // reference that the caller must drop, while a null result carries none.
    ITexture* createRenderTargetTexture(const core::dimension2d<s32>& size,
                                        const c8* name = nullptr) override;
    void removeTexture(ITexture* texture) override;
    void removeAllTextures() override;
    void removeHardwareBuffer(const scene::IMeshBuffer* meshBuffer) override;
    void removeAllHardwareBuffers() override;

    void makeColorKeyTexture(ITexture* texture, SColor color) const override;
    void makeColorKeyTexture(ITexture* texture, core::position2d<s32> colorKeyPixel) const override;
    void makeNormalMapTexture(ITexture* texture, f32 amplitude = 1.0f) const override;

    // Default arguments of a virtual method are chosen by the static type of the call, not by the
    // override that runs. Repeat the same defaults in every override, or calls through the
    // interface and through a concrete driver will pass different values.
    bool setRenderTarget(ITexture* texture, bool clearBackBuffer = true, bool clearZBuffer = true,
                         SColor color = SColor(0)) override;
    void setViewPort(const core::rect<s32>& area) override;
    ITexture* createDeviceDependentNativeTexture(const c8* name, s32 width, s32 height, s32 format,
                                                 void* data) override;
    // Returns a reference to the member, so a caller that keeps it sees later changes, for example
    // the one OnResize() makes. Copy the rectangle to save and restore it.
    const core::rect<s32>& getViewPort() const override { return ViewPort; }

    // The count is in primitives, not indices: a triangle list of 12 indices is passed as 4.
    void drawVertexPrimitiveList(const void* vertices, u32 vertexCount, const void* indexList,
                                 u32 primitiveCount, E_VERTEX_TYPE vertexType,
                                 scene::E_PRIMITIVE_TYPE primitiveType,
                                 E_INDEX_TYPE indexType) override;
    // These shortcuts take 16-bit indices, so one call can address vertices 0 to 65535 at most. A
    // mesh that needs wider indices has to call drawVertexPrimitiveList() with its own index type.
    void drawIndexedTriangleList(const S3DVertex* vertices, u32 vertexCount, const u16* indexList,
                                 u32 triangleCount) override;
    void drawIndexedTriangleList(const S3DVertex2TCoords* vertices, u32 vertexCount,
                                 const u16* indexList, u32 triangleCount) override;
    void drawIndexedTriangleList(const S3DVertexTangents* vertices, u32 vertexCount,
                                 const u16* indexList, u32 triangleCount) override;
    void drawIndexedTriangleFan(const S3DVertex* vertices, u32 vertexCount, const u16* indexList,
                                u32 triangleCount) override;
    void drawIndexedTriangleFan(const S3DVertex2TCoords* vertices, u32 vertexCount,
                                const u16* indexList, u32 triangleCount) override;
    void draw3DLine(const core::vector3df& start, const core::vector3df& end,
                    SColor color = SColor(255, 255, 255, 255)) override;
    void draw3DTriangle(const core::triangle3df& triangle,
                        SColor color = SColor(255, 255, 255, 255)) override;
    void draw3DBox(const core::aabbox3df& box, SColor color = SColor(255, 255, 255, 255)) override;

    void draw2DImage(const ITexture* texture, const core::position2d<s32>& destPos) override;
    void draw2DImage(const ITexture* texture, const core::position2d<s32>& destPos,
                     const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect = nullptr,
                     SColor color = SColor(255, 255, 255, 255),
                     bool useAlphaChannelOfTexture = false) override;
    // Draws a run of sprites or glyphs from left to right; each entry of indices selects one of
    // sourceRects, and kerningWidth is added after each one drawn. A negative kerningWidth pulls
    // them together.
    void draw2DImage(const ITexture* texture, const core::position2d<s32>& pos,
                     const core::array<core::rect<s32>>& sourceRects,
                     const core::array<s32>& indices, s32 kerningWidth = 0,
                     const core::rect<s32>* clipRect = nullptr,
                     SColor color = SColor(255, 255, 255, 255),
                     bool useAlphaChannelOfTexture = false) override;
    void draw2DImage(const ITexture* texture, const core::rect<s32>& destRect,
                     const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect = nullptr,
                     const SColor* colors = nullptr,
                     bool useAlphaChannelOfTexture = false) override;
    void draw2DImage(const ITexture* texture, const core::rect<s32>& destRect,
                     const core::rect<s32>& sourceRect, const core::matrix4& matrix,
                     const core::rect<s32>* clipRect = nullptr, const SColor* colors = nullptr,
                     bool useAlphaChannelOfTexture = false) override;
    void draw2DRectangle(SColor color, const core::rect<s32>& pos,
                         const core::rect<s32>* clip = nullptr) override;
    // The colours come row by row here: left-up, right-up, left-down, right-down. clip() expects
    // upper-left, lower-left, lower-right, upper-right, so a driver that clips a rectangle through
    // it must reorder them first.
    void draw2DRectangle(const core::rect<s32>& pos, SColor colorLeftUp, SColor colorRightUp,
                         SColor colorLeftDown, SColor colorRightDown,
                         const core::rect<s32>* clip = nullptr) override;
    void draw2DLine(const core::position2d<s32>& start, const core::position2d<s32>& end,
                    SColor color = SColor(255, 255, 255, 255)) override;
    // Draws only the outline, as vertexCount straight lines; a vertexCount below 2 draws nothing.
    void draw2DPolygon(core::position2d<s32> center, f32 radius,
                       SColor color = SColor(100, 255, 255, 255), s32 vertexCount = 10) override;

    void drawStencilShadowVolume(const core::vector3df* triangles, s32 count,
                                 bool zfail = true) override;
    void drawStencilShadow(bool clearStencilBuffer = false,
                           SColor leftUpEdge = SColor(255, 0, 0, 0),
                           SColor rightUpEdge = SColor(255, 0, 0, 0),
                           SColor leftDownEdge = SColor(255, 0, 0, 0),
                           SColor rightDownEdge = SColor(255, 0, 0, 0)) override;
    // A null buffer is ignored. A buffer with a hardware link is drawn from that link, and one
    // without is drawn from its own vertex and index arrays.
    void drawMeshBuffer(const scene::IMeshBuffer* meshBuffer) override;

    void setFog(SColor color = SColor(0, 255, 255, 255), bool linearFog = true, f32 start = 50.0f,
                f32 end = 100.0f, f32 density = 0.01f, bool pixelFog = false,
                bool rangeFog = false) override;

    ECOLOR_FORMAT getColorFormat() const override { return ECF_R5G6B5; }
    // This and the next getter return the same member, because the base driver refuses render
    // targets and the screen is its only target. A driver that can switch targets has to override
    // the second one.
    const core::dimension2d<s32>& getScreenSize() const override { return ScreenSize; }
    const core::dimension2d<s32>& getCurrentRenderTargetSize() const override { return ScreenSize; }

    s32 getFPS() const override;
    // Mode 0 gives the figure of the last registered frame, 1 the average, and any other value the
    // running total.
    u32 getPrimitiveCountDrawn(u32 mode = 0) const override;
    u32 getDrawCallCount() const override;
    u32 getDrawCall2DCount() const override;
    u32 getTextureBindingCount() const override;

    void deleteAllDynamicLights() override;
    void addDynamicLight(const SLight& light) override;
    // The limit of 0 does not stop addDynamicLight() from storing lights, so
    // getDynamicLightCount() can exceed it. The list is kept for code that reads it back through
    // getDynamicLight().
    u32 getMaximalDynamicLightAmount() const override { return 0; }
    u32 getDynamicLightCount() const override { return Lights.size(); }
    const SLight* getDynamicLight(u32 index) const override;

    const wchar_t* getName() const override { return L"Irrlicht NullDevice"; }

    void addExternalImageLoader(IImageLoader* loader) override;
    void addExternalImageWriter(IImageWriter* writer) override;

    // The largest u32, so checkPrimitiveCount() accepts every count until a driver overrides this
    // with a real limit.
    u32 getMaximalPrimitiveCount() const override { return 0xFFFFFFFF; }

    // Setting one of the four colour-depth modes clears the other three; other flags are
    // independent of each other.
    void setTextureCreationFlag(E_TEXTURE_CREATION_FLAG flag, bool enabled = true) override;
    bool getTextureCreationFlag(E_TEXTURE_CREATION_FLAG flag) const override;

    IImage* createImageFromFile(const c8* fileName) override;
    IImage* createImageFromFile(io::IReadFile* file) override;
    bool writeImageToFile(IImage* image, const c8* fileName, u32 parameter = 0) override;
    IImage* createImageFromData(ECOLOR_FORMAT format, const core::dimension2d<s32>& size,
                                void* data, bool ownForeignMemory = false,
                                bool deleteMemory = true) override;
    IImage* createImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size) override;
    IImage* createImage(ECOLOR_FORMAT format, IImage* image) override;
    IImage* createImage(IImage* image, const core::position2d<s32>& position,
                        const core::dimension2d<s32>& size) override;

    // A view port as large as the old screen grows or shrinks with it; one of another size is left
    // as it was.
    void OnResize(const core::dimension2d<s32>& size) override;

    // Returns the new renderer's index, or -1 for null. Renderers are appended, so an index keeps
    // naming the same one until deleteMaterialRenders() empties the registry. The registry takes
    // its own reference and the caller keeps his.
    s32 addMaterialRenderer(IMaterialRenderer* renderer, const c8* name = nullptr) override;
    // The pointer is borrowed: no reference is added, so a caller that wants to outlive the
    // registry entry must grab it. An index past the end gives null.
    IMaterialRenderer* getMaterialRenderer(u32 index) override;
    u32 getMaterialRendererCount() const override { return MaterialRenderers.size(); }
    // Points into the stored name, so it must not be kept across a rename, an added renderer or
    // the clearing of the registry.
    const c8* getMaterialRendererName(u32 index) const override;
    // Only renderers after the built-in ones can be renamed; other indices are ignored without a
    // message.
    void setMaterialRendererName(s32 index, const c8* name) override;

    io::IAttributes* createAttributesFromMaterial(const SMaterial& material) override;
    void fillMaterialStructureFromAttributes(SMaterial& outMaterial,
                                             io::IAttributes* attributes) override;

    const SExposedVideoData& getExposedVideoData() override { return ExposedData; }
    E_DRIVER_TYPE getDriverType() const override { return EDT_NULL; }
    // Null although the class implements the interface: this is how callers learn that there are
    // no shaders, and they must test for it. A driver with a programmable pipeline overrides this
    // to return itself.
    IGPUProgrammingServices* getGPUProgrammingServices() override { return nullptr; }
    scene::IMeshManipulator* getMeshManipulator() override { return MeshManipulator; }

    void clearZBuffer() override {}
    IImage* createScreenShot() override { return nullptr; }
    ITexture* findTexture(const c8* name) override;

    bool setClipPlane(u32 index, const core::plane3df& plane, bool enable = false) override;
    void enableClipPlane(u32 index, bool enable) override;

    core::stringc getVendorInfo() override { return "Not available on this driver."; }
    void setAmbientLight(const SColorf& color) override;
    // Only records the switch; it is up to the material code of a concrete driver to act on it.
    void setAllowZWriteOnTransparent(bool flag) override { AllowZWriteOnTransparent = flag; }
    void setMaxTextureSize(const core::dimension2d<s32>& size) override { MaxTextureSize = size; }
    const core::dimension2d<s32>& getMaxTextureSize() override { return MaxTextureSize; }

    // The orientation setters discard their argument, so the getters report EOO_NONE whatever was
    // set. A driver that turns its picture has to override a setter together with its getter.
    void setOrthoOrientation(E_ORTHO_ORIENTATION) override {}
    E_ORTHO_ORIENTATION getOrthoOrientation() override { return EOO_NONE; }
    void setOrientation3D(E_ORTHO_ORIENTATION) override {}
    E_ORTHO_ORIENTATION getOrientation3D() override { return EOO_NONE; }
    void Orientation3DProjectionTransform(f32* matrix, E_ORTHO_ORIENTATION orientation) override;
    void Orientation3DViewTransform(f32* matrix, E_ORTHO_ORIENTATION orientation) override;
    // Both conversions take the coordinates by reference and work in place; a caller that still
    // needs the original position must copy it first.
    void Orientation3D_ScreenPos2Internal(s32& x, s32& y) override;
    void Orientation3D_Internal2ScreenPos(s32& x, s32& y) override;

    void setScissor(const core::rect<s32>& area) override;
    // These state calls do nothing here, so code that sets them can run unchanged on a driver with
    // no GPU state.
    void resetScissor() override {}
    void setDepthMask(bool) override {}
    void setDepthTest(bool) override {}
    void setAlphaTest(bool) override {}
    void setAlphaFunc(f32) override {}
    void setScissorTest(bool) override {}
    void setScissorBox(s32, s32, s32, s32) override {}
    // Binds nothing and only tells whether the unit exists: units 0 to MATERIAL_MAX_TEXTURES - 1
    // give true, even for a null texture.
    bool setCurrentMaterialTexture(u32 unit, const ITexture*) override
    {
        return unit < MATERIAL_MAX_TEXTURES;
    }
    void setColorMask(bool red, bool green, bool blue, bool alpha) override;
    const SColorf& getAmbientLight() const override { return AmbientLight; }

    // A link between a mesh buffer and its copy in hardware buffers; a
    // concrete driver derives its own with the buffer names.
    class SHWBufferLink
    {
    public:
        explicit SHWBufferLink(const scene::IMeshBuffer* meshBuffer);
        virtual ~SHWBufferLink();
        // Derived links hold the names of hardware buffers, and a copy would leave two objects
        // naming the same ones.
        SHWBufferLink(const SHWBufferLink&) = delete;
        SHWBufferLink& operator=(const SHWBufferLink&) = delete;

        // Also the key under which the link sits in HWBufferMap, so it must not be changed while
        // the link is in the map.
        const scene::IMeshBuffer* MeshBuffer;
        // The buffer's change counters at the last upload.
        u32 ChangedID_Vertex = 0;
        u32 ChangedID_Index = 0;
        // Feeds the test for unused links in updateAllHardwareBuffers(). At 60 frames a second,
        // 20000 frames are about five and a half minutes.
        u32 LastUsed = 0;
        scene::E_HARDWARE_MAPPING Mapped_Vertex;
        scene::E_HARDWARE_MAPPING Mapped_Index;
    };

    // Null means that the buffer has no hardware copy to draw from, and drawMeshBuffer() then
    // falls back to the arrays in memory.
    virtual SHWBufferLink* getBufferLink(const scene::IMeshBuffer* meshBuffer);
    virtual bool updateHardwareBuffer(SHWBufferLink* link);
    virtual SHWBufferLink* createHardwareBuffer(const scene::IMeshBuffer* meshBuffer);
    // Called by drawMeshBuffer() with a link that is never null.
    virtual void drawHardwareBuffer(SHWBufferLink* link);
    // Once a frame: links unused for more than 20000 frames are deleted.
    virtual void updateAllHardwareBuffers();
    virtual void deleteHardwareBuffer(SHWBufferLink* link);
    virtual bool isHardwareBufferRecommend(const scene::IMeshBuffer* meshBuffer);

    // IGPUProgrammingServices: no programmable pipeline, every request fails.
    s32 addShaderMaterial(const c8* vertexShaderProgram, const c8* pixelShaderProgram,
                          IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial,
                          s32 userData) override;
    s32 addShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram,
                                   io::IReadFile* pixelShaderProgram,
                                   IShaderConstantSetCallBack* callback,
                                   E_MATERIAL_TYPE baseMaterial, s32 userData) override;
    s32 addShaderMaterialFromFiles(const c8* vertexShaderProgramFileName,
                                   const c8* pixelShaderProgramFileName,
                                   IShaderConstantSetCallBack* callback,
                                   E_MATERIAL_TYPE baseMaterial, s32 userData) override;
    s32 addHighLevelShaderMaterial(
        const c8* vertexShaderProgram, const c8* vertexShaderEntryPointName,
        E_VERTEX_SHADER_TYPE vsCompileTarget, const c8* pixelShaderProgram,
        const c8* pixelShaderEntryPointName, E_PIXEL_SHADER_TYPE psCompileTarget,
        IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial, s32 userData) override;
    s32 addHighLevelShaderMaterialFromFiles(
        const c8* vertexShaderProgramFileName, const c8* vertexShaderEntryPointName,
        E_VERTEX_SHADER_TYPE vsCompileTarget, const c8* pixelShaderProgramFileName,
        const c8* pixelShaderEntryPointName, E_PIXEL_SHADER_TYPE psCompileTarget,
        IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial, s32 userData) override;
    s32 addHighLevelShaderMaterialFromFiles(
        io::IReadFile* vertexShaderProgram, const c8* vertexShaderEntryPointName,
        E_VERTEX_SHADER_TYPE vsCompileTarget, io::IReadFile* pixelShaderProgram,
        const c8* pixelShaderEntryPointName, E_PIXEL_SHADER_TYPE psCompileTarget,
        IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial, s32 userData) override;

    // A new texture from an open file (the caller owns the reference), or
    // null; the cache is not touched.
    ITexture* loadTextureFromFile(io::IReadFile* file, const c8* name = nullptr,
                                  bool nativeFlag = false);
    // The texture uploaded from the rows the file's loader lends, or null
    // (the file back at its start) when none lends them or the driver takes
    // other bytes.
    ITexture* createTextureFromLentRows(io::IReadFile* file, const c8* name);
    // Puts a texture into the cache, which grabs it; null is ignored.
    void addTexture(ITexture* texture);
    void deleteAllTextures();

    void printVersion();
    // Logs and refuses a count above getMaximalPrimitiveCount().
    bool checkPrimitiveCount(u32 primitiveCount) const;
    // Registers the renderer and drops the caller's reference.
    s32 addAndDropMaterialRenderer(IMaterialRenderer* renderer);
    void deleteMaterialRenders();

    // Clips a destination rectangle against the clip rectangle, moving the
    // texture coordinates and the four corner colours (upper-left,
    // lower-left, lower-right, upper-right; may be null) with it. False,
    // nothing changed, when the two do not meet.
    static bool clip(core::rect<s32>& destination, core::rect<f32>& textureCoordinates,
                     const core::rect<s32>& clipRect, SColor* colors);

protected:
    // A texture of this driver made from an image.
    virtual ITexture* createDeviceDependentTexture(IImage* image, const c8* name);
    // A texture of this driver uploaded straight from rows a loader lends;
    // null where this driver would upload other bytes than the rows (the
    // image is then loaded and made into a texture as usual).
    virtual ITexture* createTextureFromBottomFirstRows(const SBottomFirstRows& rows,
                                                       const c8* name);
    // A texture from a native texture file positioned at its start.
    virtual ITexture* createDeviceDependentNativeTextureFromFile(io::IReadFile* file,
                                                                 const c8* name, bool nativeFlag);

    // One cache entry; entries sort by texture name.
    struct SSurface
    {
        // Must be set before the entry is sorted or compared, since the comparison below reads the
        // names through this pointer without a null test.
        ITexture* Surface = nullptr;
        bool operator<(const SSurface& other) const
        {
            return Surface->getName() < other.Surface->getName();
        }
    };

    struct SMaterialRenderer
    {
        core::stringc Name;
        // Counted: addMaterialRenderer() grabs it and deleteMaterialRenders() drops it. Code that
        // replaces the pointer in place must move the reference too.
        IMaterialRenderer* Renderer = nullptr;
    };

    // A texture used only as the key of a cache search.
    class SDummyTexture : public ITexture
    {
    public:
        // Only the name matters, because entries compare by name. The overrides return fixed
        // values merely to make the class concrete, so that a key can be built without a real
        // texture.
        explicit SDummyTexture(const c8* name) : ITexture(name) {}
        void* lock(bool = false) override { return nullptr; }
        void unlock() override {}
        const core::dimension2d<s32>& getOriginalSize() const override { return Size; }
        const core::dimension2d<s32>& getSize() const override { return Size; }
        E_DRIVER_TYPE getDriverType() const override { return EDT_NULL; }
        ECOLOR_FORMAT getColorFormat() const override { return ECF_A1R5G5B5; }
        u32 getPitch() const override { return 0; }
        void regenerateMipMapLevels() override {}

    private:
        core::dimension2d<s32> Size{0, 0};
    };

    // Restores the name order that a search by name relies on. It is needed after anything that
    // changes a name or appends an entry.
    void sortTextures();

    core::array<SSurface> Textures;
    core::array<IImageLoader*> SurfaceLoader;
    core::array<IImageWriter*> SurfaceWriter;
    core::array<SLight> Lights;
    core::array<SMaterialRenderer> MaterialRenderers;
    // Keyed by the address of the mesh buffer, not by its contents, so two buffers with equal
    // vertices have separate links.
    core::map<const scene::IMeshBuffer*, SHWBufferLink*> HWBufferMap;
    io::IFileSystem* FileSystem;
    scene::IMeshManipulator* MeshManipulator = nullptr;
    // OnResize() may replace it, but the base setViewPort() ignores its argument; a driver that
    // supports view ports has to store the area here for getViewPort() to be right.
    core::rect<s32> ViewPort;
    core::dimension2d<s32> ScreenSize;
    // One matrix answers getTransform() for every state, and the base setTransform() does not
    // write to it.
    core::matrix4 TransformationMatrix;
    CFPSCounter FPSCounter;
    // This and the next three count the current frame. beginScene() zeroes them and endScene()
    // hands them to FPSCounter, from which the public getters read, so a value here is not visible
    // through those getters until the frame ends.
    u32 PrimitivesDrawn = 0;
    u32 DrawCalls = 0;
    u32 DrawCalls2D = 0;
    u32 TextureBindings = 0;
    // A bit mask of E_TEXTURE_CREATION_FLAG values. Change it through setTextureCreationFlag(),
    // which keeps at most one colour-depth mode set.
    u32 TextureCreationFlags = 0;
    // The fog members start with the same values as the default arguments of setFog(), so a driver
    // that was never given any fog settings behaves as after a plain setFog(). Keep the two in
    // step.
    f32 FogStart = 50.0f;
    f32 FogEnd = 100.0f;
    f32 FogDensity = 0.01f;
    SColor FogColor = 0x00FFFFFF;
    bool LinearFog = true;
    bool PixelFog = false;
    bool RangeFog = false;
    bool AllowZWriteOnTransparent = false;
    SExposedVideoData ExposedData;
    // Indexed by feature and written by disableFeature(), which stores the inverse of its flag.
    // The base queryFeature() does not consult it.
    bool FeatureEnabled[EVDF_COUNT];
    core::dimension2d<s32> MaxTextureSize{0, 0};
    // Black with full alpha. The base setAmbientLight() ignores its argument, so getAmbientLight()
    // returns this until a driver stores another colour.
    SColorf AmbientLight{0.0f, 0.0f, 0.0f, 1.0f};
};

} // namespace video
} // namespace irr
