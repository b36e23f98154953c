/*
 * Stores sprites, source rectangles and textures, and draws one animation frame of a sprite
 * through the environment's driver. A frame holds two numbers, one into the texture list and one
 * into the rectangle list, so drawing resolves sprite, frame, texture and rectangle in turn and
 * stops without drawing if a link is missing. Each stored texture holds one reference, released on
 * replacement or destruction.
 */
#include "CGUISpriteBank.h"

#include "IGUIEnvironment.h"
#include "ITexture.h"
#include "IVideoDriver.h"

namespace irr::gui
{

CGUISpriteBank::CGUISpriteBank(IGUIEnvironment* environment) : Environment(environment)
{
    if (Environment)
        Driver = Environment->getVideoDriver();
    if (Driver)
        Driver->grab();
}

CGUISpriteBank::~CGUISpriteBank()
{
    for (video::ITexture* texture : Textures)
        if (texture)
            texture->drop();
    if (Driver)
        Driver->drop();
}

video::ITexture* CGUISpriteBank::getTexture(u32 index) const
{
    return index < Textures.size() ? Textures[index] : nullptr;
}

void CGUISpriteBank::addTexture(video::ITexture* texture)
{
    if (texture)
        texture->grab();
    Textures.push_back(texture);
}

void CGUISpriteBank::setTexture(u32 index, video::ITexture* texture)
{
    // Pads with null slots: with 2 textures stored, setting index 4 adds slots 2, 3 and 4.
    while (Textures.size() <= index)
        Textures.push_back(nullptr);
    // Grabbing before the drop below keeps a texture alive when it replaces itself and this bank
    // holds its last reference.
    if (texture)
        texture->grab();
    if (Textures[index])
        Textures[index]->drop();
    Textures[index] = texture;
}

static u32 chooseFrame(const SGUISprite& sprite, u32 startTime, u32 currentTime, bool loop)
{
    // A frame time of 0 marks a still sprite and would divide by zero below.
    if (sprite.frameTime == 0)
        return 0;
    const u32 frames = sprite.Frames.size();
    // With frameTime 100, start 1000 and current 1350, n is 3. A sprite of 3 frames then shows
    // frame 0 when looping and otherwise stays on frame 2.
    const u32 n = (currentTime - startTime) / sprite.frameTime;
    if (loop)
        return n % frames;
    return n < frames - 1 ? n : frames - 1;
}

void CGUISpriteBank::draw2DSprite(u32 index, const core::position2d<s32>& position,
                                  const core::rect<s32>* clip, const video::SColor& color,
                                  u32 startTime, u32 currentTime, bool loop, bool center)
{
    // The check for empty frames also protects chooseFrame, whose modulo and frames - 1 need at
    // least one frame.
    if (index >= Sprites.size() || Sprites[index].Frames.empty() || !Driver)
        return;
    const SGUISprite& sprite = Sprites[index];
    const SGUISpriteFrame& frame = sprite.Frames[chooseFrame(sprite, startTime, currentTime, loop)];

    video::ITexture* texture = getTexture(frame.textureNumber);
    if (!texture || frame.rectNumber >= Rectangles.size())
        return;
    const core::rect<s32>& source = Rectangles[frame.rectNumber];

    core::position2d<s32> target = position;
    if (center)
        target -= core::position2d<s32>(source.getWidth() / 2, source.getHeight() / 2);
    Driver->draw2DImage(texture, target, source, clip, color, true);
}

} // namespace irr::gui
