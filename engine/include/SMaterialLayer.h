// One texture layer of a material: texture, wrap mode, filters and an
// optional texture matrix.
#pragma once

#include "irrAllocator.h"
#include "matrix4.h"

namespace irr::video
{

class ITexture;

enum E_TEXTURE_CLAMP : u32
{
    ETC_REPEAT = 0,
    ETC_CLAMP = 1,
    ETC_CLAMP_TO_EDGE = 2,
    ETC_CLAMP_TO_BORDER = 3,
    ETC_MIRROR = 4
};

inline constexpr u32 TEXTURE_CLAMP_COUNT = 5;

// Null-terminated, in value order; the names of the wrap modes in attribute sets.
inline constexpr const c8* aTextureClampNames[TEXTURE_CLAMP_COUNT + 1] = {
    "texture_clamp_repeat",          "texture_clamp_clamp",  "texture_clamp_clamp_to_edge",
    "texture_clamp_clamp_to_border", "texture_clamp_mirror", nullptr};

class SMaterialLayer
{
public:
    SMaterialLayer() = default;
    SMaterialLayer(const SMaterialLayer& other) { *this = other; }
    ~SMaterialLayer() { releaseMatrix(); }

    SMaterialLayer& operator=(const SMaterialLayer& other)
    {
        if (this == &other)
            return *this;
        Texture = other.Texture;
        if (other.TexMatrix)
        {
            if (!TexMatrix)
            {
                TexMatrix = MatrixAllocator.allocate(1);
                MatrixAllocator.construct(TexMatrix, *other.TexMatrix);
            }
            else
            {
                *TexMatrix = *other.TexMatrix;
            }
        }
        else
        {
            releaseMatrix();
        }
        TextureWrap = other.TextureWrap;
        BilinearFilter = other.BilinearFilter;
        TrilinearFilter = other.TrilinearFilter;
        AnisotropicFilter = other.AnisotropicFilter;
        return *this;
    }

    // Made (as identity) on first use.
    core::matrix4& getTextureMatrix()
    {
        if (!TexMatrix)
        {
            TexMatrix = MatrixAllocator.allocate(1);
            MatrixAllocator.construct(TexMatrix, core::matrix4());
        }
        return *TexMatrix;
    }

    // The identity when the layer has no matrix of its own.
    const core::matrix4& getTextureMatrix() const
    {
        static const core::matrix4 identity;
        return TexMatrix ? *TexMatrix : identity;
    }

    bool hasTextureMatrix() const { return TexMatrix != nullptr; }

    void setTextureMatrix(const core::matrix4& matrix) { getTextureMatrix() = matrix; }

    // A layer with a matrix and one without compare equal on the matrix.
    bool operator!=(const SMaterialLayer& other) const
    {
        if (Texture != other.Texture || TextureWrap != other.TextureWrap ||
            BilinearFilter != other.BilinearFilter || TrilinearFilter != other.TrilinearFilter ||
            AnisotropicFilter != other.AnisotropicFilter)
            return true;
        if (TexMatrix && other.TexMatrix && TexMatrix != other.TexMatrix)
            return *TexMatrix != *other.TexMatrix;
        return false;
    }

    bool operator==(const SMaterialLayer& other) const { return !(*this != other); }

    // Not counted: the layer only names the texture.
    ITexture* Texture = nullptr;
    // An E_TEXTURE_CLAMP.
    u32 TextureWrap = ETC_REPEAT;
    bool BilinearFilter = true;
    bool TrilinearFilter = false;
    bool AnisotropicFilter = false;

private:
    void releaseMatrix()
    {
        if (!TexMatrix)
            return;
        MatrixAllocator.destruct(TexMatrix);
        MatrixAllocator.deallocate(TexMatrix);
        TexMatrix = nullptr;
    }

    core::irrAllocator<core::matrix4> MatrixAllocator;
    core::matrix4* TexMatrix = nullptr;
};

} // namespace irr::video
