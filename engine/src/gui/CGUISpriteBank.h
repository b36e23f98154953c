// A sprite bank over the GUI environment's video driver.
#pragma once

#include "IGUISpriteBank.h"

namespace irr
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace gui
{

class IGUIEnvironment;

class CGUISpriteBank : public IGUISpriteBank
{
public:
    // Without an environment there is no driver, and nothing is drawn.
    explicit CGUISpriteBank(IGUIEnvironment* environment);
    ~CGUISpriteBank() override;

    core::array<core::rect<s32>>& getPositions() override { return Rectangles; }
    core::array<SGUISprite>& getSprites() override { return Sprites; }

    u32 getTextureCount() const override { return Textures.size(); }
    video::ITexture* getTexture(u32 index) const override;
    void addTexture(video::ITexture* texture) override;
    void setTexture(u32 index, video::ITexture* texture) override;

    void draw2DSprite(u32 index, const core::position2d<s32>& position, const core::rect<s32>* clip,
                      const video::SColor& color, u32 startTime = 0, u32 currentTime = 0,
                      bool loop = true, bool center = false) override;

private:
    core::array<SGUISprite> Sprites;
    core::array<core::rect<s32>> Rectangles;
    core::array<video::ITexture*> Textures;
    IGUIEnvironment* Environment;
    video::IVideoDriver* Driver = nullptr;
};

} // namespace gui
} // namespace irr
