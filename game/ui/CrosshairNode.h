// The aim marker's scene node: a 3 by 3 metre square in its parent's plane
// showing one frame of a 2 x 2 sheet, the frames cycling every 150 ms. Every
// node shares one quad, so all of them show the same frame.
#pragma once

#include "ISceneNode.h"
#include "S3DVertex.h"
#include "SMaterial.h"
#include "aabbox3d.h"

class CrosshairNode : public irr::scene::ISceneNode
{
public:
    CrosshairNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id);
    ~CrosshairNode() override = default;

    void OnRegisterSceneNode() override;
    void OnAnimate(irr::u32 timeMs) override;
    void render() override;
    const irr::core::aabbox3df& getBoundingBox() const override { return m_box; }
    irr::video::SMaterial& getMaterial(irr::u32 index) override;
    irr::u32 getMaterialCount() const override { return 1; }

    // The shared quad's vertices (read by tests and by nothing else).
    static const irr::video::S3DVertex* getQuad();
    // Puts the shared quad and its frame cycle back at their start.
    static void resetQuad();

private:
    irr::video::SMaterial m_material;
    irr::core::aabbox3df m_box{-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    irr::u32 m_elapsed = 0;
    irr::u32 m_framePeriod = 150;
    irr::u32 m_lastTime = 0;
};
