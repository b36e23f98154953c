// What the toolkit leaves behind in GL, so that code keeping a cache of GL
// state (the engine's video driver) can make its cache true again after the
// toolkit drew. Window::draw() and the DrawContext set, and leave set:
//
//   glViewport(0, 0, pixel width, pixel height)
//   GL_PROJECTION: glOrthof(0, 320, 480, 0, -1, 1); GL_MODELVIEW: identity;
//   glMatrixMode left at GL_MODELVIEW
//   GL_TEXTURE matrix: identity (made so on the active unit 0)
//   glActiveTexture(GL_TEXTURE0), glClientActiveTexture(GL_TEXTURE0)
//   enabled: GL_BLEND, GL_TEXTURE_2D (unit 0, once anything drew: solid quads
//   too are drawn from a white block of the glyph atlas)
//   blend: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)
//   disabled: GL_DEPTH_TEST, GL_CULL_FACE, GL_ALPHA_TEST, GL_LIGHTING, GL_FOG,
//   GL_SCISSOR_TEST (on only while a clip is set), GL_COLOR_MATERIAL
//   glDepthMask(GL_FALSE), glColorMask all true; the frame ends with one
//   quad writing alpha 1 alone, so the framebuffer stays opaque
//   texture environment: GL_TEXTURE_ENV_MODE GL_MODULATE on unit 0
//   client arrays: GL_VERTEX_ARRAY, GL_TEXTURE_COORD_ARRAY and GL_COLOR_ARRAY
//   enabled with pointers into the toolkit's memory; GL_NORMAL_ARRAY disabled
//   bound: the texture last drawn on GL_TEXTURE_2D of unit 0; no buffer
//   object on GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER (0)
//   glColor4f(1, 1, 1, 1); glClearColor the window's clear colour when set
//   textures the toolkit made (images, the glyph atlas): GL_LINEAR filters,
//   GL_CLAMP_TO_EDGE, glPixelStorei(GL_UNPACK_ALIGNMENT, 1) while uploading,
//   put back to 4 after
//
// It binds no framebuffer: it draws into whatever framebuffer is bound.
#pragma once

namespace toolkit
{

// Puts the state above in place: what the toolkit does before drawing, and
// after a GL view's callback.
void applyToolkitGLState(int pixelWidth, int pixelHeight);

} // namespace toolkit
