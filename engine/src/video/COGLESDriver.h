// The OpenGL ES 1.1 driver. It keeps copies of the GL state it changes
// often and calls GL only when a wanted value differs from the copy; code
// that changes such state (the material renderers, the game's effects) goes
// through the same copies.
#pragma once

#include "CNullDriver.h"
#include "COGLESExtensionHandler.h"
#include "IGLStateCache.h"
#include "IMaterialRendererServices.h"
#include "SMaterial.h"
#include "plane3d.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

namespace irr
{
class IrrlichtDevice;
struct SIrrlichtCreationParameters;

namespace video
{

class COpenGLESTexture;

class COpenGLESDriver : public CNullDriver,
                        public IMaterialRendererServices,
                        public COpenGLESExtensionHandler,
                        public IGLStateCache
{
public:
    // The copy of the texture-unit state.
    struct SShadowState
    {
        // One unit's texture environment, at the GL's initial values.
        struct STexEnv
        {
            GLint Mode = GL_MODULATE;
            GLint CombineRGB = GL_MODULATE;
            GLint CombineAlpha = GL_MODULATE;
            GLint Src0RGB = GL_TEXTURE;
            GLint Src0Alpha = GL_TEXTURE;
            GLint Operand0RGB = GL_SRC_COLOR;
            GLint Operand0Alpha = GL_SRC_ALPHA;
            GLint Src1RGB = GL_PREVIOUS;
            GLint Src1Alpha = GL_PREVIOUS;
            GLint Operand1RGB = GL_SRC_COLOR;
            GLint Operand1Alpha = GL_SRC_ALPHA;
            GLint Src2RGB = GL_CONSTANT;
            GLint Src2Alpha = GL_CONSTANT;
            GLint Operand2RGB = GL_SRC_ALPHA;
            GLint Operand2Alpha = GL_SRC_ALPHA;
            GLfloat RGBScale = 1.0f;
            GLfloat AlphaScale = 1.0f;
        };

        // Generated texture coordinates per unit.
        enum ETexGenMode : u32
        {
            ETGM_NONE = 0,
            ETGM_SPHERE_MAP = 1,
            ETGM_SIMPLE_SPHERE_MAP = 2
        };

        STexEnv TexEnv[MATERIAL_MAX_TEXTURES];
        GLenum ActiveTexture = GL_TEXTURE0;
        GLenum ClientActiveTexture = GL_TEXTURE0;
        // Bit i: unit i needs generated sphere-map coordinates.
        u32 TexGenMask = 0;
        u32 TexGenMode[MATERIAL_MAX_TEXTURES] = {0, 0, 0, 0};
    };

    // The vertex of the 2D quad batch, handed to GL as it lies.
    struct SQuadVertex
    {
        f32 X, Y;
        f32 U, V;
        u8 Color[4];
    };

    static constexpr u32 QuadBatchQuads = 64;

    COpenGLESDriver(const core::dimension2d<s32>& windowSize, bool stencilBuffer,
                    io::IFileSystem* fileSystem, IrrlichtDevice* device);
    ~COpenGLESDriver() override;

    bool beginScene(bool backBuffer = true, bool zBuffer = true,
                    SColor color = SColor(255, 0, 0, 0), void* windowId = nullptr,
                    core::rect<s32>* sourceRect = nullptr) override;
    bool endScene() override;
    void clearZBuffer() override;
    bool beginScene2D(bool flag = true) override;
    bool endScene2D() override;

    bool queryFeature(E_VIDEO_DRIVER_FEATURE feature) const override;

    void setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& matrix) override;
    const core::matrix4& getTransform(E_TRANSFORMATION_STATE state) const override;
    void setMaterial(const SMaterial& material) override;

    // 3D drawing.
    void drawVertexPrimitiveList(const void* vertices, u32 vertexCount, const void* indexList,
                                 u32 primitiveCount, E_VERTEX_TYPE vertexType,
                                 scene::E_PRIMITIVE_TYPE primitiveType,
                                 E_INDEX_TYPE indexType) override;
    void draw3DLine(const core::vector3df& start, const core::vector3df& end,
                    SColor color = SColor(255, 255, 255, 255)) override;

    // 2D drawing through the quad batch.
    using CNullDriver::draw2DImage;
    void draw2DImage(const ITexture* texture, const core::position2d<s32>& destPos,
                     const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect = nullptr,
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
    // A row of images side by side, without kerning.
    void draw2DImage(const ITexture* texture, const core::position2d<s32>& pos,
                     const core::array<core::rect<s32>>& sourceRects,
                     const core::array<s32>& indices, const core::rect<s32>* clipRect, SColor color,
                     bool useAlphaChannelOfTexture);
    void draw2DRectangle(SColor color, const core::rect<s32>& pos,
                         const core::rect<s32>* clip = nullptr) override;
    void draw2DRectangle(const core::rect<s32>& pos, SColor colorLeftUp, SColor colorRightUp,
                         SColor colorLeftDown, SColor colorRightDown,
                         const core::rect<s32>* clip = nullptr) override;
    void draw2DLine(const core::position2d<s32>& start, const core::position2d<s32>& end,
                    SColor color = SColor(255, 255, 255, 255)) override;

    // Lights and fog.
    void setFog(SColor color, bool linearFog, f32 start, f32 end, f32 density, bool pixelFog,
                bool rangeFog) override;
    void setAmbientLight(const SColorf& color) override;
    u32 getMaximalDynamicLightAmount() const override { return MaxLights; }
    void deleteAllDynamicLights() override;
    void addDynamicLight(const SLight& light) override;

    // Viewport, scissor, masks and clip planes.
    void setViewPort(const core::rect<s32>& area) override;
    void OnResize(const core::dimension2d<s32>& size) override;
    const core::dimension2d<s32>& getCurrentRenderTargetSize() const override;
    void setScissor(const core::rect<s32>& area) override;
    void resetScissor() override;
    void setDepthMask(bool enabled) override;
    void setDepthTest(bool enabled) override;
    void setAlphaTest(bool enabled) override;
    void setAlphaFunc(f32 greaterThan) override;
    void setScissorTest(bool enabled) override;
    void setScissorBox(s32 x, s32 y, s32 width, s32 height) override;
    bool setCurrentMaterialTexture(u32 unit, const ITexture* texture) override;
    void setColorMask(bool red, bool green, bool blue, bool alpha) override;
    bool setClipPlane(u32 index, const core::plane3df& plane, bool enable = false) override;
    void enableClipPlane(u32 index, bool enable) override;

    // Render targets, screenshots and stencil shadows.
    bool setRenderTarget(ITexture* texture, bool clearBackBuffer = true, bool clearZBuffer = true,
                         SColor color = SColor(0)) override;
    ITexture* addRenderTargetTexture(const core::dimension2d<s32>& size, const c8* name = nullptr,
                                     ECOLOR_FORMAT format = ECF_A8R8G8B8) override;
    IImage* createScreenShot() override;
    void drawStencilShadowVolume(const core::vector3df* triangles, s32 count,
                                 bool zfail = true) override;
    void drawStencilShadow(bool clearStencilBuffer = false,
                           SColor leftUpEdge = SColor(255, 0, 0, 0),
                           SColor rightUpEdge = SColor(255, 0, 0, 0),
                           SColor leftDownEdge = SColor(255, 0, 0, 0),
                           SColor rightDownEdge = SColor(255, 0, 0, 0)) override;

    // Hardware buffers: a mesh buffer's vertices and indices in GL buffer
    // objects.
    class SHWBufferLink_opengl : public SHWBufferLink
    {
    public:
        explicit SHWBufferLink_opengl(const scene::IMeshBuffer* meshBuffer)
            : SHWBufferLink(meshBuffer)
        {
        }

        GLuint vbo_verticesID = 0;
        GLuint vbo_indicesID = 0;
        u32 vbo_verticesSize = 0;
        u32 vbo_indicesSize = 0;
    };

    bool updateHardwareBuffer(SHWBufferLink* link) override;
    SHWBufferLink* createHardwareBuffer(const scene::IMeshBuffer* meshBuffer) override;
    void drawHardwareBuffer(SHWBufferLink* link) override;
    void deleteHardwareBuffer(SHWBufferLink* link) override;
    bool updateVertexHardwareBuffer(SHWBufferLink_opengl* link);
    bool updateIndexHardwareBuffer(SHWBufferLink_opengl* link);

    // The framebuffer-object entry points, which the GL library may only
    // offer through EGL; all null when any is missing.
    struct SFramebufferFunctions
    {
        PFNGLGENFRAMEBUFFERSOESPROC genFramebuffers = nullptr;
        PFNGLDELETEFRAMEBUFFERSOESPROC deleteFramebuffers = nullptr;
        PFNGLBINDFRAMEBUFFEROESPROC bindFramebuffer = nullptr;
        PFNGLCHECKFRAMEBUFFERSTATUSOESPROC checkFramebufferStatus = nullptr;
        PFNGLFRAMEBUFFERTEXTURE2DOESPROC framebufferTexture2D = nullptr;
        PFNGLFRAMEBUFFERRENDERBUFFEROESPROC framebufferRenderbuffer = nullptr;
        PFNGLGENRENDERBUFFERSOESPROC genRenderbuffers = nullptr;
        PFNGLDELETERENDERBUFFERSOESPROC deleteRenderbuffers = nullptr;
        PFNGLBINDRENDERBUFFEROESPROC bindRenderbuffer = nullptr;
        PFNGLRENDERBUFFERSTORAGEOESPROC renderbufferStorage = nullptr;
    };
    const SFramebufferFunctions& getFramebufferFunctions() const { return Framebuffers; }
    // Whether GL takes BGRA bytes for 32-bit textures.
    bool hasBGRATextures() const { return BGRATextures; }
    // The largest texture side GL takes.
    u32 getMaxTextureSide() const { return MaxTextureSide; }

    ECOLOR_FORMAT getColorFormat() const override { return ColorFormat; }
    const wchar_t* getName() const override { return Name.c_str(); }
    E_DRIVER_TYPE getDriverType() const override { return EDT_OGLES1; }
    u32 getMaximalPrimitiveCount() const override { return 65535; }
    core::stringc getVendorInfo() override { return VendorName; }

    void setOrthoOrientation(E_ORTHO_ORIENTATION orientation) override
    {
        OrthoOrientation = orientation;
    }
    E_ORTHO_ORIENTATION getOrthoOrientation() override { return OrthoOrientation; }
    void setOrientation3D(E_ORTHO_ORIENTATION orientation) override { Orientation3D = orientation; }
    E_ORTHO_ORIENTATION getOrientation3D() override { return Orientation3D; }

    // IMaterialRendererServices
    void setBasicRenderStates(const SMaterial& material, const SMaterial& lastMaterial,
                              bool resetAllRenderstates) override;
    bool setVertexShaderConstant(const c8* name, const f32* floats, int count) override;
    void setVertexShaderConstant(const f32* data, s32 startRegister,
                                 s32 constantAmount = 1) override;
    bool setPixelShaderConstant(const c8* name, const f32* floats, int count) override;
    void setPixelShaderConstant(const f32* data, s32 startRegister,
                                s32 constantAmount = 1) override;
    IVideoDriver* getVideoDriver() override { return this; }

    core::array<u8>& getColorBuffer() { return ColorBuffer; }

    // Binds the texture (or none) on the unit; false for a unit beyond the
    // count or a texture of another driver.
    bool setTexture(u32 unit, const ITexture* texture);
    const ITexture* getBoundTexture(u32 unit) const
    {
        return unit < MATERIAL_MAX_TEXTURES ? BoundTextures[unit] : nullptr;
    }
    // A texture being destroyed is drawn from the batch it waits in, then
    // forgotten on every unit and as the render target.
    void textureDestroyed(const ITexture* texture);
    // Binds the texture on unit 0 and leaves unit 0 active, for uploads.
    void bindTextureForUpload(const ITexture* texture);

    void resyncGLState() override;

    // Cached selection of the server and client texture units.
    void setActiveTexture(u32 unit) override;
    void setClientActiveTexture(u32 unit);

    // The active unit's texture environment, set only when it differs from
    // the copy. Scales other than 1, 2 and 4 are refused (GL refuses them
    // too): false, nothing changed.
    void setTexEnv(GLenum name, GLint value) override;
    GLint getTexEnv(GLenum name) override;
    bool setTexEnvScale(GLenum name, GLfloat value);
    SShadowState::STexEnv& getActiveTexEnv();

    // Applies the current material for 3D drawing.
    void setRenderStates3DMode() override;
    // The 2D states for one draw.
    void setRenderStates2DMode(bool alpha, bool texture, bool alphaChannel);
    // Appends one quad (corner colours upper-left, lower-left, lower-right,
    // upper-right) to the batch.
    void drawQuads(const core::rect<s32>& destination, const core::rect<f32>& textureCoordinates,
                   const SColor* colors);
    // Draws and empties the batch.
    void flushQuadBuffer();
    // Flushes the batch and sets the states an untextured rectangle of
    // alpha 0 would leave, drawing nothing.
    void takeStatesOfAnInvisibleRectangle();
    void setMaterialColor(const SMaterial& material);

    // In debug and test builds: logs and reports a pending GL error.
    bool testGLError();

    SShadowState ShadowState;

protected:
    enum E_RENDER_MODE : u32
    {
        ERM_NONE = 0,
        ERM_2D,
        ERM_3D
    };

    bool genericDriverInit(const core::dimension2d<s32>& windowSize, bool stencilBuffer);
    void loadFramebufferFunctions();
    ITexture* createDeviceDependentTexture(IImage* image, const c8* name) override;
    ITexture* createTextureFromBottomFirstRows(const SBottomFirstRows& rows,
                                               const c8* name) override;
    ITexture* createDeviceDependentNativeTextureFromFile(io::IReadFile* file, const c8* name,
                                                         bool nativeFlag) override;
    // The batch rule: a quad of another texture or key flushes the batch first.
    void useBatch(const ITexture* texture, bool alpha, bool textured, bool alphaChannel);
    // The destination-rectangle images, with a world matrix or none.
    void queueImage(const ITexture* texture, const core::rect<s32>& destRect,
                    const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect,
                    const SColor* colors, bool useAlphaChannelOfTexture,
                    const core::matrix4* matrix);
    void build2DProjection();
    void clearTarget(bool clearBackBuffer, bool clearZBuffer, SColor color);
    void uploadClipPlane(u32 index);
    // Sphere-map coordinates for the units that ask for them; the scratch
    // blocks taken are left in `generated`, one per unit.
    void generateTexCoords(const void* vertices, u32 vertexCount, E_VERTEX_TYPE vertexType,
                           bool normalsEnabled, f32** generated);
    void createMaterialRenderers();
    bool isRenderTargetTexture(u32 layer) const;
    void loadTextureMatrix(u32 unit, const core::matrix4& matrix, bool renderTarget);
    void setTextureFilters(u32 unit, const SMaterialLayer& layer, COpenGLESTexture* texture);
    void setTextureWrap(u32 unit, const SMaterialLayer& layer, COpenGLESTexture* texture);
    COpenGLESTexture* boundLayerTexture(u32 unit, const SMaterial& material) const;
    void loadModelView();
    void loadProjection();

    core::stringw Name;
    core::matrix4 Matrices[ETS_COUNT];
    core::array<u8> ColorBuffer;
    E_RENDER_MODE RenderMode = ERM_NONE;
    E_ORTHO_ORIENTATION OrthoOrientation = EOO_NONE;
    E_ORTHO_ORIENTATION Orientation3D = EOO_NONE;
    bool ResetStates = true;
    bool TransformChanged = true;
    u32 IdentityTextureMatrices = 0xFFFFFFFF;
    SMaterial Material;
    SMaterial LastMaterial;
    ITexture* RenderTarget = nullptr;
    const ITexture* BoundTextures[MATERIAL_MAX_TEXTURES] = {nullptr, nullptr, nullptr, nullptr};
    s32 LastLightIndex = -1;
    core::array<core::plane3df> ClipPlanes;
    core::array<bool> ClipPlaneEnabled;
    core::dimension2d<s32> RenderTargetSize{0, 0};
    core::stringc VendorName;
    core::matrix4 RenderTargetFlip;
    // The 2D quad batch.
    u8 BatchAlpha = 0;
    u8 BatchTextured = 0;
    u8 BatchAlphaChannel = 0;
    const ITexture* BatchTexture = nullptr;
    SQuadVertex* QuadBuffer = nullptr;
    SQuadVertex* QuadBufferCursor = nullptr;
    SQuadVertex* QuadBufferEnd = nullptr;
    u16* QuadIndices = nullptr;
    bool In2DScene = false;
    ECOLOR_FORMAT ColorFormat = ECF_R8G8B8;
    IrrlichtDevice* Device;
    SFramebufferFunctions Framebuffers;
    bool BGRATextures = false;
    u32 MaxTextureSide = 0;
};

// The driver of type 5; needs a current OpenGL ES 1.1 context. The device
// creates it from its creation parameters; tests give the size directly.
IVideoDriver* createOpenGLDriver(const SIrrlichtCreationParameters& params,
                                 io::IFileSystem* fileSystem, IrrlichtDevice* device);
IVideoDriver* createOpenGLDriver(const core::dimension2d<s32>& windowSize, bool stencilBuffer,
                                 io::IFileSystem* fileSystem, IrrlichtDevice* device);

} // namespace video
} // namespace irr
