// The material handed to the driver with every draw.
#pragma once

#include "EMaterialFlags.h"
#include "EMaterialTypes.h"
#include "SColor.h"
#include "SMaterialLayer.h"

namespace irr::video
{

inline constexpr u32 MATERIAL_MAX_TEXTURES = 4;

// The depth-test modes of SMaterial::ZBuffer.
enum E_COMPARISON_FUNC : u8
{
    ECFN_NEVER = 0,
    ECFN_LESSEQUAL = 1,
    ECFN_EQUAL = 2
};

// A plain value, copied freely: its layers point at textures without holding
// references, so a texture must outlive every material that names it.
class SMaterial
{
public:
    // The types whose buffers are drawn in the transparent pass and write
    // no depth unless the driver allows it.
    bool isTransparent() const
    {
        return Type == EMT_TRANSPARENT_ADD_COLOR || Type == EMT_TRANSPARENT_ALPHA_CHANNEL ||
               Type == EMT_TRANSPARENT_VERTEX_ALPHA || Type == EMT_TRANSPARENT_REFLECTION_2_LAYER ||
               Type == EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA;
    }

    ITexture* getTexture(u32 layer) const
    {
        return layer < MATERIAL_MAX_TEXTURES ? Layers[layer].Texture : nullptr;
    }

    void setTexture(u32 layer, ITexture* texture)
    {
        if (layer < MATERIAL_MAX_TEXTURES)
            Layers[layer].Texture = texture;
    }

    void setFlag(E_MATERIAL_FLAG flag, bool value)
    {
        switch (flag)
        {
        case EMF_WIREFRAME:
            Wireframe = value;
            break;
        case EMF_POINTCLOUD:
            DrawAsPoints = value;
            break;
        case EMF_GOURAUD_SHADING:
            GouraudShading = value;
            break;
        case EMF_LIGHTING:
            Lighting = value;
            break;
        case EMF_ZBUFFER:
            ZBuffer = value ? ECFN_LESSEQUAL : ECFN_NEVER;
            break;
        case EMF_ZWRITE_ENABLE:
            ZWriteEnable = value;
            break;
        case EMF_BACK_FACE_CULLING:
            BackfaceCulling = value;
            break;
        case EMF_FRONT_FACE_CULLING:
            FrontfaceCulling = value;
            break;
        case EMF_BILINEAR_FILTER:
            for (SMaterialLayer& layer : Layers)
                layer.BilinearFilter = value;
            break;
        case EMF_TRILINEAR_FILTER:
            for (SMaterialLayer& layer : Layers)
                layer.TrilinearFilter = value;
            break;
        case EMF_ANISOTROPIC_FILTER:
            for (SMaterialLayer& layer : Layers)
                layer.AnisotropicFilter = value;
            break;
        case EMF_FOG_ENABLE:
            FogEnable = value;
            break;
        case EMF_NORMALIZE_NORMALS:
            NormalizeNormals = value;
            break;
        case EMF_TEXTURE_WRAP:
            for (SMaterialLayer& layer : Layers)
                layer.TextureWrap = value ? ETC_CLAMP : ETC_REPEAT;
            break;
        }
    }

    bool operator!=(const SMaterial& other) const
    {
        if (Type != other.Type || Ambient != other.Ambient || Diffuse != other.Diffuse ||
            Emissive != other.Emissive || Specular != other.Specular ||
            Shininess != other.Shininess || Param1 != other.Param1 || Param2 != other.Param2 ||
            UserValue1 != other.UserValue1 || UserValue2 != other.UserValue2 ||
            LineWidth != other.LineWidth || Wireframe != other.Wireframe ||
            DrawAsPoints != other.DrawAsPoints || GouraudShading != other.GouraudShading ||
            Lighting != other.Lighting || ZWriteEnable != other.ZWriteEnable ||
            BackfaceCulling != other.BackfaceCulling ||
            FrontfaceCulling != other.FrontfaceCulling || FogEnable != other.FogEnable ||
            NormalizeNormals != other.NormalizeNormals || ZBuffer != other.ZBuffer)
            return true;
        for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
            if (Layers[i] != other.Layers[i])
                return true;
        return false;
    }

    bool operator==(const SMaterial& other) const { return !(*this != other); }

    // An E_MATERIAL_TYPE, or an index addMaterialRenderer returned.
    u32 Type = EMT_SOLID;
    SColor Ambient = 0xFFFFFFFF;
    SColor Diffuse = 0xFFFFFFFF;
    SColor Emissive = 0x00000000;
    SColor Specular = 0xFFFFFFFF;
    // The specular exponent, 0 to 128; 0 switches specular highlights off.
    f32 Shininess = 0.0f;
    // Meaning depends on the material type ("Param1", "Param2").
    f32 Param1 = 0.0f;
    f32 Param2 = 0.0f;
    // Carried and compared; no effect on drawing.
    f32 UserValue1 = 1.0f;
    f32 UserValue2 = 0.0f;
    // Point size and line width, in pixels.
    f32 LineWidth = 1.0f;
    SMaterialLayer Layers[MATERIAL_MAX_TEXTURES];
    bool Wireframe = false;
    bool DrawAsPoints = false;
    bool GouraudShading = true;
    bool Lighting = true;
    bool ZWriteEnable = true;
    bool BackfaceCulling = true;
    bool FrontfaceCulling = false;
    bool FogEnable = false;
    bool NormalizeNormals = false;
    // E_COMPARISON_FUNC; other values leave the depth test as it was.
    u8 ZBuffer = ECFN_LESSEQUAL;
};

} // namespace irr::video
