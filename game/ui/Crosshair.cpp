/*
 * Shows one of two textures as an aim marker and moves, scales and hides it. Position and
 * visibility act on the holder, scale and material on the node below it, so the parent link made
 * in initialize must last as long as m_node is set. Textures are stored by addCrosshair, and
 * setEnable picks between them from the match state.
 */
#include "Crosshair.h"

#include "CrosshairNode.h"

#include "base/TextureLoad.h"
#include "match/Environment.h"

#include "ISceneManager.h"

void Crosshair::initialize(irr::scene::ISceneManager* manager)
{
    if (manager == nullptr)
        return;
    auto* node = new CrosshairNode(nullptr, manager, -1);
    irr::scene::ISceneNode* holder = manager->addEmptySceneNode(nullptr, -1);
    holder->addChild(node);
    node->setPosition(irr::core::vector3df(0.0f, 0.0f, 0.0f));
    if (Environment::dynamic_scene_node != nullptr)
        Environment::dynamic_scene_node->addChild(holder);
    m_node = node;
    // addChild took its own reference, so dropping the one from new leaves the holder as owner and
    // m_node as a plain pointer.
    node->drop();
}

irr::video::ITexture* Crosshair::getTexture(int type) const
{
    return type >= 0 && type < TYPE_COUNT ? m_textures[type] : nullptr;
}

static void dress(CrosshairNode* node, irr::video::ITexture* texture)
{
    if (node == nullptr)
        return;
    irr::video::SMaterial& material = node->getMaterial(0);
    material.setTexture(0, texture);
    material.setFlag(irr::video::EMF_LIGHTING, false);
    material.setFlag(irr::video::EMF_BILINEAR_FILTER, true);
    material.setFlag(irr::video::EMF_ZWRITE_ENABLE, false);
    material.Type = irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL; // "trans_alphach"
}

void Crosshair::addCrosshair(int type, const char* fileName)
{
    if (type < 0 || type >= TYPE_COUNT)
        return;
    m_textures[type] = loadTextureFromFile(fileName);
    dress(m_node, m_textures[type]);
}

void Crosshair::changeCrosshair(int type)
{
    if (getTexture(type) != nullptr)
        dress(m_node, m_textures[type]);
}

void Crosshair::setEnable(bool on)
{
    if (m_node == nullptr)
        return;
    if (on)
    {
        // MatchState is read only here, so a change of it shows after the next setEnable(true); in
        // a rally the 3 metre square becomes 4.5 metres wide.
        const bool rally = Environment::MatchState != 0;
        changeCrosshair(rally ? RALLY : SERVE);
        m_node->setScale(rally ? irr::core::vector3df(1.5f, 1.5f, 1.0f)
                               : irr::core::vector3df(1.0f, 1.0f, 1.0f));
    }
    m_node->getParent()->setVisible(on);
}

bool Crosshair::isEnable() const
{
    return m_node != nullptr && m_node->getParent()->isVisible();
}

void Crosshair::setPosition(const irr::core::vector3df& position)
{
    if (m_node != nullptr)
        m_node->getParent()->setPosition(position);
}

irr::core::vector3df Crosshair::getPosition() const
{
    return m_node != nullptr ? m_node->getParent()->getPosition() : irr::core::vector3df();
}

void Crosshair::deinitialize()
{
    m_node = nullptr;
}
