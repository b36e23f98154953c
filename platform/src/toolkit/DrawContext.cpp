/*
 * Gathers quads into one vertex array and hands them to OpenGL ES in batches. Drawing calls turn
 * rectangles, images and text into quads; addQuad applies the current offset and alpha and appends
 * six vertices, and flush sends them when the texture or the clip changes, before an upload and at
 * the end of the frame. begin and end bracket a frame, while save and restore nest the offset,
 * alpha and clip. Code that issues its own GL in between must call flush first and restoreState
 * afterwards.
 */
#include "platform/toolkit/DrawContext.h"

#include "platform/toolkit/GLState.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/TextEngine.h"
#include "platform/toolkit/Utf8.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

namespace toolkit
{

// GL state is global, so everything the batching relies on is set here rather than assumed from
// whoever drew last.
void applyToolkitGLState(int pixelWidth, int pixelHeight)
{
    glViewport(0, 0, pixelWidth, pixelHeight);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Positions are in points with y growing downwards: (0, 0) is the top left and (320, 480) the
    // bottom right, whatever the pixel size.
    glOrthof(0, 320, 480, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Multiplies texture by vertex colour, which is how tints and the inherited alpha reach the
    // pixels.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // With a buffer bound, GL would read the pointers that flush passes as offsets into that
    // buffer instead of memory addresses.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glColor4f(1, 1, 1, 1);
}

// The scale comes from the widths alone: 640 pixels across 320 points gives 2. A zero width falls
// back to 1.
DrawContext::DrawContext(Size points, int pixelWidth, int pixelHeight, double time)
    : points_(points), pixelWidth_(pixelWidth), pixelHeight_(pixelHeight),
      scale_(points.width > 0 ? static_cast<float>(pixelWidth) / points.width : 1.0f), time_(time)
{
    state_.clip = {0, 0, points.width, points.height};
    appliedClip_ = state_.clip;
    vertices_.reserve(6 * 256);
}

DrawContext::~DrawContext()
{
    // A context destroyed in mid-frame still draws what it gathered, so GL must be current at that
    // moment.
    if (begun_)
        end();
}

void DrawContext::begin()
{
    begun_ = true;
    drawCalls_ = 0;
    restoreState();
}

void DrawContext::end()
{
    flush();
    // A scissor left on would confine the alpha quad below to part of the screen.
    if (appliedClip_ != Rect{0, 0, points_.width, points_.height})
    {
        glDisable(GL_SCISSOR_TEST);
        appliedClip_ = {0, 0, points_.width, points_.height};
    }
    // Blending leaves the framebuffer's alpha below one where views are
    // translucent, which would make screenshots see-through: one quad
    // writing alpha alone makes it opaque again. (Masking alpha while
    // drawing costs the software rasteriser far more than this quad.)
    static const GLfloat screen[] = {0, 0, 320, 0, 0, 480, 320, 480};
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    // With the colour array off, the quad takes its alpha of one from glColor4f.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glColor4f(1, 1, 1, 1);
    glVertexPointer(2, GL_FLOAT, 0, screen);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    textureEnabled_ = true;
    ++drawCalls_;
    begun_ = false;
}

void DrawContext::restoreState()
{
    applyToolkitGLState(pixelWidth_, pixelHeight_);
    batchTexture_ = 0;
    textureEnabled_ = false;
    glDisable(GL_TEXTURE_2D);
    // The scissor has just been turned off, which the cache records as a full-screen clip;
    // applyClip then turns it on again if the current clip is smaller.
    appliedClip_ = {0, 0, points_.width, points_.height};
    applyClip();
}

void DrawContext::save()
{
    stack_.push_back(state_);
}

void DrawContext::restore()
{
    if (stack_.empty())
        return;
    // No flush is needed: gathered vertices already carry their offset and alpha, and the next
    // quad compares the clip.
    state_ = stack_.back();
    stack_.pop_back();
}

void DrawContext::translate(float dx, float dy)
{
    state_.dx += dx;
    state_.dy += dy;
}

void DrawContext::multiplyAlpha(float factor)
{
    // Factors multiply through nesting, so 0.5 inside 0.5 gives 0.25; the clamp keeps a view from
    // becoming more opaque than its parent.
    state_.alpha *= std::clamp(factor, 0.0f, 1.0f);
}

void DrawContext::clip(const Rect& rect)
{
    // The clip is kept in screen points, so a later translate does not move it. It can only shrink
    // until restore.
    state_.clip = state_.clip.intersection(rect.offset(state_.dx, state_.dy));
}

DrawContext::PixelRect DrawContext::toPixels(const Rect& rect) const
{
    const float left = (rect.x + state_.dx) * scale_;
    const float top = (rect.y + state_.dy) * scale_;
    const float right = (rect.right() + state_.dx) * scale_;
    const float bottom = (rect.bottom() + state_.dy) * scale_;
    // Edges are rounded, not sizes, so neighbours still meet: at scale 1, spans 0 to 1.5 and 1.5
    // to 3 become 0 to 2 and 2 to 3, where rounded widths would overlap.
    const int x0 = static_cast<int>(std::lround(left));
    const int x1 = static_cast<int>(std::lround(right));
    const int y0 = static_cast<int>(std::lround(top));
    const int y1 = static_cast<int>(std::lround(bottom));
    // GL counts window rows from the bottom: in a window 960 pixels high, a rectangle from row 0
    // to 88 gets y = 872.
    return {x0, pixelHeight_ - y1, x1 - x0, y1 - y0};
}

void DrawContext::applyClip()
{
    if (appliedClip_ == state_.clip)
        return;
    // Quads gathered so far belong to the old clip and must be drawn before the scissor changes.
    flush();
    appliedClip_ = state_.clip;
    if (state_.clip == Rect{0, 0, points_.width, points_.height})
    {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    const float s = scale_;
    const int x0 = static_cast<int>(std::lround(state_.clip.x * s));
    const int x1 = static_cast<int>(std::lround(state_.clip.right() * s));
    const int y0 = static_cast<int>(std::lround(state_.clip.y * s));
    const int y1 = static_cast<int>(std::lround(state_.clip.bottom() * s));
    // GL rejects a negative scissor size, hence the floor at zero.
    glScissor(x0, pixelHeight_ - y1, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void DrawContext::addQuad(unsigned texture, const Point corners[4], const float uv[8],
                          const Color& color)
{
    // Invisible quads are dropped before they can break up the batch.
    if (state_.clip.empty())
        return;
    const float a = color.a * state_.alpha;
    if (a <= 0)
        return;
    applyClip();
    if (texture != batchTexture_)
    {
        // The waiting quads need the old texture, so they are drawn before another is bound.
        flush();
        if (texture != 0)
        {
            if (!textureEnabled_)
                glEnable(GL_TEXTURE_2D);
            textureEnabled_ = true;
            glBindTexture(GL_TEXTURE_2D, texture);
        }
        else if (textureEnabled_)
        {
            glDisable(GL_TEXTURE_2D);
            textureEnabled_ = false;
        }
        batchTexture_ = texture;
    }
    // Clamps first so out-of-range colours do not wrap round; 0.5 becomes 127.5 and rounds to 128.
    auto byte = [](float v)
    { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    const std::uint8_t rgba[4] = {byte(color.r), byte(color.g), byte(color.b), byte(a)};
    const float dx = state_.dx;
    const float dy = state_.dy;
    // Two triangles share the diagonal from corner 0 to corner 2, so corners must go round the
    // edge, not zigzag as in a strip.
    static constexpr int Order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : Order)
        vertices_.push_back({corners[i].x + dx,
                             corners[i].y + dy,
                             uv[2 * i],
                             uv[2 * i + 1],
                             {rgba[0], rgba[1], rgba[2], rgba[3]}});
}

void DrawContext::fillRect(const Rect& rect, const Color& color)
{
    const Point corners[4] = {{rect.x, rect.y},
                              {rect.right(), rect.y},
                              {rect.right(), rect.bottom()},
                              {rect.x, rect.bottom()}};
    fillQuad(corners, color);
}

void DrawContext::fillQuad(const Point corners[4], const Color& color)
{
    // A solid fill samples a single point of a texture, so it takes the same path as an image and
    // can share a batch with quads of that texture. A result of 0 draws untextured and is asked
    // for again next time.
    if (solidTexture_ == 0)
        solidTexture_ = TextEngine::shared().solidTexture(*this, solidU_, solidV_);
    const float uv[8] = {solidU_, solidV_, solidU_, solidV_, solidU_, solidV_, solidU_, solidV_};
    addQuad(solidTexture_, corners, uv, color);
}

void DrawContext::drawImage(const Image& image, const Rect& rect, const Color& tint)
{
    // The first texture() call binds a new texture, so the waiting quads must go out before it.
    if (!image.hasTexture())
        aboutToUpload();
    const unsigned texture = image.texture();
    if (texture == 0)
        return;
    // Read after texture(), which works out the part of the padded texture that the image fills.
    const Point extent = image.textureExtent();
    drawTexture(texture, rect, 0, 0, extent.x, extent.y, tint);
}

void DrawContext::drawTexture(unsigned texture, const Rect& rect, float u0, float v0, float u1,
                              float v1, const Color& tint)
{
    const Point corners[4] = {{rect.x, rect.y},
                              {rect.right(), rect.y},
                              {rect.right(), rect.bottom()},
                              {rect.x, rect.bottom()}};
    const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
    addQuad(texture, corners, uv, tint);
}

void DrawContext::drawText(std::string_view utf8, const Font& font, Point topLeft,
                           const Color& color)
{
    TextEngine::shared().drawLine(*this, decodeUtf8(utf8), font, topLeft, color);
}

void DrawContext::aboutToUpload()
{
    flush();
    // The upload binds its own texture: bind the batch's again on next use.
    batchTexture_ = UnknownTexture;
}

void DrawContext::flush()
{
    if (vertices_.empty())
        return;
    const auto* base = reinterpret_cast<const std::uint8_t*>(vertices_.data());
    constexpr GLsizei Stride = sizeof(Vertex);
    // The arrays point straight into vertices_, which GL reads during glDrawArrays, so the vector
    // can be cleared right after.
    glVertexPointer(2, GL_FLOAT, Stride, base + offsetof(Vertex, x));
    glTexCoordPointer(2, GL_FLOAT, Stride, base + offsetof(Vertex, u));
    glColorPointer(4, GL_UNSIGNED_BYTE, Stride, base + offsetof(Vertex, rgba));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    ++drawCalls_;
    vertices_.clear();
}

} // namespace toolkit
