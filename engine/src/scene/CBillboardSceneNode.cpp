/*
 * Draws a quad turned towards the active camera. The setters keep size and colours, the latter
 * directly in the four vertices, and render fills in positions and normals of those same vertices
 * in world space before drawing them. Which vertices count as top or bottom follows from the signs
 * render gives its corners, so the constructor, the colour methods and render must agree on the
 * vertex order.
 */
#include "CBillboardSceneNode.h"

#include "EDebugSceneTypes.h"
#include "IAttributes.h"
#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "irrMemory.h"

namespace irr::scene
{

static constexpr video::SColor DebugBoxColor = 0x00D0C398;

CBillboardSceneNode::CBillboardSceneNode(s32 id, const core::vector3df& position,
                                         const core::dimension2d<f32>& size, video::SColor colorTop,
                                         video::SColor colorBottom)
    : IBillboardSceneNode(id, position, core::quaternion(), core::vector3df(1, 1, 1))
{
    QuadVertices[0].TexCoord.set(1, 0);
    QuadVertices[1].TexCoord.set(1, 1);
    QuadVertices[2].TexCoord.set(0, 1);
    QuadVertices[3].TexCoord.set(0, 0);
    setColor(colorTop, colorBottom);
    setSize(size);
}

void CBillboardSceneNode::setSize(const core::dimension2d<f32>& size)
{
    // The box is a cube, so it need not change as the quad turns: a size of 10 by 20 gives a half
    // edge of 30 / 6 = 5.
    const f32 half = (size.Width + size.Height) / 6.0f;
    LocalBox = core::aabbox3df(-half, -half, -half, half, half, half);
    QuadSize = size;
    if (QuadSize.Width == 0.0f)
        QuadSize.Width = 1.0f;
    if (QuadSize.Height == 0.0f)
        QuadSize.Height = 1.0f;
}

void CBillboardSceneNode::setColor(const video::SColor& color)
{
    for (video::S3DVertex& vertex : QuadVertices)
        vertex.Color = color;
}

void CBillboardSceneNode::setColor(const video::SColor& top, const video::SColor& bottom)
{
    // Vertices 0 and 3 are the lower edge because render adds its downward vector to them and
    // subtracts it from 1 and 2.
    QuadVertices[0].Color = bottom;
    QuadVertices[1].Color = top;
    QuadVertices[2].Color = top;
    QuadVertices[3].Color = bottom;
}

void CBillboardSceneNode::getColor(video::SColor& top, video::SColor& bottom) const
{
    top = QuadVertices[1].Color;
    bottom = QuadVertices[0].Color;
}

void CBillboardSceneNode::OnRegisterSceneNode()
{
    if (isVisible() && SceneManager)
        SceneManager->registerNodeForRendering(this, ESNRP_AUTOMATIC);
    ISceneNode::OnRegisterSceneNode();
}

// Turns the offset by the conjugate of the rotation.
static core::vector3df turnByConjugate(const core::vector3df& offset,
                                       const core::quaternion& rotation)
{
    const core::vector3df axis(rotation.X, rotation.Y, rotation.Z);
    // Expects a unit quaternion, and avoids building a matrix. With a quarter turn about z, the
    // axis is (0, 0, 0.707) and W 0.707: the offset (1, 0, 0) gives u = (0, -0.707, 0) and ends as
    // (0, -1, 0).
    const core::vector3df u = offset.crossProduct(axis);
    return offset + u * (2.0f * rotation.W) + u.crossProduct(axis) * 2.0f;
}

void CBillboardSceneNode::render()
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
    if (!driver || !camera)
        return;

    const core::vector3df position = getAbsolutePosition();
    const core::vector3df cameraPosition = camera->getAbsolutePosition();
    core::vector3df view = camera->getTarget() - cameraPosition;
    view.normalize();
    const core::vector3df up = camera->getUpVector();
    core::vector3df horizontal = view.crossProduct(up);
    // Looking straight along the up vector leaves a zero cross product and a quad without width.
    // Swapping X and Y gives another direction: up (0, 1, 0) yields (1, 0, 0).
    if (horizontal.getLengthSQ() == 0.0f)
        horizontal.set(up.Y, up.X, up.Z);
    horizontal.normalize();
    horizontal *= 0.5f * QuadSize.Width;
    core::vector3df vertical = view.crossProduct(horizontal);
    // The horizontal vector already carries half the width, so without this the height would scale
    // with it. The result points down: view (0, 0, 1) and up (0, 1, 0) give horizontal (-1, 0, 0)
    // and vertical (0, -1, 0).
    vertical.normalize();
    vertical *= 0.5f * QuadSize.Height;

    const core::vector3df corners[4] = {horizontal + vertical, horizontal - vertical,
                                        -horizontal - vertical, -horizontal + vertical};
    for (u32 i = 0; i < 4; ++i)
    {
        QuadVertices[i].Normal = -view;
        // The node's own rotation turns the corners about the quad's centre; the normal above
        // stays pointed back along the view.
        QuadVertices[i].Position = position + turnByConjugate(corners[i], RelativeRotation);
    }

    if (getDebugDataVisible() & EDS_BBOX)
    {
        driver->setTransform(video::ETS_WORLD, getAbsoluteTransformation());
        video::SMaterial material;
        material.Lighting = false;
        driver->setMaterial(material);
        driver->draw3DBox(LocalBox, DebugBoxColor);
    }

    // The vertices are already in world coordinates, so the node's transformation, which the debug
    // box may just have set, must not apply to them.
    driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
    driver->setMaterial(QuadMaterial);
    driver->drawIndexedTriangleList(QuadVertices, 4, QuadIndices, 2);
}

void CBillboardSceneNode::serializeAttributes(io::IAttributes* out,
                                              io::SAttributeReadWriteOptions* options) const
{
    IBillboardSceneNode::serializeAttributes(out, options);
    out->addFloat("Width", QuadSize.Width);
    out->addFloat("Height", QuadSize.Height);
    out->addColor("Shade_Top", QuadVertices[1].Color);
    out->addColor("Shade_Down", QuadVertices[0].Color);
}

void CBillboardSceneNode::deserializeAttributes(io::IAttributes* in,
                                                io::SAttributeReadWriteOptions* options)
{
    IBillboardSceneNode::deserializeAttributes(in, options);
    const core::dimension2d<f32> size(in->getAttributeAsFloat("Width"),
                                      in->getAttributeAsFloat("Height"));
    QuadVertices[1].Color = in->getAttributeAsColor("Shade_Top");
    QuadVertices[0].Color = in->getAttributeAsColor("Shade_Down");
    // Going through setSize rebuilds the box and turns a stored zero into 1.
    setSize(size);
}

ISceneNode* CBillboardSceneNode::clone()
{
    CBillboardSceneNode* copy = new (EMH_DEFAULT)
        CBillboardSceneNode(ID, RelativeTranslation, QuadSize, 0xFFFFFFFF, 0xFFFFFFFF);
    copy->cloneMembers(this);
    // The constructor takes no material, so it is copied separately.
    copy->QuadMaterial = QuadMaterial;
    return copy;
}

} // namespace irr::scene
