// A scene node that carries one dynamic light.
#pragma once

#include "ISceneNode.h"
#include "SLight.h"

namespace irr::scene
{

class ILightSceneNode : public ISceneNode
{
public:
    using ISceneNode::ISceneNode;

    // Nothing is recalculated until the next registration.
    virtual void setLightData(const video::SLight& light) = 0;
    virtual const video::SLight& getLightData() const = 0;
    // Animation tracks write the colours in place.
    virtual video::SLight& getLightData() = 0;
};

} // namespace irr::scene
