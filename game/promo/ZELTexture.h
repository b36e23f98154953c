// One GL texture of the module, made from a decoded image: a cover, the
// background or a badge. The image is laid stretched over a square texture
// whose side is a power of two; the upload happens at the first paint, on
// the GL thread, so that packs can be read anywhere.
#pragma once

#include "ZELImage.h"

#include <atomic>
#include <cstdint>
#include <vector>

class ZELTexture
{
public:
    ZELTexture(zel::ImagePtr image, bool landscape, int format);
    ~ZELTexture();
    ZELTexture(const ZELTexture&) = delete;
    ZELTexture& operator=(const ZELTexture&) = delete;

    const zel::ImagePtr& getImage() const { return m_image; }
    bool isLandscape() const { return m_landscape; }
    // 0 RGBA 8-8-8-8, 2 RGB 8-8-8, 3 RGBA 5-5-5-1.
    int getFormat() const { return m_format; }
    float getWidth() const { return m_width; }
    float getHeight() const { return m_height; }
    // The GL texture, 0 before the upload.
    unsigned getName() const { return m_name; }
    int getSide() const { return m_side; }
    int getTextureBytes() const { return m_textureBytes; }

    // The smallest power of two from 64 that holds both sides, at most
    // `maxSide` (itself a power of two or not: the largest power of two not
    // above it).
    static int textureSide(int width, int height, int maxSide);

    // Uploads the texture when it has not been; needs the GL context.
    void upload();
    // The quad centred on (x, y) at depth z − 510, scaled and turned about
    // the y axis, coloured (shade, shade, shade, alpha), with its reflection
    // below; the collision box follows.
    void paint(float x, float y, float z, float scale, float angle, float alpha, float shade,
               bool reflection, float morph = 0.0f);
    // Whether a view point lies in the collision box of the last paint.
    bool pointInRect(float x, float y) const;

    // Collision box corners in view points (origin top left) of the last
    // paint: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
    const float* corner(int index) const { return m_corners[index]; }

    // The standard object-to-window projection with column-major matrices;
    // false when w is 0.
    static bool gluProject(float objX, float objY, float objZ, const float* modelView,
                           const float* projection, const int* viewport, float* winX, float* winY,
                           float* winZ);
    // out = m × in, m column-major.
    static void transform_point(float out[4], const float m[16], const float in[4]);

    static std::atomic<int> totalUsedMemory;

private:
    void calcCollisionBox();
    // Pixels of the side × side texture in the requested format.
    void ConvertToFormat(std::vector<std::uint8_t>& pixels, int format);

    float m_width = 0.0f;
    float m_height = 0.0f;
    bool m_landscape;
    zel::ImagePtr m_image;
    unsigned m_name = 0;
    int m_side = 0;
    float m_corners[4][4] = {};
    int m_textureBytes = 0;
    int m_format;
    bool m_uploaded = false;
    bool m_painted = false;
};
