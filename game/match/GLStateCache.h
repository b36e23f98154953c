// The match effects' changes of fixed-function GL state, made through the
// OpenGL ES driver's copies of that state so the copies stay true to GL.
// With any other driver every call does nothing.
#pragma once

namespace irr::video
{
class IVideoDriver;
} // namespace irr::video

namespace glstate
{

// Sets the driver's current material's state now rather than at the next
// draw, so that texture-environment values set after it hold for that draw.
void applyMaterial(irr::video::IVideoDriver* driver);
// Colour = the texture's colour times the vertex colour's alpha.
void combineTextureByVertexAlpha(irr::video::IVideoDriver* driver);
// Colour = the texture's own colour; alpha = the vertex colour's.
void replaceColorVertexAlpha(irr::video::IVideoDriver* driver);
// The combine values the two calls above change back to GL's initial ones,
// so that a later material that combines without naming them all is not
// drawn with an effect's operands.
void restoreCombine(irr::video::IVideoDriver* driver);
// Texture unit 0's alpha combine, as alphaByVertex found it.
struct AlphaCombine
{
    int combine = 0, source = 0, operand = 0;
    bool changed = false;
};
// Sets the driver's current material's state, then multiplies the vertex
// colour's alpha into unit 0's alpha until restoreAlpha puts back what it
// returns.
AlphaCombine alphaByVertex(irr::video::IVideoDriver* driver);
void restoreAlpha(irr::video::IVideoDriver* driver, const AlphaCombine& saved);
// Blending on or off; the driver sets the next material's state anew.
void setBlending(irr::video::IVideoDriver* driver, bool enabled);

} // namespace glstate
