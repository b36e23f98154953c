// A scene node that draws one textured quad facing the active camera.
#pragma once

#include "ISceneNode.h"
#include "SColor.h"
#include "dimension2d.h"

namespace irr::scene
{

class IBillboardSceneNode : public ISceneNode
{
public:
    using ISceneNode::ISceneNode;

    // Width and height in world units.
    virtual void setSize(const core::dimension2d<f32>& size) = 0;
    virtual const core::dimension2d<f32>& getSize() const = 0;
    virtual void setColor(const video::SColor& color) = 0;
    virtual void setColor(const video::SColor& top, const video::SColor& bottom) = 0;
    virtual void getColor(video::SColor& top, video::SColor& bottom) const = 0;
};

} // namespace irr::scene
