/*
 * Turns a decoded image into a square GL texture at the first paint, draws it as a turned and
 * scaled quad with an optional reflection, and remembers where it landed for touch tests. upload()
 * picks the side, resamples the image, packs the pixels and hands them to GL. paint() calls it,
 * draws, and has calcCollisionBox() project a box while the matrices are still set. pointInRect()
 * then works from the stored corners without GL. Uploading, painting and destroying an uploaded
 * texture need the GL context.
 */
#include "ZELTexture.h"

#include "ZEL.h"
#include "ZELCoverFlow.h"
#include "ZELTrace.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Bytes of the textures now uploaded, over all instances: upload() adds m_textureBytes and the
// destructor takes the same number off.
std::atomic<int> ZELTexture::totalUsedMemory{0};

static constexpr int kSmallestSide = 64;

// Makes no GL call; a null image leaves the size at 0 × 0.
ZELTexture::ZELTexture(zel::ImagePtr image, bool landscape, int format)
    : m_landscape(landscape), m_image(std::move(image)), m_format(format)
{
    if (m_image != nullptr)
    {
        m_width = static_cast<float>(m_image->width);
        m_height = static_cast<float>(m_image->height);
    }
}

ZELTexture::~ZELTexture()
{
    // Name 0 means that nothing reached GL, so there is nothing to delete or to take off the
    // total.
    if (m_name == 0)
        return;
    glDeleteTextures(1, &m_name);
    totalUsedMemory -= m_textureBytes;
    zel::trace(2, "Released tex:%d\n", static_cast<int>(m_name));
    zel::trace(2, "Total tex memory:%d\n", totalUsedMemory.load() / 1024);
}

// A 300 × 100 image gets 512, since 256 does not hold 300. With maxSide 3000 the cap stops at
// 2048, so an image 5000 pixels wide gets 2048.
int ZELTexture::textureSide(int width, int height, int maxSide)
{
    int cap = kSmallestSide;
    // Comparing with half of maxSide keeps the doubling from passing maxSide or overflowing.
    while (cap <= maxSide / 2)
        cap *= 2;
    // A huge image from a downloaded pack would double the side past any
    // size GL takes, or overflow it: it is scaled into the cap instead.
    int side = kSmallestSide;
    while (side < cap && (side < width || side < height))
        side *= 2;
    return side;
}

// The image stretched over side × side pixels, sampled between its pixels,
// with the colour multiplied by alpha.
static std::vector<std::uint8_t> stretchedPixels(const zel::Image& image, int side)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * 4);
    // Coordinates outside the image take the nearest edge pixel; the sampling below asks for such
    // neighbours at the borders.
    const auto at = [&image](int x, int y, int channel)
    {
        x = std::clamp(x, 0, image.width - 1);
        y = std::clamp(y, 0, image.height - 1);
        return static_cast<float>(
            image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + channel]);
    };
    std::uint8_t* out = pixels.data();
    for (int row = 0; row < side; ++row)
    {
        // The halves line up pixel centres: stretching 128 rows to 256 puts row 0 at 0.5 × 128 /
        // 256 − 0.5 = −0.25.
        const float sy = (static_cast<float>(row) + 0.5f) * image.height / side - 0.5f;
        // −0.25 must give row −1 and fraction 0.75; a plain cast would give row 0 and a negative
        // weight.
        const int y0 = static_cast<int>(std::floor(sy));
        const float fy = sy - static_cast<float>(y0);
        for (int column = 0; column < side; ++column)
        {
            const float sx = (static_cast<float>(column) + 0.5f) * image.width / side - 0.5f;
            const int x0 = static_cast<int>(std::floor(sx));
            const float fx = sx - static_cast<float>(x0);
            float sample[4];
            for (int channel = 0; channel < 4; ++channel)
            {
                const float top = at(x0, y0, channel) * (1 - fx) + at(x0 + 1, y0, channel) * fx;
                const float bottom =
                    at(x0, y0 + 1, channel) * (1 - fx) + at(x0 + 1, y0 + 1, channel) * fx;
                sample[channel] = top * (1 - fy) + bottom * fy;
            }
            // Colour 200 with alpha 128 is stored as 200 × 128 / 255, rounded to 100.
            const float alpha = sample[3] / 255.0f;
            for (int channel = 0; channel < 3; ++channel)
                *out++ = static_cast<std::uint8_t>(std::lround(sample[channel] * alpha));
            *out++ = static_cast<std::uint8_t>(std::lround(sample[3]));
        }
    }
    return pixels;
}

// Packs RGBA pixels in place and shrinks the vector; a format other than 2 or 3 leaves them as
// they are.
void ZELTexture::ConvertToFormat(std::vector<std::uint8_t>& pixels, int format)
{
    const std::size_t count = pixels.size() / 4;
    if (format == 2)
    {
        // The walk must go forward: the write position i × 3 never passes the read position i × 4,
        // so no pixel is lost before it is read.
        for (std::size_t i = 0; i < count; ++i)
            for (int channel = 0; channel < 3; ++channel)
                pixels[i * 3 + channel] = pixels[i * 4 + channel];
        pixels.resize(count * 3);
    }
    else if (format == 3)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            const std::uint8_t* p = &pixels[i * 4];
            // Five bits each of red, green and blue, then one bit set for any alpha but 0. Red
            // 255, green 128, blue 0, alpha 255 gives 0xF800 + 0x0400 + 0 + 1 = 0xFC01.
            const auto value = static_cast<std::uint16_t>(((p[0] >> 3) << 11) + ((p[1] >> 3) << 6) +
                                                          ((p[2] >> 3) << 1) + (p[3] != 0 ? 1 : 0));
            // Low byte first, as a little-endian processor reads the 16-bit values; 0xFC01 becomes
            // 01 FC.
            pixels[i * 2] = static_cast<std::uint8_t>(value & 0xFF);
            pixels[i * 2 + 1] = static_cast<std::uint8_t>(value >> 8);
        }
        pixels.resize(count * 2);
    }
}

void ZELTexture::upload()
{
    if (m_uploaded)
        return;
    // Set before the checks, so an image that is missing or empty is tried once and the name stays
    // 0.
    m_uploaded = true;
    if (m_image == nullptr || m_image->width <= 0 || m_image->height <= 0)
        return;
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    // A limit that GL leaves at 0 or gives below 64 counts as 64.
    m_side = textureSide(m_image->width, m_image->height, std::max<GLint>(maxSide, kSmallestSide));
    std::vector<std::uint8_t> pixels = stretchedPixels(*m_image, m_side);
    glGenTextures(1, &m_name);
    glBindTexture(GL_TEXTURE_2D, m_name);
    ConvertToFormat(pixels, m_format);
    // Taken after the conversion, so it counts the packed size: a side of 256 is 262144 bytes in
    // format 0 and 131072 in format 3.
    m_textureBytes = static_cast<int>(pixels.size());
    totalUsedMemory += m_textureBytes;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // GL's default minifying filter wants mipmaps; with only level 0 loaded the texture would not
    // be drawn.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // The rows have no padding; the former alignment is put back after the upload for other GL
    // code.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (m_format == 2)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, m_side, m_side, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     pixels.data());
    else if (m_format == 3)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_side, m_side, 0, GL_RGBA,
                     GL_UNSIGNED_SHORT_5_5_5_1, pixels.data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_side, m_side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    zel::trace(2, "Loaded tex:%d\n", static_cast<int>(m_name));
    zel::trace(2, "Total tex memory:%d\n", totalUsedMemory.load() / 1024);
}

// morph runs from 0, the image's own shape, to 1, the shape of the other orientation.
void ZELTexture::paint(float x, float y, float z, float scale, float angle, float alpha,
                       float shade, bool reflection, float morph)
{
    upload();
    float w = m_width;
    float h = m_height;
    float drop = 0.0f;
    if (morph != 0.0f)
    {
        const float otherW = m_landscape ? m_width * 161.0f / 255.0f : m_width * 255.0f / 161.0f;
        const float otherH = m_landscape ? m_height * 255.0f / 161.0f : m_height * 161.0f / 255.0f;
        w = m_width + (otherW - m_width) * morph;
        h = m_height + (otherH - m_height) * morph;
        // Keeps the edge at +h / 2 in place while the height changes. A landscape 255 × 161 image
        // at morph 0.5 is 208 × 208 with drop −23.5, and 104 − 23.5 = 80.5 is still half of 161.
        drop = (m_height - h) / 2.0f;
    }
    const GLfloat quad[16] = {-w / 2, -h / 2 + drop, 0, 1, w / 2, -h / 2 + drop, 0, 1,
                              -w / 2, h / 2 + drop,  0, 1, w / 2, h / 2 + drop,  0, 1};
    // The whole image upside down, squeezed to half height and overlapping the quad by 2 units,
    // which leaves no gap at the seam.
    const GLfloat mirror[16] = {-w / 2, h + drop,         0, 1, w / 2, h + drop,         0, 1,
                                -w / 2, h / 2 - 2 + drop, 0, 1, w / 2, h / 2 - 2 + drop, 0, 1};
    static const GLshort coords[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    const GLfloat colours[16] = {shade, shade, shade, alpha, shade, shade, shade, alpha,
                                 shade, shade, shade, alpha, shade, shade, shade, alpha};
    // From half brightness at the seam to nothing at the far edge, whatever shade and alpha are.
    static const GLfloat fade[16] = {0,    0,    0,    0, 0,    0,    0,    0,
                                     0.5f, 0.5f, 0.5f, 1, 0.5f, 0.5f, 0.5f, 1};

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // GL applies these calls to a vertex in reverse: it is turned, then scaled, then moved, so
    // scale does not affect the position.
    glTranslatef(x, y, z - 510.0f);
    glScalef(scale, scale, scale);
    glRotatef(angle, 0.0f, 1.0f, 0.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_name);
    glTexCoordPointer(2, GL_SHORT, 0, coords);
    glVertexPointer(4, GL_FLOAT, 0, quad);
    glColorPointer(4, GL_FLOAT, 0, colours);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (reflection)
    {
        glVertexPointer(4, GL_FLOAT, 0, mirror);
        glColorPointer(4, GL_FLOAT, 0, fade);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    // Must come before glPopMatrix, since it reads this quad's modelview matrix back from GL.
    calcCollisionBox();
    glPopMatrix();
}

// out and in must be different arrays, because out[0] is written before in[0] is read for the next
// row.
void ZELTexture::transform_point(float out[4], const float m[16], const float in[4])
{
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row] * in[3];
}

bool ZELTexture::gluProject(float objX, float objY, float objZ, const float* modelView,
                            const float* projection, const int* viewport, float* winX, float* winY,
                            float* winZ)
{
    const float object[4] = {objX, objY, objZ, 1.0f};
    float eye[4];
    float clip[4];
    transform_point(eye, modelView, object);
    transform_point(clip, projection, eye);
    // The window coordinates are left untouched here, and the division below would have no
    // meaning.
    if (clip[3] == 0.0f)
        return false;
    for (int i = 0; i < 3; ++i)
        clip[i] /= clip[3];
    *winX =
        static_cast<float>(viewport[0]) + (1.0f + clip[0]) * static_cast<float>(viewport[2]) / 2;
    *winY =
        static_cast<float>(viewport[1]) + (1.0f + clip[1]) * static_cast<float>(viewport[3]) / 2;
    *winZ = (1.0f + clip[2]) / 2;
    return true;
}

// The box has a fixed size, 160 × 254 units upright or 254 × 160 landscape, and morph does not
// change it.
void ZELTexture::calcCollisionBox()
{
    float box[4][2];
    if (!m_landscape)
    {
        const float off = std::trunc((m_width - 255.0f) * 0.5f);
        const float corners[4][2] = {
            {-80, off - 127}, {80, off - 127}, {-80, off + 127}, {80, off + 127}};
        std::copy(&corners[0][0], &corners[0][0] + 8, &box[0][0]);
    }
    else
    {
        const float off = std::trunc((m_width - 161.0f) * 0.5f);
        const float corners[4][2] = {
            {-127, off - 80}, {127, off - 80}, {-127, off + 80}, {127, off + 80}};
        std::copy(&corners[0][0], &corners[0][0] + 8, &box[0][0]);
    }
    float modelView[16];
    float projection[16];
    GLint viewport[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (int i = 0; i < 4; ++i)
    {
        float winX = 0;
        float winY = 0;
        float winZ = 0;
        gluProject(box[i][0], box[i][1], 0.0f, modelView, projection, viewport, &winX, &winY,
                   &winZ);
        m_corners[i][0] = winX;
        // GL counts window rows from the bottom, view points from the top of a 480-point view:
        // winY 400 becomes 80.
        m_corners[i][1] = 480.0f - winY;
        m_corners[i][2] = winZ;
        m_corners[i][3] = 1.0f;
    }
    m_painted = true;
}

bool ZELTexture::pointInRect(float x, float y) const
{
    // Before the first paint the corners are all zero and describe no place on screen.
    if (!m_painted)
        return false;
    if (ZEL::s_zelInstance != nullptr && ZEL::s_zelInstance->getState() == STATE_CLOSING)
        return false;
    const zel::Point p{x, y};
    const zel::Point c[4] = {{m_corners[0][0], m_corners[0][1]},
                             {m_corners[1][0], m_corners[1][1]},
                             {m_corners[2][0], m_corners[2][1]},
                             {m_corners[3][0], m_corners[3][1]}};
    // The two triangles share the diagonal from corner 1 to corner 2 and together cover the turned
    // box.
    return zel::pointInTriangle(p, c[0], c[1], c[2]) || zel::pointInTriangle(p, c[1], c[2], c[3]);
}
