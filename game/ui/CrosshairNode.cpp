/*
 * Draws an animated textured square. All nodes draw the one quad held in quad(), whose texture
 * coordinates nextFrame moves in half-sheet steps. OnAnimate counts time and brings the absolute
 * transform up to date, OnRegisterSceneNode queues a visible node, and render draws with that
 * transform.
 */
#include "CrosshairNode.h"

#include "ISceneManager.h"
#include "IVideoDriver.h"

namespace
{

constexpr float w = 1.5f;

irr::video::S3DVertex startVertex(float x, float y, float u, float v)
{
    return {x, y, 0.0f, 0.0f, 0.0f, 1.0f, irr::video::SColor(0xffffffff), u, v};
}

struct SharedQuad
{
    irr::video::S3DVertex vertices[4];
    bool yChanged = false;

    SharedQuad() { reset(); }
    void reset()
    {
        vertices[0] = startVertex(-w, w, 0.0f, 0.0f);
        vertices[1] = startVertex(-w, -w, 0.0f, 0.5f);
        vertices[2] = startVertex(w, w, 0.5f, 0.0f);
        vertices[3] = startVertex(w, -w, 0.5f, 0.5f);
        yChanged = false;
    }
};

SharedQuad& quad()
{
    static SharedQuad shared;
    return shared;
}

// As a strip these four indices give two triangles that share the edge between vertices 1 and 2.
constexpr irr::u16 kIndices[4] = {0, 1, 2, 3};

// Steps the sheet to the next frame in reading order.
void nextFrame()
{
    // The frame's top left corner goes (0, 0), (0.5, 0), (0, 0.5), (0.5, 0.5) and back: the flag
    // toggles first, so Y moves on every second step, the same steps on which X wraps.
    SharedQuad& q = quad();
    q.yChanged = !q.yChanged;
    for (irr::video::S3DVertex& vertex : q.vertices)
    {
        vertex.TexCoord.X += 0.5f;
        if (!q.yChanged)
            vertex.TexCoord.Y += 0.5f;
    }
    if (q.vertices[2].TexCoord.X >= 1.5f)
    {
        q.vertices[0].TexCoord.X = q.vertices[1].TexCoord.X = 0.0f;
        q.vertices[2].TexCoord.X = q.vertices[3].TexCoord.X = 0.5f;
    }
    if (q.vertices[1].TexCoord.Y >= 1.5f)
    {
        q.vertices[0].TexCoord.Y = q.vertices[2].TexCoord.Y = 0.0f;
        q.vertices[1].TexCoord.Y = q.vertices[3].TexCoord.Y = 0.5f;
    }
}

} // namespace

CrosshairNode::CrosshairNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager,
                             irr::s32 id)
    : ISceneNode(parent, manager, id, irr::core::vector3df(0.0f, 0.0f, 0.0f),
                 irr::core::quaternion(), irr::core::vector3df(1.0f, 1.0f, 1.0f))
{
    quad();
}

void CrosshairNode::OnRegisterSceneNode()
{
    if (isVisible() && SceneManager != nullptr)
        SceneManager->registerNodeForRendering(this, irr::scene::ESNRP_TRANSPARENT);
    ISceneNode::OnRegisterSceneNode();
}

void CrosshairNode::OnAnimate(irr::u32 timeMs)
{
    const irr::u32 dt = timeMs - m_lastTime;
    m_lastTime = timeMs;
    // The test comes before the new time is added, so at steady 50 ms calls the count after a step
    // runs 50, 100, 150, 200 and the next step falls on the fourth call after it.
    if (m_elapsed > m_framePeriod)
    {
        m_elapsed = 0;
        nextFrame();
    }
    m_elapsed += dt;
    // The base OnAnimate is not called, so the transform that render uses is refreshed here.
    updateAbsolutePosition();
}

void CrosshairNode::render()
{
    irr::video::IVideoDriver* driver =
        SceneManager != nullptr ? SceneManager->getVideoDriver() : nullptr;
    if (driver == nullptr)
        return;
    driver->setTransform(irr::video::ETS_WORLD, getAbsoluteTransformation());
    driver->setMaterial(m_material);
    driver->drawVertexPrimitiveList(quad().vertices, 4, kIndices, 2, irr::video::EVT_STANDARD,
                                    irr::scene::EPT_TRIANGLE_STRIP, irr::video::EIT_16BIT);
}

irr::video::SMaterial& CrosshairNode::getMaterial(irr::u32)
{
    return m_material;
}

const irr::video::S3DVertex* CrosshairNode::getQuad()
{
    return quad().vertices;
}

void CrosshairNode::resetQuad()
{
    quad().reset();
}
