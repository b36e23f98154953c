// The aim crosshair: the marker's node under a holder that carries its
// position and visibility, with a serve look and a rally look.
#pragma once

#include "irrTypes.h"
#include "vector3d.h"

namespace irr::scene
{
class ISceneManager;
class ISceneNode;
} // namespace irr::scene
namespace irr::video
{
class ITexture;
} // namespace irr::video

class CrosshairNode;

class Crosshair
{
public:
    enum CrosshairType
    {
        SERVE = 0,
        RALLY = 1,
        TYPE_COUNT = 2,
    };

    // Builds the node and its holder under the match's dynamic scene node.
    void initialize(irr::scene::ISceneManager* manager);
    // Loads the look's texture (kept by the driver) and wears it at once; a
    // type out of range is ignored.
    void addCrosshair(int type, const char* fileName);
    // Wears a loaded look; a look not loaded leaves the current one.
    void changeCrosshair(int type);
    void setEnable(bool on);
    bool isEnable() const;
    // The holder's position on the court, world metres; nothing before initialize.
    void setPosition(const irr::core::vector3df& position);
    irr::core::vector3df getPosition() const;
    // Forgets the node; the scene that owns it is torn down elsewhere.
    void deinitialize();

    CrosshairNode* getNode() const { return m_node; }
    irr::video::ITexture* getTexture(int type) const;

private:
    irr::video::ITexture* m_textures[TYPE_COUNT] = {nullptr, nullptr};
    CrosshairNode* m_node = nullptr;
};
