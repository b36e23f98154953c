// The OpenGL ES driver's 2D drawing: images, rectangles and lines in pixels
// of the render target, turned by the orthographic orientation. Images and
// rectangles collect in a batch of up to 64 quads that share one texture
// and one set of states; one glDrawElements draws the whole batch.
#include "COGLESDriver.h"

#include "COGLESTexture.h"
#include "IMaterialRenderer.h"

namespace irr::video
{

// Both build2DProjection and flushQuadBuffer shift the modelview by this fraction of a pixel, so
// the two have to agree. It keeps integer coordinates off the pixel edges, where rounding could go
// either way.
static constexpr GLfloat PixelCentreOffset = 0.375f;

static bool isTranslucent(SColor color)
{
    return color.getAlpha() < 255;
}

// Writes the channels as R, G, B, A bytes, the order in which glColorPointer reads them, whatever
// the layout of the packed colour.
static void setVertexColor(COpenGLESDriver::SQuadVertex& vertex, SColor color)
{
    vertex.Color[0] = static_cast<u8>(color.getRed());
    vertex.Color[1] = static_cast<u8>(color.getGreen());
    vertex.Color[2] = static_cast<u8>(color.getBlue());
    vertex.Color[3] = static_cast<u8>(color.getAlpha());
}

static void setColor(SColor color)
{
    glColor4ub(static_cast<GLubyte>(color.getRed()), static_cast<GLubyte>(color.getGreen()),
               static_cast<GLubyte>(color.getBlue()), static_cast<GLubyte>(color.getAlpha()));
}

// Texture coordinates of a source rectangle; a render target is sampled
// upside down.
static core::rect<f32> getTextureCoordinates(const ITexture* texture, const core::rect<s32>& source)
{
    // The source counts pixels of the original size, so (32, 0) to (64, 16) of a 64 by 64 image
    // becomes (0.5, 0) to (1, 0.25).
    const core::dimension2d<s32>& size = texture->getOriginalSize();
    const f32 invWidth = 1.0f / static_cast<f32>(size.Width);
    const f32 invHeight = 1.0f / static_cast<f32>(size.Height);
    core::rect<f32> coordinates(static_cast<f32>(source.UpperLeftCorner.X) * invWidth,
                                static_cast<f32>(source.UpperLeftCorner.Y) * invHeight,
                                static_cast<f32>(source.LowerRightCorner.X) * invWidth,
                                static_cast<f32>(source.LowerRightCorner.Y) * invHeight);
    // drawQuads turns v over once more, so for a render target the two turns cancel: 0.25 becomes
    // 0.75 here and 0.25 again in the vertex.
    if (texture->isRenderTarget())
    {
        coordinates.UpperLeftCorner.Y = 1.0f - coordinates.UpperLeftCorner.Y;
        coordinates.LowerRightCorner.Y = 1.0f - coordinates.LowerRightCorner.Y;
    }
    return coordinates;
}

static s32 absolute(s32 value)
{
    return value < 0 ? -value : value;
}

// Takes the size without its sign, so a mirrored source still gives an upright destination: (10,
// 0) to (2, 8) placed at (100, 50) covers (100, 50) to (108, 58). The mirroring survives in the
// texture coordinates.
static core::rect<s32> placeAt(const core::position2d<s32>& position, const core::rect<s32>& source)
{
    return core::rect<s32>(position.X, position.Y, position.X + absolute(source.getWidth()),
                           position.Y + absolute(source.getHeight()));
}

// Opens a span in which drawQuads lets quads collect instead of drawing them at once. The world
// and texture matrices go back to identity first, because drawQuads applies both to the vertices.
bool COpenGLESDriver::beginScene2D(bool)
{
    setTransform(ETS_WORLD, core::IdentityMatrix);
    setTransform(ETS_TEXTURE_0, core::IdentityMatrix);
    In2DScene = true;
    setRenderStates2DMode(false, false, false);
    return true;
}

// Draws what is still pending, which would otherwise wait for a full buffer or a change of batch.
bool COpenGLESDriver::endScene2D()
{
    flushQuadBuffer();
    In2DScene = false;
    return true;
}

// Loads the projection and a modelview that holds nothing but the pixel offset, and leaves
// GL_MODELVIEW as the current matrix mode.
void COpenGLESDriver::build2DProjection()
{
    const core::dimension2d<s32>& target = getCurrentRenderTargetSize();
    const f32 w = static_cast<f32>(target.Width);
    const f32 h = static_cast<f32>(target.Height);
    // The orientation's turn of the 2D point onto the target, as
    // x' = r0 x + r4 y + r12, y' = r1 x + r5 y + r13.
    f32 r0 = 1, r4 = 0, r12 = 0, r1 = 0, r5 = 1, r13 = 0;
    switch (OrthoOrientation)
    {
    // On an 800 by 480 target the point (0, 0) goes to (0, 480), the bottom left, and (480, 0)
    // goes to (0, 0), the top left: x now runs up the target's height.
    case EOO_MINUS_90:
        r0 = 0, r4 = 1, r12 = 0, r1 = -1, r5 = 0, r13 = h;
        break;
    case EOO_180:
        r0 = -1, r4 = 0, r12 = w, r1 = 0, r5 = -1, r13 = h;
        break;
    case EOO_PLUS_90:
        r0 = 0, r4 = -1, r12 = w, r1 = 1, r5 = 0, r13 = 0;
        break;
    default:
        break;
    }
    // Then x from 0 to W onto -1 to 1, y from 0 to H onto 1 to -1, z halved.
    const f32 ax = 2.0f / w;
    const f32 ay = -2.0f / h;
    // The matrix is written column by column, as GL reads it. Unturned at 800 by 480, m[0] is
    // 0.0025 and m[12] is -1, so x = 400 gives 0, the centre.
    const GLfloat m[16] = {ax * r0, ay * r1, 0,    0, ax * r4,         ay * r5,         0, 0,
                           0,       0,       0.5f, 0, ax * r12 - 1.0f, ay * r13 + 1.0f, 0, 1};
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(m);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(PixelCentreOffset, PixelCentreOffset, 0);
    // While 2D mode lasts, setRenderStates2DMode skips the rebuild until this flag is raised
    // again.
    TransformChanged = false;
}

// Coming from 3D, this lays down a plain material and a fresh projection; within 2D it rebuilds
// the projection only after a transform change. Blending is set on each call, and the texture
// states when a texture is in use.
void COpenGLESDriver::setRenderStates2DMode(bool alpha, bool texture, bool alphaChannel)
{
    if (RenderMode == ERM_3D)
    {
        if (LastMaterial.Type < MaterialRenderers.size())
            MaterialRenderers[LastMaterial.Type].Renderer->OnUnsetMaterial();
        SMaterial material;
        material.Lighting = false;
        material.ZBuffer = ECFN_NEVER;
        material.Layers[0].BilinearFilter = false;
        setBasicRenderStates(material, material, true);
        LastMaterial = material;
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // A mirroring matrix or a destination with swapped corners reverses a quad's winding, and
        // culling would then drop it.
        glDisable(GL_CULL_FACE);
        build2DProjection();
    }
    else if (RenderMode == ERM_NONE || TransformChanged)
        build2DProjection();

    if (alpha || alphaChannel)
    {
        glEnable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.0f);
    }
    else
    {
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
    }

    // glTexParameteri acts on the texture of the active unit, so unit 0 has to be active before a
    // call with texture set. Otherwise the sampler cache would record values that another texture
    // received.
    if (texture && BoundTextures[0])
    {
        auto* bound = static_cast<COpenGLESTexture*>(const_cast<ITexture*>(BoundTextures[0]));
        COpenGLESTexture::SSamplerState& sampler = bound->Sampler;
        const auto set = [](GLenum name, GLint value, GLint& cached)
        {
            if (cached == value)
                return;
            glTexParameteri(GL_TEXTURE_2D, name, value);
            cached = value;
        };
        set(GL_TEXTURE_MIN_FILTER, GL_NEAREST, sampler.MinFilter);
        set(GL_TEXTURE_MAG_FILTER, GL_NEAREST, sampler.MagFilter);
        set(GL_TEXTURE_WRAP_S, GL_REPEAT, sampler.WrapS);
        set(GL_TEXTURE_WRAP_T, GL_REPEAT, sampler.WrapT);
        // When just one of the two supplies alpha, the combiner takes it from that one: a colour
        // of alpha 128 without the texture's channel gives 128 whatever the texels hold. When both
        // do, modulating multiplies them; when neither does, blending is off.
        if (alphaChannel != alpha)
        {
            setTexEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
            setTexEnv(GL_COMBINE_ALPHA, GL_REPLACE);
            setTexEnv(GL_SRC0_ALPHA, alphaChannel ? GL_TEXTURE : GL_PRIMARY_COLOR);
            setTexEnv(GL_COMBINE_RGB, GL_MODULATE);
            setTexEnv(GL_SRC0_RGB, GL_TEXTURE);
            setTexEnv(GL_SRC1_RGB, GL_PRIMARY_COLOR);
        }
        else
            setTexEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    RenderMode = ERM_2D;
}

// Names the texture and states of the quads about to be added. It has to come before drawQuads,
// which reads BatchTexture and may flush with these values.
void COpenGLESDriver::useBatch(const ITexture* texture, bool alpha, bool textured,
                               bool alphaChannel)
{
    const u8 a = alpha ? 1 : 0;
    const u8 t = textured ? 1 : 0;
    const u8 c = alphaChannel ? 1 : 0;
    // The flush comes before the new values are stored, since flushQuadBuffer draws the pending
    // quads with the Batch members they were collected under.
    if (texture != BatchTexture || a != BatchAlpha || t != BatchTextured || c != BatchAlphaChannel)
        flushQuadBuffer();
    BatchTexture = texture;
    BatchAlpha = a;
    BatchTextured = t;
    BatchAlphaChannel = c;
}

// Writes one rectangle as four vertices at the cursor, already transformed on the CPU. The colours
// run upper left, lower left, lower right, upper right, while the vertices go right bottom, right
// top, left bottom, left top.
void COpenGLESDriver::drawQuads(const core::rect<s32>& destination,
                                const core::rect<f32>& coordinates, const SColor* colors)
{
    // Flushing a full buffer brings the cursor back to the start, which makes room for the four
    // vertices below.
    if (QuadBufferCursor == QuadBufferEnd)
        flushQuadBuffer();
    const f32 left = static_cast<f32>(destination.UpperLeftCorner.X);
    const f32 top = static_cast<f32>(destination.UpperLeftCorner.Y);
    const f32 right = static_cast<f32>(destination.LowerRightCorner.X);
    const f32 bottom = static_cast<f32>(destination.LowerRightCorner.Y);
    const f32 uL = coordinates.UpperLeftCorner.X;
    const f32 uR = coordinates.LowerRightCorner.X;
    // The top of an ordinary image sits at v = 1: source row 0 gives vT = 1, and a quarter of the
    // way down gives 0.75.
    const f32 vT = 1.0f - coordinates.UpperLeftCorner.Y;
    const f32 vB = 1.0f - coordinates.LowerRightCorner.Y;

    SQuadVertex* v = QuadBufferCursor;
    v[0] = {right, bottom, uR, vB, {}};
    v[1] = {right, top, uR, vT, {}};
    v[2] = {left, bottom, uL, vB, {}};
    v[3] = {left, top, uL, vT, {}};
    setVertexColor(v[0], colors[2]);
    setVertexColor(v[1], colors[3]);
    setVertexColor(v[2], colors[1]);
    setVertexColor(v[3], colors[0]);

    // Bit 0 is set while unit 0's texture matrix is identity. Otherwise the coordinates are
    // multiplied as (u, v, 1), so the shift sits in t[8] and t[9], not in t[12] and t[13]. With
    // t[8] = 0.5 and no scaling, u = 0.25 becomes 0.75.
    if (BatchTexture && !(IdentityTextureMatrices & 1u))
    {
        const core::matrix4& t = Matrices[ETS_TEXTURE_0];
        for (u32 i = 0; i < 4; ++i)
        {
            const f32 u = v[i].U;
            const f32 w = v[i].V;
            v[i].U = u * t[0] + w * t[4] + t[8];
            v[i].V = u * t[1] + w * t[5] + t[9];
        }
    }
    // The world matrix is worked into the vertices here, so a pending quad stays where it was put
    // when the matrix changes afterwards.
    const core::matrix4& world = Matrices[ETS_WORLD];
    if (!world.getDefinitelyIdentityMatrix())
        for (u32 i = 0; i < 4; ++i)
        {
            const f32 x = v[i].X;
            const f32 y = v[i].Y;
            v[i].X = x * world[0] + y * world[4] + world[12];
            v[i].Y = x * world[1] + y * world[5] + world[13];
        }

    QuadBufferCursor += 4;
    // Outside a 2D scene there is no endScene2D to wait for, so the quad is drawn at once as a
    // batch of one.
    if (!In2DScene)
        flushQuadBuffer();
}

// Draws the pending quads with the Batch states and empties the buffer. The matrices are set aside
// first and put back after the draw; an empty buffer leaves the GL state untouched.
void COpenGLESDriver::flushQuadBuffer()
{
    if (QuadBufferCursor == QuadBuffer)
        return;
    // The vertices already carry the world matrix from drawQuads, so the modelview holds just the
    // pixel offset for this draw; anything more would move them twice.
    const bool worldMoved = !Matrices[ETS_WORLD].getDefinitelyIdentityMatrix();
    if (worldMoved)
    {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glTranslatef(PixelCentreOffset, PixelCentreOffset, 0);
    }
    bool pushedTexture = false;
    if (!BatchTexture)
    {
        for (u32 unit = 0; unit < MaxTextureUnits; ++unit)
            setTexture(unit, nullptr);
    }
    else
    {
        if (!(IdentityTextureMatrices & 1u))
        {
            // Matrix calls in GL_TEXTURE mode act on the active unit, so unit 0 is chosen before
            // the push. Identity is loaded because drawQuads has already applied the texture
            // matrix.
            setActiveTexture(0);
            glMatrixMode(GL_TEXTURE);
            glPushMatrix();
            glLoadIdentity();
            pushedTexture = true;
        }
        for (u32 unit = 1; unit < MaxTextureUnits; ++unit)
            setTexture(unit, nullptr);
        setTexture(0, BatchTexture);
        setActiveTexture(0);
    }

    // This has to follow the binding, since it reads BoundTextures[0] to set the filters and wrap
    // modes.
    setRenderStates2DMode(BatchAlpha != 0, BatchTextured != 0, BatchAlphaChannel != 0);

    const u8* begin = reinterpret_cast<const u8*>(QuadBuffer);
    glVertexPointer(2, GL_FLOAT, sizeof(SQuadVertex), begin);
    glEnableClientState(GL_VERTEX_ARRAY);
    if (BatchTexture)
    {
        glTexCoordPointer(2, GL_FLOAT, sizeof(SQuadVertex), begin + 8);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(SQuadVertex), begin + 16);
    glEnableClientState(GL_COLOR_ARRAY);

    ++DrawCalls2D;
    // Four vertices make a quad and six indices its two triangles: 12 pending vertices are 3
    // quads, drawn with 18 indices.
    const GLsizei quads = static_cast<GLsizei>((QuadBufferCursor - QuadBuffer) / 4);
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, QuadIndices);

    if (BatchTexture)
    {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        if (pushedTexture)
        {
            // The mode is chosen again because setRenderStates2DMode may have rebuilt the
            // projection and left GL_MODELVIEW current.
            glMatrixMode(GL_TEXTURE);
            glPopMatrix();
            glMatrixMode(GL_MODELVIEW);
        }
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    if (worldMoved)
    {
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    QuadBufferCursor = QuadBuffer;
}

void COpenGLESDriver::draw2DImage(const ITexture* texture, const core::position2d<s32>& position,
                                  const core::rect<s32>& sourceRect,
                                  const core::rect<s32>* clipRect, SColor color,
                                  bool useAlphaChannelOfTexture)
{
    if (!texture)
        return;
    core::rect<s32> destination = placeAt(position, sourceRect);
    core::rect<f32> coordinates = getTextureCoordinates(texture, sourceRect);
    if (clipRect && !clip(destination, coordinates, *clipRect, nullptr))
        return;
    for (u32 unit = 1; unit < MaxTextureUnits; ++unit)
        setTexture(unit, nullptr);
    // Pending quads are not disturbed by this binding: flushQuadBuffer binds BatchTexture itself
    // before it draws.
    if (!setTexture(0, texture))
        return;
    setActiveTexture(0);
    const bool alpha = isTranslucent(color);
    setRenderStates2DMode(alpha, true, useAlphaChannelOfTexture);
    setColor(color);
    useBatch(texture, alpha, true, useAlphaChannelOfTexture);
    const SColor colors[4] = {color, color, color, color};
    drawQuads(destination, coordinates, colors);
}

// Without colours the corners are opaque white, which leaves the texels as they are. The corners
// are a copy, so the caller's array stays unchanged by clipping.
void COpenGLESDriver::queueImage(const ITexture* texture, const core::rect<s32>& destRect,
                                 const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect,
                                 const SColor* colors, bool useAlphaChannelOfTexture,
                                 const core::matrix4* matrix)
{
    if (!texture)
        return;
    core::rect<f32> coordinates = getTextureCoordinates(texture, sourceRect);
    SColor corners[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    if (colors)
        for (u32 i = 0; i < 4; ++i)
            corners[i] = colors[i];
    core::rect<s32> destination = destRect;
    // Clipping comes before the matrix is applied, so with a matrix the clip rectangle is measured
    // in the untransformed space.
    if (clipRect && !clip(destination, coordinates, *clipRect, colors ? corners : nullptr))
        return;
    // One translucent corner is enough to blend the whole quad, since its alpha is interpolated
    // across it.
    const bool alpha = isTranslucent(corners[0]) || isTranslucent(corners[1]) ||
                       isTranslucent(corners[2]) || isTranslucent(corners[3]);
    useBatch(texture, alpha, true, useAlphaChannelOfTexture);
    if (!matrix)
    {
        drawQuads(destination, coordinates, corners);
        return;
    }
    // drawQuads works the matrix into the vertices before it returns, so the world can go back to
    // identity at once and later quads are not moved.
    setTransform(ETS_WORLD, *matrix);
    drawQuads(destination, coordinates, corners);
    setTransform(ETS_WORLD, core::IdentityMatrix);
}

void COpenGLESDriver::draw2DImage(const ITexture* texture, const core::rect<s32>& destRect,
                                  const core::rect<s32>& sourceRect,
                                  const core::rect<s32>* clipRect, const SColor* colors,
                                  bool useAlphaChannelOfTexture)
{
    queueImage(texture, destRect, sourceRect, clipRect, colors, useAlphaChannelOfTexture, nullptr);
}

void COpenGLESDriver::draw2DImage(const ITexture* texture, const core::rect<s32>& destRect,
                                  const core::rect<s32>& sourceRect, const core::matrix4& matrix,
                                  const core::rect<s32>* clipRect, const SColor* colors,
                                  bool useAlphaChannelOfTexture)
{
    queueImage(texture, destRect, sourceRect, clipRect, colors, useAlphaChannelOfTexture, &matrix);
}

// Draws a run of sprites side by side from pos. They share one texture and one colour, so a single
// useBatch serves the whole run.
void COpenGLESDriver::draw2DImage(const ITexture* texture, const core::position2d<s32>& pos,
                                  const core::array<core::rect<s32>>& sourceRects,
                                  const core::array<s32>& indices, const core::rect<s32>* clipRect,
                                  SColor color, bool useAlphaChannelOfTexture)
{
    if (!texture)
        return;
    useBatch(texture, isTranslucent(color), true, useAlphaChannelOfTexture);
    const SColor colors[4] = {color, color, color, color};
    s32 x = pos.X;
    for (u32 i = 0; i < indices.size(); ++i)
    {
        // An index from font or sprite data picks no rectangle outside the list.
        if (indices[i] < 0 || static_cast<u32>(indices[i]) >= sourceRects.size())
            continue;
        const core::rect<s32>& source = sourceRects[static_cast<u32>(indices[i])];
        // A reversed rectangle ends the run, unlike an index outside the list, which is skipped
        // without taking up width.
        if (source.LowerRightCorner.X < source.UpperLeftCorner.X ||
            source.LowerRightCorner.Y < source.UpperLeftCorner.Y)
            return;
        core::rect<s32> destination = placeAt(core::position2d<s32>(x, pos.Y), source);
        core::rect<f32> coordinates = getTextureCoordinates(texture, source);
        if (!clipRect || clip(destination, coordinates, *clipRect, nullptr))
            drawQuads(destination, coordinates, colors);
        // x moves on even when the sprite was clipped away, so those after it keep their places:
        // widths 8, 6 and 10 from x = 100 start at 100, 108 and 114.
        x += absolute(source.getWidth());
    }
}

// Clips a rectangle; one outside the clip shrinks onto the clip's edge.
static void clipRectangle(core::rect<s32>& r, const core::rect<s32>& clip)
{
    if (r.LowerRightCorner.X > clip.LowerRightCorner.X)
        r.LowerRightCorner.X = clip.LowerRightCorner.X;
    if (r.LowerRightCorner.Y > clip.LowerRightCorner.Y)
        r.LowerRightCorner.Y = clip.LowerRightCorner.Y;
    if (r.UpperLeftCorner.X < clip.UpperLeftCorner.X)
        r.UpperLeftCorner.X = clip.UpperLeftCorner.X;
    if (r.UpperLeftCorner.Y < clip.UpperLeftCorner.Y)
        r.UpperLeftCorner.Y = clip.UpperLeftCorner.Y;
    if (r.UpperLeftCorner.Y > r.LowerRightCorner.Y)
        r.UpperLeftCorner.Y = r.LowerRightCorner.Y;
    // Take (50, 10) to (70, 20) with a clip that ends at x = 40: the right edge has come to 40
    // while the left is still 50, so the left is pulled to 40 and the width is 0.
    if (r.UpperLeftCorner.X > r.LowerRightCorner.X)
        r.UpperLeftCorner.X = r.LowerRightCorner.X;
}

static bool isUpright(const core::rect<s32>& r)
{
    return r.UpperLeftCorner.X <= r.LowerRightCorner.X &&
           r.UpperLeftCorner.Y <= r.LowerRightCorner.Y;
}

void COpenGLESDriver::takeStatesOfAnInvisibleRectangle()
{
    flushQuadBuffer();
    for (u32 unit = 0; unit < MaxTextureUnits; ++unit)
        setTexture(unit, nullptr);
    setRenderStates2DMode(true, false, false);
}

void COpenGLESDriver::draw2DRectangle(SColor color, const core::rect<s32>& pos,
                                      const core::rect<s32>* clip)
{
    // Blended and alpha-tested at alpha 0, the rectangle changes no pixel:
    // only the states it would leave are set. A frame's first 2D pass draws
    // one such rectangle, and llvmpipe would compile a routine just for it.
    if (color.getAlpha() == 0)
    {
        takeStatesOfAnInvisibleRectangle();
        return;
    }
    useBatch(nullptr, isTranslucent(color), false, false);
    core::rect<s32> r = pos;
    if (clip)
        clipRectangle(r, *clip);
    // After clipRectangle the corners are in order, so this stops reversed rectangles that came
    // without a clip. An empty rectangle passes and covers no pixels.
    if (!isUpright(r))
        return;
    const SColor colors[4] = {color, color, color, color};
    drawQuads(r, core::rect<f32>(0, 0, 0, 0), colors);
}

void COpenGLESDriver::draw2DRectangle(const core::rect<s32>& pos, SColor colorLeftUp,
                                      SColor colorRightUp, SColor colorLeftDown,
                                      SColor colorRightDown, const core::rect<s32>* clip)
{
    core::rect<s32> r = pos;
    if (clip)
        clipRectangle(r, *clip);
    if (!isUpright(r))
        return;
    const bool alpha = isTranslucent(colorLeftUp) || isTranslucent(colorRightUp) ||
                       isTranslucent(colorLeftDown) || isTranslucent(colorRightDown);
    useBatch(nullptr, alpha, false, false);
    const SColor colors[4] = {colorLeftUp, colorLeftDown, colorRightDown, colorRightUp};
    drawQuads(r, core::rect<f32>(0, 0, 0, 0), colors);
}

// Lines do not go into the batch. Pending quads are flushed first, so that the line lies over what
// was drawn before it.
void COpenGLESDriver::draw2DLine(const core::position2d<s32>& start,
                                 const core::position2d<s32>& end, SColor color)
{
    flushQuadBuffer();
    for (u32 unit = 0; unit < MaxTextureUnits; ++unit)
        setTexture(unit, nullptr);
    setRenderStates2DMode(isTranslucent(color), false, false);
    ++DrawCalls2D;
    setColor(color);
    const GLfloat points[4] = {static_cast<GLfloat>(start.X), static_cast<GLfloat>(start.Y),
                               static_cast<GLfloat>(end.X), static_cast<GLfloat>(end.Y)};
    // A local array is enough because glDrawArrays reads client arrays before it returns. No
    // colour array is enabled, so the line takes the current colour from setColor.
    glVertexPointer(2, GL_FLOAT, 0, points);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDrawArrays(GL_LINES, 0, 2);
    glDisableClientState(GL_VERTEX_ARRAY);
}

} // namespace irr::video
