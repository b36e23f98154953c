/*
 * Captures the scene into a shared texture and draws it back as a quad, which the blur repeats at
 * falling scale and alpha. The effects share one static target, and where it is null the quad is
 * skipped and preRender draws the scene. beginPost has to come before render, because the first
 * draw in render relies on the matrices and material it loads. The static variant also switches
 * groups of scene nodes off and on, so that postRender can draw the moving ones over the blurred
 * picture.
 */
#include "PostProc.h"

#include "Environment.h"
#include "GLStateCache.h"
#include "base/Device.h"

#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "IrrlichtDevice.h"

using namespace irr;

static constexpr video::SColor kQuadColor = 0x80969696;

PostProc::PostProc(const char* effectName, int width, int height) : name(effectName)
{
    // Strip order is top left, top right, bottom left, bottom right, and setVertexAlpha relies on
    // it. The texture's v runs from 0 at the top edge to 1 at the bottom.
    quad[0] = video::S3DVertex(-0.5f, 0.5f, 0, 0, 0, 1, kQuadColor, 0, 0);
    quad[1] = video::S3DVertex(0.5f, 0.5f, 0, 0, 0, 1, kQuadColor, 1, 0);
    quad[2] = video::S3DVertex(-0.5f, -0.5f, 0, 0, 0, 1, kQuadColor, 0, 1);
    quad[3] = video::S3DVertex(0.5f, -0.5f, 0, 0, 0, 1, kQuadColor, 1, 1);

    material.Type = video::EMT_SOLID;
    video::SMaterialLayer& layer = material.Layers[0];
    layer.TextureWrap = video::ETC_CLAMP_TO_EDGE;
    layer.BilinearFilter = false;
    layer.TrilinearFilter = false;
    layer.AnisotropicFilter = false;
    material.Lighting = false;
    material.ZBuffer = video::ECFN_NEVER;
    // Leaves the depth buffer as it was, so the quad cannot hide scene nodes drawn after it.
    material.ZWriteEnable = false;
    material.BackfaceCulling = false;

    // Without a device the effect still exists, but it has no camera and creates no target.
    if (global_device == nullptr)
        return;
    video::IVideoDriver* driver = global_device->getVideoDriver();
    scene::ISceneManager* sceneManager = global_device->getSceneManager();
    if (rt == nullptr && driver != nullptr)
        rt = driver->addRenderTargetTexture(core::dimension2d<s32>(width, height), name,
                                            video::ECF_A8R8G8B8);
    layer.Texture = rt;
    if (sceneManager == nullptr)
        return;
    scene::ICameraSceneNode* active = sceneManager->getActiveCamera();
    camera = sceneManager->addCameraSceneNode(nullptr, core::vector3df(0, 0, 1),
                                              core::vector3df(0, 0, -1), -1);
    // Irrlicht rebuilds the projection when the aspect ratio changes, so this has to come before
    // the custom matrix is set.
    camera->setAspectRatio(1.5f);
    core::matrix4 projection;
    f32* m = projection.pointer();
    for (int i = 0; i < 16; ++i)
        m[i] = 0.0f;
    // A flat projection without perspective: a corner at 0.5 lands at 0.5 * 2 = 1, the edge of the
    // view, and the quad's depth of 0 maps to 0.5.
    m[0] = 2.0f;
    m[5] = 2.0f;
    m[10] = 0.05f;
    m[14] = 0.5f;
    m[15] = 1.0f;
    camera->setProjectionMatrix(projection, false);
    // Irrlicht makes a newly added camera the active one, so the scene's own camera is put back.
    sceneManager->setActiveCamera(active);
}

void PostProc::beginCapture(video::IVideoDriver* driver)
{
    // Without the target the capture would clear and draw the screen itself.
    if (rt != nullptr)
        driver->setRenderTarget(rt, false, true, video::SColor(0));
}

void PostProc::endCapture(video::IVideoDriver* driver)
{
    // The flags keep the screen's colour and clear its depth, so later 3D drawing is not tested
    // against old depth values.
    if (rt != nullptr)
        driver->setRenderTarget(nullptr, false, true, video::SColor(0));
}

void PostProc::preRender(video::IVideoDriver*, scene::ISceneManager* sceneManager)
{
    // With nothing captured the frame still shows the scene.
    if (rt == nullptr)
        sceneManager->drawAll();
}

void PostProc::beginPost(video::IVideoDriver* driver)
{
    material.Layers[0].getTextureMatrix() = identity;
    // Taken afresh from the static, as the target may have been created or forgotten since the
    // constructor ran.
    material.Layers[0].Texture = rt;
    driver->setMaterial(material);
    driver->setAlphaTest(false);
    driver->setTransform(video::ETS_WORLD, identity);
    if (camera != nullptr)
    {
        driver->setTransform(video::ETS_VIEW, camera->getViewMatrix());
        driver->setTransform(video::ETS_PROJECTION, camera->getProjectionMatrix());
    }
}

void PostProc::renderPrim(video::IVideoDriver* driver)
{
    if (rt == nullptr)
        return;
    driver->drawVertexPrimitiveList(quad, 4, indices, 2, video::EVT_STANDARD,
                                    scene::EPT_TRIANGLE_STRIP, video::EIT_16BIT);
}

void PostProc::renderFrame(video::IVideoDriver* driver, const core::matrix4& view)
{
    driver->setTransform(video::ETS_VIEW, view);
    renderPrim(driver);
}

// Submits the whole material again so that the next draw uses the new type. The type stays in the
// material, and a later beginPost submits it too.
void PostProc::useMaterialType(video::IVideoDriver* driver, video::E_MATERIAL_TYPE type)
{
    material.Type = type;
    material.Layers[0].Texture = rt;
    driver->setMaterial(material);
}

void PostProc::useAlphaBlend(video::IVideoDriver* driver, f32 alpha)
{
    useMaterialType(driver, video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA);
    // The fraction is cut off, so 0.5 gives 127. Values must stay within 0 to 1: 1.01 gives 257,
    // which the byte mask turns into 1, almost invisible.
    setVertexAlpha(static_cast<s32>(alpha * 255.0f));
}

void PostProc::setVertexAlpha(s32 topLeft, s32 topRight, s32 bottomLeft, s32 bottomRight)
{
    const s32 alphas[4] = {topLeft, topRight, bottomLeft, bottomRight};
    for (int i = 0; i < 4; ++i)
        quad[i].Color.setAlpha(static_cast<u32>(alphas[i]) & 0xFF);
}

RadialBlur::RadialBlur(const char* effectName) : PostProc(effectName, 256, 256) {}

void RadialBlur::postRender(video::IVideoDriver* driver, scene::ISceneManager*)
{
    if (rt == nullptr)
        return;
    driver->setAlphaTest(false);
    glstate::setBlending(driver, false);
}

// The identity mark is read before the entries are written, because writing through the index
// operator can clear it. It survives only if it was set before and both scales are exactly 1; a
// wrongly kept mark would let the scaling be skipped.
void RadialBlur::centerScale(core::matrix4& matrix, f32 sx, f32 sy)
{
    const bool identityMark = matrix.getDefinitelyIdentityMatrix();
    matrix[0] = sx;
    matrix[5] = sy;
    matrix.setDefinitelyIdentityMatrix(identityMark && sx == 1.0f && sy == 1.0f);
}

void RadialBlur::render(video::IVideoDriver* driver)
{
    if (rt == nullptr)
        return;
    core::matrix4 working;
    material.Layers[0].getTextureMatrix() = identity;
    renderPrim(driver);
    const s32 n = passes;
    // Leaves before the division by n. No combine mode has been set yet, so there is none to
    // restore.
    if (n < 1)
        return;
    // With the defaults of 12 passes from 1.0 to 0.2 the step is about 0.067. The first pass has
    // scale 1.0 and alpha 255, the last about 0.267 and alpha 21, so the minimum itself is never
    // drawn.
    const f32 step = (blurScale - minScale) / static_cast<f32>(n);
    f32 scale = blurScale;
    for (s32 i = 0; i < n; ++i)
    {
        driver->setAlphaTest(false);
        useMaterialType(driver, video::EMT_TRANSPARENT_VERTEX_ALPHA);
        // The material's own state first, so that the combine set here is
        // what the draw uses and what the driver's copy holds.
        glstate::applyMaterial(driver);
        glstate::combineTextureByVertexAlpha(driver);
        setVertexAlpha(
            static_cast<s32>((1.0f - static_cast<f32>(i) / static_cast<f32>(n)) * 255.0f));
        centerScale(working, scale, scale);
        renderFrame(driver, working);
        scale -= step;
    }
    // Undoes the combine mode set in the loop, which would otherwise colour later draws.
    glstate::restoreCombine(driver);
}

void StaticRadialBlur::beginCapture(video::IVideoDriver* driver)
{
    // Hidden before the capture starts and shown again after it ends, so the moving nodes stay out
    // of the blurred texture.
    Environment::setDynamicSceneNodeVisible(false);
    PostProc::beginCapture(driver);
}

void StaticRadialBlur::endCapture(video::IVideoDriver* driver)
{
    PostProc::endCapture(driver);
    Environment::setDynamicSceneNodeVisible(true);
}

void StaticRadialBlur::preRender(video::IVideoDriver* driver, scene::ISceneManager* sceneManager)
{
    PostProc::preRender(driver, sceneManager);
}

void StaticRadialBlur::postRender(video::IVideoDriver* driver, scene::ISceneManager* sceneManager)
{
    // Without a target preRender draws the scene itself, and a second drawAll here would repeat
    // it.
    if (rt == nullptr)
        return;
    RadialBlur::postRender(driver, sceneManager);
    Environment::setStaticSceneNodeVisible(false);
    sceneManager->drawAll();
    Environment::setStaticSceneNodeVisible(true);
}
