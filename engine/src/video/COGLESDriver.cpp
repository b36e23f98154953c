/*
 * Drives the OpenGL ES 1 fixed-function pipeline, turning materials, transforms, textures and fog
 * into GL calls. It keeps copies of much of the GL state and skips calls that would change
 * nothing, so GL state changed without updating its copy leaves later calls wrongly skipped. The
 * constructor sets everything up through genericDriverInit, which needs a current GL context. A
 * material is first stored by setMaterial, which loads only its texture matrices;
 * setRenderStates3DMode later compares it with the last one applied and hands it to the renderer
 * of its type. Texture calls act on the active unit, so code here selects a unit before touching
 * its state.
 */
#include "COGLESDriver.h"

#include "SIrrCreationParameters.h"

#include "COGLESMaterialRenderer.h"
#include "COGLESTexture.h"
#include "os.h"

#include <EGL/egl.h>
#include <GLES/glext.h>

#include <cstdio>
#include <cstring>

namespace irr::video
{

// A quad has four vertices and two triangles of three indices, so 10 quads take 40 vertices and 60
// indices. The indices are u16, which limits QuadBatchQuads to 16384.
static constexpr u32 QuadBatchVertices = COpenGLESDriver::QuadBatchQuads * 4;
static constexpr u32 QuadBatchIndices = COpenGLESDriver::QuadBatchQuads * 6;

// GL is queried from here on, so the context has to be current before the driver is constructed.
// The result is not checked because genericDriverInit returns true on every path.
COpenGLESDriver::COpenGLESDriver(const core::dimension2d<s32>& windowSize, bool stencilBuffer,
                                 io::IFileSystem* fileSystem, IrrlichtDevice* device)
    : CNullDriver(fileSystem, windowSize), Device(device)
{
    genericDriverInit(windowSize, stencilBuffer);
}

COpenGLESDriver::~COpenGLESDriver()
{
    // The base destructor would release the links without their GL buffers.
    removeAllHardwareBuffers();
    // Quads still queued are not drawn while their textures go.
    QuadBufferCursor = QuadBuffer;
    // With no batch texture, textureDestroyed finds nothing to flush while the textures below are
    // deleted.
    BatchTexture = nullptr;
    deleteMaterialRenders();
    deleteAllTextures();
    delete[] QuadBuffer;
    delete[] QuadIndices;
}

// The order of the steps matters: extensions are read before the code that depends on them, and
// the material renderers exist before setRenderStates3DMode looks one up. GL strings that come
// back null are left out and do not make the setup fail.
bool COpenGLESDriver::genericDriverInit(const core::dimension2d<s32>& windowSize,
                                        bool stencilBuffer)
{
    Name = L"";
    if (const GLubyte* version = glGetString(GL_VERSION))
        Name.append(core::stringw(reinterpret_cast<const c8*>(version)));
    printVersion();

    const GLubyte* renderer = glGetString(GL_RENDERER);
    const GLubyte* vendor = glGetString(GL_VENDOR);
    if (renderer && vendor)
    {
        os::Printer::log(reinterpret_cast<const c8*>(renderer), reinterpret_cast<const c8*>(vendor),
                         ELL_INFORMATION);
        VendorName = reinterpret_cast<const c8*>(vendor);
    }

    // setTexture compares against these pointers, so they must start out null, which means that
    // nothing is bound and texturing is off on that unit.
    for (const ITexture*& bound : BoundTextures)
        bound = nullptr;

    // Must come before loadFramebufferFunctions, which checks FeatureAvailable.
    initExtensions(stencilBuffer);
    loadFramebufferFunctions();
    const c8* extensions = reinterpret_cast<const c8*>(glGetString(GL_EXTENSIONS));
    // Either extension is enough. If GL returns no extension string, the result is false.
    BGRATextures = extensions && (std::strstr(extensions, "GL_EXT_texture_format_BGRA8888") ||
                                  std::strstr(extensions, "GL_IMG_texture_format_BGRA8888"));
    // Starts at zero so that a failed query gives a side of 0 and not a random number.
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    MaxTextureSide = maxTextureSize > 0 ? static_cast<u32>(maxTextureSize) : 0;

    glViewport(0, 0, windowSize.Width, windowSize.Height);
    // GL starts with a dim grey ambient light of its own; this replaces it with black.
    setAmbientLight(SColorf(0.0f, 0.0f, 0.0f, 0.0f));
    // Depth is cleared to the farthest value, so the first fragment at any pixel passes the
    // less-or-equal test set below.
    glClearDepthf(1.0f);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);

    // The two arrays run in parallel: the same index gives a plane and whether it is enabled. All
    // planes start disabled.
    for (u32 i = 0; i < MaxUserClipPlanes; ++i)
    {
        ClipPlanes.push_back(core::plane3df(0.0f, 1.0f, 0.0f, 0.0f));
        ClipPlaneEnabled.push_back(false);
    }

    createMaterialRenderers();

    // Sends the whole starting material to GL. Comparing with LastMaterial would prove nothing
    // yet, as no material has been applied.
    ResetStates = true;
    setRenderStates3DMode();

    glAlphaFunc(GL_GREATER, 0.0f);
    // Passes the fog values already held by the base class back through setFog, so that GL starts
    // with the same fog.
    setFog(FogColor, LinearFog, FogStart, FogEnd, FogDensity, PixelFog, RangeFog);

    // Turns the vertical texture coordinate v into 1 - v, so 0.25 becomes 0.75. The offset of 1
    // sits in element 9, where loadTextureMatrix looks for the vertical shift. It is applied to
    // render target textures only.
    const f32 flip[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1};
    RenderTargetFlip.setM(flip);

    ShadowState.TexGenMask = 0;
    for (u32& mode : ShadowState.TexGenMode)
        mode = SShadowState::ETGM_NONE;

    QuadBuffer = new (EMH_DEFAULT) SQuadVertex[QuadBatchVertices]{};
    QuadBufferCursor = QuadBuffer;
    QuadBufferEnd = QuadBuffer + QuadBatchVertices;
    QuadIndices = new (EMH_DEFAULT) u16[QuadBatchIndices];
    // Each quad becomes two triangles that share the edge between its second and third vertex.
    // Quad 2 starts at vertex 8 and gets the indices 8, 9, 10 and 9, 10, 11. The pattern depends
    // only on the quad's position, so it can be filled in once.
    for (u32 quad = 0; quad < QuadBatchQuads; ++quad)
    {
        const u16 first = static_cast<u16>(quad * 4);
        u16* index = QuadIndices + quad * 6;
        index[0] = first;
        index[1] = static_cast<u16>(first + 1);
        index[2] = static_cast<u16>(first + 2);
        index[3] = static_cast<u16>(first + 1);
        index[4] = static_cast<u16>(first + 2);
        index[5] = static_cast<u16>(first + 3);
    }
    return true;
}

// A renderer's position in MaterialRenderers has to equal its E_MATERIAL_TYPE value, because
// setRenderStates3DMode uses the type as an index. Adding, removing or moving a line here shifts
// every type after it to the wrong renderer.
void COpenGLESDriver::createMaterialRenderers()
{
    addAndDropMaterialRenderer(new COpenGLESMaterialRenderer_SOLID(this));
    addAndDropMaterialRenderer(new COpenGLESMaterialRenderer_SOLID_2_LAYER(this));
    addAndDropMaterialRenderer(new COpenGLESMaterialRenderer_SOLID_2_LAYER_DECAL(this));

    // One lightmap renderer serves the seven lightmap types.
    IMaterialRenderer* lightmap = new COpenGLESMaterialRenderer_LIGHTMAP(this);
    for (u32 type = EMT_LIGHTMAP; type <= EMT_LIGHTMAP_LIGHTING_M4; ++type)
        addMaterialRenderer(lightmap);
    // Gives up the reference that came from new; the entries in the list keep the renderer alive.
    lightmap->drop();

    addAndDropMaterialRenderer(new COpenGLESMaterialRenderer_DETAIL_MAP(this));
    addAndDropMaterialRenderer(new COpenGLESMaterialRenderer_SPHERE_MAP(this));
    addAndDropMaterialRenderer(new COpenGLESMaterialRenderer_REFLECTION_2_LAYER(this));
    addAndDropMaterialRenderer(new COpenGLESMaterialRenderer_TRANSPARENT_ADD_COLOR(this));
    addAndDropMaterialRenderer(new COpenGLESMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL(this));
    addAndDropMaterialRenderer(new COpenGLESMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF(this));
    addAndDropMaterialRenderer(new COpenGLESMaterialRenderer_TRANSPARENT_VERTEX_ALPHA(this));
    addAndDropMaterialRenderer(new COpenGLESMaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER(this));

    // Fills the places of the normal map and parallax map types. Without these entries the two
    // renderers added below would land on the wrong type numbers.
    IMaterialRenderer* unsupported = new COpenGLESMaterialRenderer_UNSUPPORTED(this);
    for (u32 type = EMT_NORMAL_MAP_SOLID; type <= EMT_PARALLAX_MAP_TRANSPARENT_VERTEX_ALPHA; ++type)
        addMaterialRenderer(unsupported);
    unsupported->drop();

    addAndDropMaterialRenderer(new COpenGLESMaterialRenderer_ONETEXTURE_BLEND(this));
    addAndDropMaterialRenderer(
        new COpenGLESMaterialRenderer_TRANSPARENT_TEXTURE_VERTEX_ALPHA(this));
}

bool COpenGLESDriver::beginScene(bool backBuffer, bool zBuffer, SColor color, void* windowId,
                                 core::rect<s32>* sourceRect)
{
    CNullDriver::beginScene(backBuffer, zBuffer, color, windowId, sourceRect);
    clearTarget(backBuffer, zBuffer, color);
    return true;
}

// Clears only what is asked for; with both flags false the mask is 0 and glClear does nothing. The
// colour parts are scaled from 0..255 to 0..1, so 51 becomes 0.2.
void COpenGLESDriver::clearTarget(bool clearBackBuffer, bool clearZBuffer, SColor color)
{
    GLbitfield mask = 0;
    if (clearBackBuffer)
    {
        glClearColor(color.getRed() / 255.0f, color.getGreen() / 255.0f, color.getBlue() / 255.0f,
                     color.getAlpha() / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (clearZBuffer)
    {
        // glClear respects the depth mask, so with depth writes off the depth buffer would keep
        // its old contents.
        glDepthMask(GL_TRUE);
        // Records the mask change. Otherwise a material with depth writes off that equals the last
        // one would be taken as already applied, and would then write depth.
        LastMaterial.ZWriteEnable = true;
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    glClear(mask);
}

bool COpenGLESDriver::endScene()
{
    CNullDriver::endScene();
    // The frame waits for its own drawing: a software renderer otherwise
    // queues frame after frame, each holding its commands and buffers, and
    // the process grows for as long as the game outruns it.
    glFinish();
    return true;
}

// Unlike clearTarget, this puts the depth mask back as it was, so LastMaterial needs no
// correction.
void COpenGLESDriver::clearZBuffer()
{
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDepthMask(depthMask);
}

// Testing one entry point is enough, because loadFramebufferFunctions keeps either the complete
// set or none of it.
bool COpenGLESDriver::queryFeature(E_VIDEO_DRIVER_FEATURE feature) const
{
    // Render targets need the entry points as well as the extension's name.
    if (feature == EVDF_FRAMEBUFFER_OBJECT && !Framebuffers.genFramebuffers)
        return false;
    return COpenGLESExtensionHandler::queryFeature(feature);
}

// A non-null pointer does not prove that the function is supported, as EGL may return an address
// for any name. The caller therefore checks the extension too.
template <class Function> static bool loadFunction(Function& function, const c8* name)
{
    function = reinterpret_cast<Function>(eglGetProcAddress(name));
    return function != nullptr;
}

void COpenGLESDriver::loadFramebufferFunctions()
{
    SFramebufferFunctions& f = Framebuffers;
    // Loading stops at the first missing function, which can leave the set partly filled.
    const bool complete = loadFunction(f.genFramebuffers, "glGenFramebuffersOES") &&
                          loadFunction(f.deleteFramebuffers, "glDeleteFramebuffersOES") &&
                          loadFunction(f.bindFramebuffer, "glBindFramebufferOES") &&
                          loadFunction(f.checkFramebufferStatus, "glCheckFramebufferStatusOES") &&
                          loadFunction(f.framebufferTexture2D, "glFramebufferTexture2DOES") &&
                          loadFunction(f.framebufferRenderbuffer, "glFramebufferRenderbufferOES") &&
                          loadFunction(f.genRenderbuffers, "glGenRenderbuffersOES") &&
                          loadFunction(f.deleteRenderbuffers, "glDeleteRenderbuffersOES") &&
                          loadFunction(f.bindRenderbuffer, "glBindRenderbufferOES") &&
                          loadFunction(f.renderbufferStorage, "glRenderbufferStorageOES");
    // Resets the whole set if one function or the extension is missing, so that no one can use
    // half of it.
    if (!complete || !FeatureAvailable[IRR_OES_framebuffer_object])
        f = SFramebufferFunctions();
}

ITexture* COpenGLESDriver::createDeviceDependentTexture(IImage* image, const c8* name)
{
    return new (EMH_DEFAULT) COpenGLESTexture(image, name, this);
}

// A texture that could not be built is dropped here and reported as null, so a caller never
// receives an invalid one.
ITexture* COpenGLESDriver::createTextureFromBottomFirstRows(const SBottomFirstRows& rows,
                                                            const c8* name)
{
    COpenGLESTexture* texture = new (EMH_DEFAULT) COpenGLESTexture(rows, name, this);
    if (texture->isValid())
        return texture;
    texture->drop();
    return nullptr;
}

// Follows the same rule as createTextureFromBottomFirstRows: a file that gives no valid texture
// results in null. The last argument is ignored.
ITexture* COpenGLESDriver::createDeviceDependentNativeTextureFromFile(io::IReadFile* file,
                                                                      const c8* name, bool)
{
    COpenGLESTexture* texture = new (EMH_DEFAULT) COpenGLESTexture(file, name, this);
    if (texture->isValid())
        return texture;
    texture->drop();
    return nullptr;
}

// GL has a single matrix for view and world together, so a change to either one reloads their
// product. A vertex goes through the world matrix first and then the view.
void COpenGLESDriver::loadModelView()
{
    core::matrix4 modelView;
    Matrices[ETS_VIEW].mult34(Matrices[ETS_WORLD], modelView);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelView.pointer());
}

void COpenGLESDriver::loadProjection()
{
    // The sign is changed in a copy, so getTransform still returns the matrix as it was set. A
    // symmetric perspective has 0 in element 12 and is not affected.
    core::matrix4 projection = Matrices[ETS_PROJECTION];
    projection[12] = -projection[12];
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.pointer());
}

// Looks at the current Material and not at what is bound in GL, so Material must be stored before
// texture matrices are loaded.
bool COpenGLESDriver::isRenderTargetTexture(u32 layer) const
{
    const ITexture* texture = Material.getTexture(layer);
    return texture && texture->isRenderTarget();
}

// Loads the texture matrix of one unit and records in IdentityTextureMatrices whether it is the
// identity. setMaterial uses that bit to skip needless loads.
void COpenGLESDriver::loadTextureMatrix(u32 unit, const core::matrix4& matrix, bool renderTarget)
{
    // Each texture state loads the matrix of its own unit; loading every one
    // into unit 0 would give unit 0 the transform of the last unit set.
    setActiveTexture(unit);
    glMatrixMode(GL_TEXTURE);
    // A render target needs its flip even when the material's own matrix is the identity.
    if (matrix.isIdentity() && !renderTarget)
    {
        glLoadIdentity();
        IdentityTextureMatrices |= 1u << unit;
    }
    else
    {
        // The flip is applied to the coordinates first and the material's matrix after it.
        const core::matrix4 source = renderTarget ? matrix * RenderTargetFlip : matrix;
        const f32* m = source.pointer();
        // Only the two-dimensional part is used. The shift moves from elements 8 and 9 to 12 and
        // 13, because GL extends a coordinate pair to (s, t, 0, 1): the third column is multiplied
        // by 0 and the fourth by 1. A value of 0.5 in m[8] thus moves s by 0.5.
        const f32 transform[16] = {m[0], m[1], 0, 0, m[4], m[5], 0, 0,
                                   0,    0,    1, 0, m[8], m[9], 0, 1};
        glLoadMatrixf(transform);
        IdentityTextureMatrices &= ~(1u << unit);
    }
    // Texture-environment and bind calls that follow expect unit 0 active.
    setActiveTexture(0);
}

// Stores the matrix and loads it into GL at once. An unknown state, or a texture unit GL does not
// have, is ignored and leaves the stored matrices as they were.
void COpenGLESDriver::setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& matrix)
{
    if (state >= ETS_COUNT)
        return;
    // Selecting a unit GL does not have fails in GL but would stick in the
    // copy of the active unit, and every later unit change would be skipped.
    if (state >= ETS_TEXTURE_0 && state - ETS_TEXTURE_0 >= MaxTextureUnits)
    {
        os::Printer::log("Texture transform ignored for a texture unit the driver does not have",
                         core::stringc(state - ETS_TEXTURE_0).c_str(), ELL_INFORMATION);
        return;
    }
    // The matrix is kept as given; the sign change for projections and the flip for render targets
    // exist only in what GL receives.
    Matrices[state] = matrix;
    TransformChanged = true;
    switch (state)
    {
    case ETS_VIEW:
    case ETS_WORLD:
        loadModelView();
        break;
    case ETS_PROJECTION:
        loadProjection();
        break;
    default:
    {
        const u32 unit = state - ETS_TEXTURE_0;
        loadTextureMatrix(unit, matrix, isRenderTargetTexture(unit));
        break;
    }
    }
}

const core::matrix4& COpenGLESDriver::getTransform(E_TRANSFORMATION_STATE state) const
{
    return state < ETS_COUNT ? Matrices[state] : CNullDriver::getTransform(state);
}

// Of the new material only the texture matrices reach GL here. Everything else waits for
// setRenderStates3DMode.
void COpenGLESDriver::setMaterial(const SMaterial& material)
{
    Material = material;
    // Counts down without the unsigned index passing below zero: with two units it visits 1 and
    // then 0.
    for (u32 unit = MaxTextureUnits; unit-- > 0;)
    {
        const SMaterialLayer& layer = Material.Layers[unit];
        // The load is skipped only if the layer has no matrix, GL already holds the identity for
        // the unit and the texture is no render target. After a render target the identity bit is
        // clear, so the next plain texture gets its identity matrix back.
        if (layer.hasTextureMatrix() || !(IdentityTextureMatrices & (1u << unit)) ||
            isRenderTargetTexture(unit))
            setTransform(static_cast<E_TRANSFORMATION_STATE>(ETS_TEXTURE_0 + unit),
                         layer.getTextureMatrix());
    }
}

// Brings GL in line with Material before 3D drawing. Coming from another mode, it first restores
// the blending and matrices of 3D mode, then applies the material if it differs from the last one
// or a reset is due.
void COpenGLESDriver::setRenderStates3DMode()
{
    if (RenderMode != ERM_3D)
    {
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
        glMatrixMode(GL_MODELVIEW);
        const core::matrix4 modelView = Matrices[ETS_VIEW] * Matrices[ETS_WORLD];
        glLoadMatrixf(modelView.pointer());
        loadProjection();
        // Drawing in another mode may have changed states that LastMaterial knows nothing about,
        // so the material is applied in full.
        ResetStates = true;
    }

    if (ResetStates || Material != LastMaterial)
    {
        // The old renderer cleans up before the new one sets its states, and only when the type
        // changes. The size checks let a type without a renderer pass with no call.
        if (Material.Type != LastMaterial.Type && LastMaterial.Type < MaterialRenderers.size())
            MaterialRenderers[LastMaterial.Type].Renderer->OnUnsetMaterial();
        if (Material.Type < MaterialRenderers.size())
            MaterialRenderers[Material.Type].Renderer->OnSetMaterial(Material, LastMaterial,
                                                                     ResetStates, this);
        // Updated after OnSetMaterial, which still needs the previous material for its comparison.
        LastMaterial = Material;
        ResetStates = false;
    }

    // Runs on each call, even when the material has not changed.
    if (Material.Type < MaterialRenderers.size())
        MaterialRenderers[Material.Type].Renderer->OnRender(this, EVT_STANDARD);

    RenderMode = ERM_3D;
}

void COpenGLESDriver::setMaterialColor(const SMaterial& material)
{
    // With lighting off GL ignores its material colours and uses the current colour, so the
    // diffuse colour is sent that way.
    if (!material.Lighting)
    {
        const SColor diffuse = material.Diffuse;
        glColor4ub(static_cast<GLubyte>(diffuse.getRed()), static_cast<GLubyte>(diffuse.getGreen()),
                   static_cast<GLubyte>(diffuse.getBlue()),
                   static_cast<GLubyte>(diffuse.getAlpha()));
        return;
    }
    const auto load = [](GLenum name, SColor color)
    {
        const f32 scale = 1.0f / 255.0f;
        const GLfloat values[4] = {color.getRed() * scale, color.getGreen() * scale,
                                   color.getBlue() * scale, color.getAlpha() * scale};
        // GL ES accepts material values only for both faces together.
        glMaterialfv(GL_FRONT_AND_BACK, name, values);
    };
    load(GL_AMBIENT, material.Ambient);
    load(GL_DIFFUSE, material.Diffuse);
    if (material.Shininess != 0.0f)
    {
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material.Shininess);
        load(GL_SPECULAR, material.Specular);
    }
    load(GL_EMISSION, material.Emissive);
}

COpenGLESTexture* COpenGLESDriver::boundLayerTexture(u32 unit, const SMaterial& material) const
{
    // Only a texture this driver accepted and bound carries a sampler copy;
    // anything else in the layer was refused by setTexture.
    const ITexture* texture = material.Layers[unit].Texture;
    // setTexture stores only textures with this driver's type, so a match with BoundTextures is
    // what makes the cast below valid. It also means textures must be set before
    // setBasicRenderStates, or their layers are skipped.
    if (!texture || BoundTextures[unit] != texture)
        return nullptr;
    return static_cast<COpenGLESTexture*>(const_cast<ITexture*>(texture));
}

// The texture must already be bound to the unit. GL keeps filters with the texture and not with
// the unit, which is why the copy lives in the texture; a texture used by two layers ends up with
// the filters of the last one.
void COpenGLESDriver::setTextureFilters(u32 unit, const SMaterialLayer& layer,
                                        COpenGLESTexture* texture)
{
    setActiveTexture(unit);
    const bool linear = layer.BilinearFilter || layer.TrilinearFilter;
    const GLint magnification = linear ? GL_LINEAR : GL_NEAREST;
    GLint minification = magnification;
    // A mipmap filter on a texture without mipmaps would make it incomplete, and GL would draw as
    // if it were not there. Where there are mipmaps, trilinear takes precedence over bilinear.
    if (texture->hasMipMaps())
    {
        if (layer.TrilinearFilter)
            minification = GL_LINEAR_MIPMAP_LINEAR;
        else if (layer.BilinearFilter)
            minification = GL_LINEAR_MIPMAP_NEAREST;
        else
            minification = GL_NEAREST_MIPMAP_NEAREST;
    }
    COpenGLESTexture::SSamplerState& sampler = texture->Sampler;
    if (sampler.MagFilter != magnification)
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnification);
        sampler.MagFilter = magnification;
    }
    if (sampler.MinFilter != minification)
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minification);
        sampler.MinFilter = minification;
    }
    if (AnisotropyExtension)
    {
        // A value of 1 means no anisotropic filtering, so switching the flag off also reaches GL.
        const GLfloat anisotropy = layer.AnisotropicFilter ? MaxAnisotropy : 1.0f;
        if (sampler.MaxAnisotropy != anisotropy)
        {
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
            sampler.MaxAnisotropy = anisotropy;
        }
    }
}

void COpenGLESDriver::setTextureWrap(u32 unit, const SMaterialLayer& layer,
                                     COpenGLESTexture* texture)
{
    setActiveTexture(unit);
    // Clamp modes from ETC_CLAMP to ETC_CLAMP_TO_BORDER all become clamp to edge, as core GL ES 1
    // has no other clamping. The range test relies on the order of the enum. Mirroring without the
    // extension falls back to repeating.
    GLint wrap = GL_REPEAT;
    if (layer.TextureWrap >= ETC_CLAMP && layer.TextureWrap <= ETC_CLAMP_TO_BORDER)
        wrap = GL_CLAMP_TO_EDGE;
    else if (layer.TextureWrap == ETC_MIRROR && FeatureAvailable[IRR_OES_texture_mirrored_repeat])
        wrap = GL_MIRRORED_REPEAT_OES;
    COpenGLESTexture::SSamplerState& sampler = texture->Sampler;
    if (sampler.WrapS != wrap)
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        sampler.WrapS = wrap;
    }
    if (sampler.WrapT != wrap)
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        sampler.WrapT = wrap;
    }
}

static void setCapability(GLenum capability, bool enabled)
{
    if (enabled)
        glEnable(capability);
    else
        glDisable(capability);
}

// Sends the states that differ between the two materials, or all of them on a reset. Depth writes,
// filters and wrap modes are handled outside that comparison.
void COpenGLESDriver::setBasicRenderStates(const SMaterial& material, const SMaterial& lastMaterial,
                                           bool reset)
{
    if (reset || material.Ambient != lastMaterial.Ambient ||
        material.Diffuse != lastMaterial.Diffuse || material.Specular != lastMaterial.Specular ||
        material.Emissive != lastMaterial.Emissive || material.Shininess != lastMaterial.Shininess)
        setMaterialColor(material);

    // Not compared with lastMaterial, because another material may have changed the same texture's
    // sampler since. The copy inside the texture decides what is sent.
    for (u32 unit = 0; unit < MaxTextureUnits; ++unit)
        if (COpenGLESTexture* texture = boundLayerTexture(unit, material))
            setTextureFilters(unit, material.Layers[unit], texture);

    if (reset || material.GouraudShading != lastMaterial.GouraudShading)
        glShadeModel(material.GouraudShading ? GL_SMOOTH : GL_FLAT);

    if (reset || material.Lighting != lastMaterial.Lighting)
        setCapability(GL_LIGHTING, material.Lighting);

    if (reset || material.ZBuffer != lastMaterial.ZBuffer)
    {
        switch (material.ZBuffer)
        {
        case ECFN_LESSEQUAL:
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            break;
        case ECFN_EQUAL:
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_EQUAL);
            break;
        // Turns the depth test off, so every fragment passes; GL then writes no depth either,
        // whatever the mask says.
        case ECFN_NEVER:
            glDisable(GL_DEPTH_TEST);
            break;
        default:
            break;
        }
    }

    // Set on every call, since it also depends on AllowZWriteOnTransparent, which is not part of
    // the material. A transparent material that asks for depth writes gets them only if that flag
    // is on.
    const bool writeDepth =
        material.ZWriteEnable && (AllowZWriteOnTransparent || !material.isTransparent());
    glDepthMask(writeDepth ? GL_TRUE : GL_FALSE);

    if (reset || material.BackfaceCulling != lastMaterial.BackfaceCulling ||
        material.FrontfaceCulling != lastMaterial.FrontfaceCulling)
    {
        if (material.BackfaceCulling || material.FrontfaceCulling)
        {
            // Culling both sides removes all triangles, while lines and points are still drawn.
            if (material.BackfaceCulling && material.FrontfaceCulling)
                glCullFace(GL_FRONT_AND_BACK);
            else
                glCullFace(material.BackfaceCulling ? GL_BACK : GL_FRONT);
            glEnable(GL_CULL_FACE);
        }
        else
        {
            glDisable(GL_CULL_FACE);
        }
    }

    if (reset || material.FogEnable != lastMaterial.FogEnable)
        setCapability(GL_FOG, material.FogEnable);

    if (reset || material.NormalizeNormals != lastMaterial.NormalizeNormals)
        setCapability(GL_NORMALIZE, material.NormalizeNormals);

    // One width serves both points and lines.
    if (reset || material.LineWidth != lastMaterial.LineWidth)
    {
        glPointSize(material.LineWidth);
        glLineWidth(material.LineWidth);
    }

    for (u32 unit = 0; unit < MaxTextureUnits; ++unit)
        if (COpenGLESTexture* texture = boundLayerTexture(unit, material))
            setTextureWrap(unit, material.Layers[unit], texture);

    // The loops above may leave another unit active, while later texture-environment calls expect
    // unit 0.
    setActiveTexture(0);
}

// Keeps one rule for each unit: a null entry in BoundTextures means texturing is off, any other
// entry means it is on with that texture. The stored pointer holds no reference, so
// textureDestroyed has to be called before a texture goes away.
bool COpenGLESDriver::setTexture(u32 unit, const ITexture* texture)
{
    if (unit >= MaxTextureUnits)
        return false;
    if (BoundTextures[unit] == texture)
        return true;
    setActiveTexture(unit);
    if (!texture)
    {
        glDisable(GL_TEXTURE_2D);
        BoundTextures[unit] = nullptr;
        return true;
    }
    // A texture of another driver has no usable GL name. The unit is switched off as for null, but
    // the result is false.
    if (texture->getDriverType() != EDT_OGLES1)
    {
        BoundTextures[unit] = nullptr;
        glDisable(GL_TEXTURE_2D);
        os::Printer::log("Fatal Error: Tried to set a texture not owned by this driver.",
                         ELL_ERROR);
        return false;
    }
    // Texturing is already on if the unit had a texture, so it is enabled only when coming from
    // null.
    if (!BoundTextures[unit])
        glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D,
                  static_cast<const COpenGLESTexture*>(texture)->getOpenGLTextureName());
    ++TextureBindings;
    BoundTextures[unit] = texture;
    return true;
}

void COpenGLESDriver::textureDestroyed(const ITexture* texture)
{
    // Queued quads would otherwise be drawn later with whatever texture
    // takes over this one's GL name, or with none.
    if (BatchTexture == texture)
    {
        flushQuadBuffer();
        BatchTexture = nullptr;
    }
    // Drawing must not go on into a target that is about to disappear.
    if (RenderTarget == texture)
        setRenderTarget(nullptr, false, false);
    // Every entry is checked, as one texture can be bound to several units. A pointer left behind
    // could match a new texture at the same address, and setTexture would then skip the bind.
    for (u32 unit = 0; unit < MATERIAL_MAX_TEXTURES; ++unit)
    {
        if (BoundTextures[unit] != texture)
            continue;
        setActiveTexture(unit);
        glDisable(GL_TEXTURE_2D);
        BoundTextures[unit] = nullptr;
    }
}

void COpenGLESDriver::bindTextureForUpload(const ITexture* texture)
{
    setTexture(0, texture);
    // Needed even after setTexture, which returns early without selecting unit 0 when the texture
    // is already bound there.
    setActiveTexture(0);
}

// The copy is updated without asking GL whether the call worked, so the unit must be one that GL
// has.
void COpenGLESDriver::setActiveTexture(u32 unit)
{
    const GLenum wanted = GL_TEXTURE0 + unit;
    if (ShadowState.ActiveTexture == wanted)
        return;
    glActiveTexture(wanted);
    ShadowState.ActiveTexture = wanted;
}

// GL keeps this unit apart from the one set by setActiveTexture: it selects which texture
// coordinate array is meant, not which texture is bound.
void COpenGLESDriver::setClientActiveTexture(u32 unit)
{
    const GLenum wanted = GL_TEXTURE0 + unit;
    if (ShadowState.ClientActiveTexture == wanted)
        return;
    glClientActiveTexture(wanted);
    ShadowState.ClientActiveTexture = wanted;
}

COpenGLESDriver::SShadowState::STexEnv& COpenGLESDriver::getActiveTexEnv()
{
    // The difference is unsigned, so a value below GL_TEXTURE0 becomes very large and, like any
    // unit out of range, falls back to entry 0.
    const u32 unit = ShadowState.ActiveTexture - GL_TEXTURE0;
    return ShadowState.TexEnv[unit < MATERIAL_MAX_TEXTURES ? unit : 0];
}

// Maps a GL name to its field in the copy, so that setting and reading share one table. Null means
// that the name is not tracked.
static GLint* texEnvField(COpenGLESDriver::SShadowState::STexEnv& env, GLenum name)
{
    switch (name)
    {
    case GL_TEXTURE_ENV_MODE:
        return &env.Mode;
    case GL_COMBINE_RGB:
        return &env.CombineRGB;
    case GL_COMBINE_ALPHA:
        return &env.CombineAlpha;
    case GL_SRC0_RGB:
        return &env.Src0RGB;
    case GL_SRC0_ALPHA:
        return &env.Src0Alpha;
    case GL_OPERAND0_RGB:
        return &env.Operand0RGB;
    case GL_OPERAND0_ALPHA:
        return &env.Operand0Alpha;
    case GL_SRC1_RGB:
        return &env.Src1RGB;
    case GL_SRC1_ALPHA:
        return &env.Src1Alpha;
    case GL_OPERAND1_RGB:
        return &env.Operand1RGB;
    case GL_OPERAND1_ALPHA:
        return &env.Operand1Alpha;
    case GL_SRC2_RGB:
        return &env.Src2RGB;
    case GL_SRC2_ALPHA:
        return &env.Src2Alpha;
    case GL_OPERAND2_RGB:
        return &env.Operand2RGB;
    case GL_OPERAND2_ALPHA:
        return &env.Operand2Alpha;
    default:
        return nullptr;
    }
}

// Acts on the active unit, so setActiveTexture must come first. A name missing from the table is
// ignored and does not reach GL.
void COpenGLESDriver::setTexEnv(GLenum name, GLint value)
{
    GLint* field = texEnvField(getActiveTexEnv(), name);
    if (!field || *field == value)
        return;
    glTexEnvi(GL_TEXTURE_ENV, name, value);
    *field = value;
}

// Answers from the copy without asking GL; a name that is not tracked gives 0.
GLint COpenGLESDriver::getTexEnv(GLenum name)
{
    const GLint* field = texEnvField(getActiveTexEnv(), name);
    return field ? *field : 0;
}

bool COpenGLESDriver::setTexEnvScale(GLenum name, GLfloat value)
{
    // GL ES takes only these scales; another value would leave the GL
    // unchanged while the copy claimed it.
    if (value != 1.0f && value != 2.0f && value != 4.0f)
        return false;
    SShadowState::STexEnv& env = getActiveTexEnv();
    GLfloat* field = name == GL_RGB_SCALE     ? &env.RGBScale
                     : name == GL_ALPHA_SCALE ? &env.AlphaScale
                                              : nullptr;
    if (!field)
        return false;
    if (*field != value)
    {
        glTexEnvf(GL_TEXTURE_ENV, name, value);
        *field = value;
    }
    // Also true when the scale was already in effect and no call was needed.
    return true;
}

// The base class keeps the values and GL gets only those its mode uses: start and end for linear
// fog, density for exponential. Linear fog from 50 to 100 is half strength at 75. rangeFog is only
// stored by the base class.
void COpenGLESDriver::setFog(SColor color, bool linearFog, f32 start, f32 end, f32 density,
                             bool pixelFog, bool rangeFog)
{
    CNullDriver::setFog(color, linearFog, start, end, density, pixelFog, rangeFog);
    glFogf(GL_FOG_MODE, linearFog ? static_cast<GLfloat>(GL_LINEAR) : static_cast<GLfloat>(GL_EXP));
    if (linearFog)
    {
        glFogf(GL_FOG_START, start);
        glFogf(GL_FOG_END, end);
    }
    else
    {
        glFogf(GL_FOG_DENSITY, density);
    }
    glHint(GL_FOG_HINT, pixelFog ? GL_NICEST : GL_FASTEST);
    const SColorf fog(color);
    const GLfloat values[4] = {fog.r, fog.g, fog.b, fog.a};
    glFogfv(GL_FOG_COLOR, values);
}

void COpenGLESDriver::setAmbientLight(const SColorf& color)
{
    const GLfloat values[4] = {color.r, color.g, color.b, color.a};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, values);
}

// Both named versions end in the same message and return false; the two versions without a name do
// nothing.
bool COpenGLESDriver::setVertexShaderConstant(const c8* name, const f32* floats, int count)
{
    return setPixelShaderConstant(name, floats, count);
}

void COpenGLESDriver::setVertexShaderConstant(const f32*, s32, s32) {}

bool COpenGLESDriver::setPixelShaderConstant(const c8*, const f32*, int)
{
    os::Printer::log("Error: Please call services->setPixelShaderConstant(), not "
                     "VideoDriver->setPixelShaderConstant().",
                     ELL_INFORMATION);
    return false;
}

void COpenGLESDriver::setPixelShaderConstant(const f32*, s32, s32) {}

// Reads one error and clears it in GL. The error may come from any GL call since the last check,
// not just the latest one. With NDEBUG defined GL is not asked and the result is always false.
bool COpenGLESDriver::testGLError()
{
#ifdef NDEBUG
    return false;
#else
    // Checked in debug and test builds, so that a refused call is not taken
    // for applied state.
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return false;
    char text[32];
    // Four hex digits at least, so GL_INVALID_ENUM is shown as 0x0500. The buffer has ample room
    // for a full 32-bit value.
    std::snprintf(text, sizeof(text), "0x%04X", static_cast<unsigned>(error));
    os::Printer::log("GL error", text, ELL_ERROR);
    return true;
#endif
}

// Takes only the window size and the stencil setting from the parameters and leaves the rest to
// the overload below.
IVideoDriver* createOpenGLDriver(const SIrrlichtCreationParameters& params,
                                 io::IFileSystem* fileSystem, IrrlichtDevice* device)
{
    return createOpenGLDriver(core::dimension2d<s32>(params.WindowWidth, params.WindowHeight),
                              params.Stencilbuffer, fileSystem, device);
}

// Must be called with the GL context current, as the constructor talks to GL right away. The new
// driver belongs to the caller.
IVideoDriver* createOpenGLDriver(const core::dimension2d<s32>& windowSize, bool stencilBuffer,
                                 io::IFileSystem* fileSystem, IrrlichtDevice* device)
{
    return new (EMH_DEFAULT) COpenGLESDriver(windowSize, stencilBuffer, fileSystem, device);
}

} // namespace irr::video
