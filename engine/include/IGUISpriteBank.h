// Images of the GUI as sprites: textures, source rectangles on them and
// sequences of frames shown at a fixed frame time.
#pragma once

#include "IReferenceCounted.h"
#include "SColor.h"
#include "irrArray.h"
#include "rect.h"

namespace irr
{
namespace video
{
class ITexture;
} // namespace video

namespace gui
{

struct SGUISpriteFrame
{
    u32 textureNumber;
    u32 rectNumber;
};

struct SGUISprite
{
    core::array<SGUISpriteFrame> Frames;
    // Milliseconds per frame; 0 always shows the first frame.
    u32 frameTime = 0;
};

class IGUISpriteBank : public virtual IReferenceCounted
{
public:
    virtual core::array<core::rect<s32>>& getPositions() = 0;
    virtual core::array<SGUISprite>& getSprites() = 0;

    // Empty entries included.
    virtual u32 getTextureCount() const = 0;
    // Null past the end or for an empty entry.
    virtual video::ITexture* getTexture(u32 index) const = 0;
    // Null appends an empty entry.
    virtual void addTexture(video::ITexture* texture) = 0;
    // Grows the list with empty entries up to the index.
    virtual void setTexture(u32 index, video::ITexture* texture) = 0;

    // The frame shown is chosen from the time since `startTime`; with
    // `center` the position is the middle of the frame, else its corner.
    virtual void draw2DSprite(u32 index, const core::position2d<s32>& position,
                              const core::rect<s32>* clip, const video::SColor& color,
                              u32 startTime = 0, u32 currentTime = 0, bool loop = true,
                              bool center = false) = 0;

    virtual ~IGUISpriteBank() = default;
};

} // namespace gui
} // namespace irr
