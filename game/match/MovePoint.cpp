/*
 * Draws one textured square and animates it in one of two ways chosen at construction. OnAnimate
 * turns the scene time into a step for animatePulse, which changes the vertices' alpha, or for
 * animateFlipBook, which moves their texture coordinates, and render draws the result.
 * setVisible(true) also restarts the animation, so a finished flip-book is replayed by showing the
 * node again.
 */
#include "MovePoint.h"

#include "ISceneManager.h"
#include "IVideoDriver.h"

using namespace irr;

MovePoint::MovePoint(video::ITexture* texture, f32 size, s32 chosen)
    : ISceneNode(-1, core::vector3df(0, 0, 0), core::quaternion(), core::vector3df(1, 1, 1)),
      halfSize(size * 0.5f), option(chosen)
{
    material.Type = video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA;
    video::SMaterialLayer& layer = material.Layers[0];
    layer.Texture = texture;
    // The flip-book's third and fourth pictures use Y from 1.0 to 1.5, which must wrap round to 0
    // to 0.5.
    layer.TextureWrap = video::ETC_REPEAT;
    layer.BilinearFilter = true;
    layer.TrilinearFilter = false;
    layer.AnisotropicFilter = false;
    material.Lighting = false;
    material.ZWriteEnable = false;
    // reset assigns the vertices by index, so all four must exist before it runs.
    vertices.set_used(4);
    reset();
    for (u16 i = 0; i < 4; ++i)
        indices.push_back(i);
}

void MovePoint::reset()
{
    const f32 h = halfSize;
    const bool pulse = option != 0;
    const f32 far = pulse ? 1.0f : 0.5f;
    // Left top, left bottom, right top, right bottom: the order a strip needs to make two
    // triangles from indices 0 to 3.
    const f32 positions[4][2] = {{-h, h}, {-h, -h}, {h, h}, {h, -h}};
    const f32 uv[4][2] = {{0, 1}, {0, pulse ? 0.0f : 0.5f}, {far, 1}, {far, pulse ? 0.0f : 0.5f}};
    for (u32 i = 0; i < 4; ++i)
        vertices[i] = video::S3DVertex(positions[i][0], positions[i][1], 0, 0, 0, 1, 0xFFFFFFFF,
                                       uv[i][0], uv[i][1]);
    toggle = 0;
    frameCount = 0;
    alpha = 255;
}

void MovePoint::setVisible(bool visible)
{
    if (visible)
    {
        reset();
        countdown = kPulseMs;
    }
    ISceneNode::setVisible(visible);
}

void MovePoint::OnRegisterSceneNode()
{
    if (isVisible() && SceneManager != nullptr)
        SceneManager->registerNodeForRendering(this, scene::ESNRP_TRANSPARENT);
    ISceneNode::OnRegisterSceneNode();
}

void MovePoint::render()
{
    if (SceneManager == nullptr)
        return;
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    driver->setMaterial(material);
    driver->drawVertexPrimitiveList(vertices.const_pointer(), 4, indices.const_pointer(), 2,
                                    video::EVT_STANDARD, scene::EPT_TRIANGLE_STRIP,
                                    video::EIT_16BIT);
}

void MovePoint::animatePulse(s32 dt)
{
    countdown -= dt;
    // The vertices get the alpha of the step before, so the first frame after a reset is fully
    // opaque.
    for (u32 i = 0; i < 4; ++i)
        vertices[i].Color.setAlpha(static_cast<u32>(alpha) & 0xFF);
    // Starting over below 0 keeps alpha within 0 to 255; 300 ms left gives 127.
    if (countdown < 0)
        countdown = kPulseMs;
    alpha = countdown * 255 / kPulseMs;
}

void MovePoint::animateFlipBook(s32 dt)
{
    // The test comes before dt is added. In steps of 40 ms the sum is 120 after three calls, and
    // the fourth turns the picture.
    if (accumulator > frameTime)
    {
        accumulator = 0;
        ++frameCount;
        toggle ^= 1;
        for (u32 i = 0; i < 4; ++i)
        {
            vertices[i].TexCoord.X += 0.5f;
            if (toggle == 0)
                vertices[i].TexCoord.Y += 0.5f;
        }
        // The right edge goes from 0.5 to 1.0 to 1.5 and then folds back to 0.5, just as toggle
        // returns to 0 and moves Y on by half.
        if (vertices[2].TexCoord.X >= 1.5f)
        {
            vertices[0].TexCoord.X = 0.0f;
            vertices[2].TexCoord.X = 0.5f;
        }
        if (vertices[3].TexCoord.X >= 1.5f)
        {
            vertices[1].TexCoord.X = 0.0f;
            vertices[3].TexCoord.X = 0.5f;
        }
        if (vertices[3].TexCoord.Y >= 1.5f)
        {
            vertices[2].TexCoord.Y = 0.0f;
            vertices[3].TexCoord.Y = 0.5f;
        }
        if (vertices[1].TexCoord.Y >= 1.5f)
        {
            vertices[0].TexCoord.Y = 0.0f;
            vertices[1].TexCoord.Y = 0.5f;
        }
    }
    accumulator += dt;
    // Counts 0 to 3 show the four pictures; the fourth turn hides the node before another is
    // drawn.
    if (frameCount > 3)
        setVisible(false);
}

void MovePoint::OnAnimate(u32 timeMs)
{
    // The unsigned difference stays right when the millisecond counter wraps.
    const s32 dt = static_cast<s32>(timeMs - lastTime);
    lastTime = timeMs;
    if (option != 0)
        animatePulse(dt);
    else
        animateFlipBook(dt);
    updateAbsolutePosition();
}
