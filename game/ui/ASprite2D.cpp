// The state of the 2D pass: its matrices, material and nesting, and the
// quad batch every sprite quad goes through.
#include "ASprite.h"

#include "ITexture.h"
#include "IVideoDriver.h"
#include "IrrlichtDevice.h"
#include "base/Device.h"
#include "base/FrameDrawing.h"
#include "base/ShellGlobals.h"
#include "match/Environment.h"

// Keeps the render state for drawing sprites in a 480 by 320 space, and opens and closes the
// passes that use it. initStatic has to run first, since it builds the matrices and the flat
// material. Begin2D then sets the 2D state and empties the shared batch, sprite quads gather in
// GlobalDrawMission, and End2D draws them before giving the state back. It is all static, so every
// sprite shares one pass, one clip and one nesting count.
irr::core::matrix4 ASprite::projMx;
irr::core::matrix4 ASprite::proj90Mx;
irr::core::matrix4 ASprite::viewMx;
irr::core::matrix4 ASprite::worldMatix;
irr::core::matrix4 ASprite::Global_WorldMatrix;
bool ASprite::Clip_Enable = false;
irr::core::rect<irr::s32> ASprite::Global_Clip{0, 0, 480, 320};
irr::video::SMaterial ASprite::mat2d;
bool ASprite::HaveSetMaterial = false;
int ASprite::Push2DModeCount = 0;
DrawMission ASprite::GlobalDrawMission;
std::vector<int> ASprite::NeedRefreshTextureList;

// Carries a reference of its own, taken and given back in initStatic. passDriver falls back to it
// when the device offers no driver.
static irr::video::IVideoDriver* s_driver = nullptr;

// An orthographic box of that width and height, depth from -1000 to 1000.
static irr::core::matrix4 orthographic(float width, float height)
{
    // With a width of 480, x from -240 to 240 maps to -1 to 1. Depth becomes 0.0005 * z + 0.5, so
    // -1000 gives 0 and 1000 gives 1.
    irr::core::matrix4 m;
    float* e = m.pointer();
    for (int i = 0; i < 16; ++i)
        e[i] = 0.0f;
    e[0] = 2.0f / width;
    e[5] = 2.0f / height;
    e[10] = 0.0005f;
    e[14] = 0.5f;
    e[15] = 1.0f;
    // The elements were written through the pointer, so the identity hint is cleared; a product
    // that relies on the hint could otherwise skip this matrix.
    m.setDefinitelyIdentityMatrix(false);
    return m;
}

void ASprite::initStatic(irr::video::IVideoDriver* driver)
{
    // Held, so that a pass after the driver's device went never draws
    // through a destroyed driver.
    if (driver != nullptr)
        driver->grab();
    // The new driver is grabbed before the old one is dropped, so passing the same driver again
    // cannot destroy it in between.
    if (s_driver != nullptr)
        s_driver->drop();
    s_driver = driver;
    projMx = orthographic(480.0f, 320.0f);
    proj90Mx = orthographic(320.0f, 480.0f);
    viewMx.makeIdentity();
    // The view turns z into 1000 - z. A point at z 0 lands at 1000, which the projection takes to
    // depth 1, the far end of the box.
    viewMx.pointer()[10] = -1.0f;
    viewMx.pointer()[14] = 1000.0f;
    viewMx.setDefinitelyIdentityMatrix(false);

    mat2d = irr::video::SMaterial();
    mat2d.Lighting = false;
    // In Irrlicht ECFN_NEVER switches the depth test off; it does not reject every pixel.
    mat2d.ZBuffer = irr::video::ECFN_NEVER;
    mat2d.ZWriteEnable = false;
    mat2d.BackfaceCulling = false;
    mat2d.NormalizeNormals = false;
    mat2d.Layers[0].BilinearFilter = false;
    mat2d.Layers[0].TrilinearFilter = false;
    mat2d.Layers[0].AnisotropicFilter = false;
}

irr::video::IVideoDriver* ASprite::passDriver()
{
    // A frame that is not drawn has no driver: its pass makes no GL call.
    if (!framesDrawn())
        return nullptr;
    // The device's driver while there is a device: a device made after
    // initStatic draws with its own driver.
    if (global_device != nullptr && global_device->getVideoDriver() != nullptr)
        return global_device->getVideoDriver();
    return s_driver;
}

void ASprite::Begin2D()
{
    irr::video::IVideoDriver* driver = passDriver();
    const int state = Environment::GameState;
    if (driver != nullptr && (state == 0 || state == 3 || state == -1))
    {
        mat2d.setTexture(0, nullptr);
        driver->setMaterial(mat2d);
        driver->draw2DRectangle(irr::video::SColor(0), irr::core::rect<irr::s32>(0, 0, 1, 1),
                                nullptr);
        NeedRefreshTextureList.clear();
    }
    HaveSetMaterial = false;
    Push2DMode();
    GlobalDrawMission.Reset();
}

void ASprite::End2D()
{
    HaveSetMaterial = false;
    // The batch has to be drawn before the pop, while the 2D projection and the disabled depth
    // test still hold.
    GlobalDrawMission.FlushDraw();
    GlobalDrawMission.MarkPending();
    Pop2DMode();
}

void ASprite::Push2DMode()
{
    irr::video::IVideoDriver* driver = passDriver();
    // A push without a driver is not counted; the floor at zero in Pop2DMode keeps its matching
    // pop from driving the count negative.
    if (driver == nullptr)
        return;
    if (Push2DModeCount < 1)
    {
        if (SCREEN_ROT == 0.0f)
            driver->setTransform(irr::video::ETS_PROJECTION, projMx);
        else if (SCREEN_ROT == 90.0f || SCREEN_ROT == 270.0f)
            driver->setTransform(irr::video::ETS_PROJECTION, proj90Mx);
        driver->setTransform(irr::video::ETS_VIEW, viewMx);
    }
    driver->setDepthMask(false);
    driver->setDepthTest(false);
    driver->setAlphaTest(false);
    driver->setAlphaFunc(0.0f);
    ++Push2DModeCount;
}

void ASprite::Pop2DMode()
{
    if (Push2DModeCount > 0)
        --Push2DModeCount;
    irr::video::IVideoDriver* driver = passDriver();
    if (driver == nullptr)
        return;
    driver->setDepthMask(true);
    driver->setDepthTest(true);
    driver->setAlphaTest(true);
    driver->setAlphaFunc(0.0f);
}

void ASprite::SetClip(const irr::core::rect<irr::s32>& r, bool on)
{
    Clip_Enable = on;
    // Turning the clip off stores the whole screen instead of leaving the old rectangle, so a
    // reader of Global_Clip gets usable bounds without testing Clip_Enable.
    Global_Clip = on ? DrawMission::ClampToScreen(r) : irr::core::rect<irr::s32>(0, 0, 480, 320);
}

void ASprite::UseClip() {}

irr::video::SMaterial ASprite::CreateMaterial(irr::video::ITexture* texture, int, bool blend)
{
    irr::video::SMaterial material;
    material.Type = blend ? irr::video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA
                          : irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF;
    material.Ambient = 0xFFFFFFFF;
    material.Diffuse = 0xFFFFFFFF;
    material.Specular = 0xFFFFFFFF;
    material.Emissive = 0;
    material.Shininess = 0.0f;
    material.Param1 = 0.0f;
    material.Param2 = 0.0f;
    material.setTexture(0, texture);
    material.Layers[0].TextureWrap = irr::video::ETC_REPEAT;
    for (irr::video::SMaterialLayer& layer : material.Layers)
        layer.BilinearFilter = true;
    material.GouraudShading = true;
    material.BackfaceCulling = true;
    material.Wireframe = false;
    material.DrawAsPoints = false;
    material.Lighting = false;
    material.ZWriteEnable = false;
    material.ZBuffer = irr::video::ECFN_NEVER;
    material.FrontfaceCulling = false;
    material.FogEnable = false;
    material.NormalizeNormals = false;
    return material;
}
