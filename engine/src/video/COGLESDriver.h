// The OpenGL ES 1.1 driver. It keeps copies of the GL state it changes
// often and calls GL only when a wanted value differs from the copy; code
// that changes such state (the material renderers, the game's effects) goes
// through the same copies.
#pragma once

#include "CNullDriver.h"
#include "COGLESExtensionHandler.h"
#include "IMaterialRendererServices.h"
#include "SMaterial.h"
#include "plane3d.h"

#include <GLES/gl.h>

namespace irr
{
class IrrlichtDevice;

namespace video
{

class COpenGLESTexture;

class COpenGLESDriver : public CNullDriver,
                        public IMaterialRendererServices,
                        public COpenGLESExtensionHandler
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

    bool queryFeature(E_VIDEO_DRIVER_FEATURE feature) const override;

    void setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& matrix) override;
    const core::matrix4& getTransform(E_TRANSFORMATION_STATE state) const override;
    void setMaterial(const SMaterial& material) override;

    void setFog(SColor color, bool linearFog, f32 start, f32 end, f32 density, bool pixelFog,
                bool rangeFog) override;
    void setAmbientLight(const SColorf& color) override;
    u32 getMaximalDynamicLightAmount() const override { return MaxLights; }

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
    // A texture being destroyed is forgotten on every unit that holds it.
    void textureDestroyed(const ITexture* texture);

    // Cached selection of the server and client texture units.
    void setActiveTexture(u32 unit);
    void setClientActiveTexture(u32 unit);

    // The active unit's texture environment, set only when it differs from
    // the copy. Scales other than 1, 2 and 4 are refused (GL refuses them
    // too): false, nothing changed.
    void setTexEnv(GLenum name, GLint value);
    bool setTexEnvScale(GLenum name, GLfloat value);
    SShadowState::STexEnv& getActiveTexEnv();

    // Applies the current material for 3D drawing.
    void setRenderStates3DMode();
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
};

// The driver of type 5; needs a current OpenGL ES 1.1 context.
IVideoDriver* createOpenGLDriver(const core::dimension2d<s32>& windowSize, bool stencilBuffer,
                                 io::IFileSystem* fileSystem, IrrlichtDevice* device);

} // namespace video
} // namespace irr
