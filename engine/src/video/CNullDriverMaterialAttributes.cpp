// Materials to and from attribute sets, as scenes are written and read in
// their text form.
#include "CNullDriver.h"

#include "../io/CAttributes.h"
#include "SMaterial.h"

#include <string>
#include <vector>

namespace irr::video
{

// The order here is the family number taken by filterFlag: 0 bilinear, 1 trilinear, 2 anisotropic.
// Each name serves twice: with a number for one layer, and alone for a value shared by all layers.
static const c8* const FilterNames[] = {"BilinearFilter", "TrilinearFilter", "AnisotropicFilter"};

// Layers count from zero in the code but from one in attribute names, so layer 0 of "Texture"
// becomes "Texture1". Callers use the c_str() of the temporary within the same expression, since
// it dies at the end of that expression.
static std::string numbered(const c8* name, u32 layer)
{
    return std::string(name) + std::to_string(layer + 1);
}

// Returns a reference so that writing and reading materials can share it. Every family other than
// 0 and 1 gives the anisotropic flag.
static bool& filterFlag(SMaterialLayer& layer, u32 family)
{
    return family == 0 ? layer.BilinearFilter
                       : (family == 1 ? layer.TrilinearFilter : layer.AnisotropicFilter);
}

// The new set is handed to the caller and not dropped here. LineWidth and the texture matrices are
// not written, so a material does not come back from its attributes complete.
io::IAttributes* CNullDriver::createAttributesFromMaterial(const SMaterial& material)
{
    io::CAttributes* attributes = new (EMH_DEFAULT) io::CAttributes(this);

    // The names follow the order of MaterialRenderers, so a name's position is the material type
    // it stands for. No count is passed to addEnum, so the null at the end marks where the list
    // stops.
    std::vector<const c8*> typeNames;
    for (const SMaterialRenderer& renderer : MaterialRenderers)
        typeNames.push_back(renderer.Name.c_str());
    typeNames.push_back(nullptr);
    attributes->addEnum("Type", static_cast<s32>(material.Type), typeNames.data());

    attributes->addColor("Ambient", material.Ambient);
    attributes->addColor("Diffuse", material.Diffuse);
    attributes->addColor("Emissive", material.Emissive);
    attributes->addColor("Specular", material.Specular);
    attributes->addFloat("Shininess", material.Shininess);
    attributes->addFloat("Param1", material.Param1);
    attributes->addFloat("Param2", material.Param2);
    for (u32 layer = 0; layer < MATERIAL_MAX_TEXTURES; ++layer)
        attributes->addTexture(numbered("Texture", layer).c_str(), material.Layers[layer].Texture);
    attributes->addBool("Wireframe", material.Wireframe);
    attributes->addBool("GouraudShading", material.GouraudShading);
    attributes->addBool("Lighting", material.Lighting);
    attributes->addBool("ZWriteEnable", material.ZWriteEnable);
    attributes->addInt("ZBuffer", material.ZBuffer);
    attributes->addBool("BackfaceCulling", material.BackfaceCulling);
    attributes->addBool("FrontfaceCulling", material.FrontfaceCulling);
    attributes->addBool("FogEnable", material.FogEnable);
    attributes->addBool("NormalizeNormals", material.NormalizeNormals);
    // The cast is needed because filterFlag hands out a writable flag; here the flag is only read.
    for (u32 family = 0; family < 3; ++family)
        for (u32 layer = 0; layer < MATERIAL_MAX_TEXTURES; ++layer)
            attributes->addBool(
                numbered(FilterNames[family], layer).c_str(),
                filterFlag(const_cast<SMaterialLayer&>(material.Layers[layer]), family));
    // The wrap mode is an index into aTextureClampNames, the same table the reader uses to turn
    // the name back into a number.
    for (u32 layer = 0; layer < MATERIAL_MAX_TEXTURES; ++layer)
        attributes->addEnum(numbered("TextureWrap", layer).c_str(),
                            static_cast<s32>(material.Layers[layer].TextureWrap),
                            aTextureClampNames);
    return attributes;
}

// A null set leaves the material as it was. Otherwise the fields below are overwritten without
// asking whether their attribute exists, so an incomplete set does not keep the material's earlier
// values.
void CNullDriver::fillMaterialStructureFromAttributes(SMaterial& material,
                                                      io::IAttributes* attributes)
{
    if (!attributes)
        return;
    // Stays in force when the set has no type name or the name matches no renderer.
    material.Type = EMT_SOLID;
    const c8* typeName = attributes->getAttributeAsEnumeration("Type");
    if (typeName)
    {
        // The type is found by name, not by stored number, so it follows a renderer whose index
        // has changed. If two renderers share a name, the lower index wins.
        for (u32 i = 0; i < MaterialRenderers.size(); ++i)
        {
            if (MaterialRenderers[i].Name == typeName)
            {
                material.Type = i;
                break;
            }
        }
    }

    material.Ambient = attributes->getAttributeAsColor("Ambient");
    material.Diffuse = attributes->getAttributeAsColor("Diffuse");
    material.Emissive = attributes->getAttributeAsColor("Emissive");
    material.Specular = attributes->getAttributeAsColor("Specular");
    material.Shininess = attributes->getAttributeAsFloat("Shininess");
    material.Param1 = attributes->getAttributeAsFloat("Param1");
    material.Param2 = attributes->getAttributeAsFloat("Param2");
    for (u32 layer = 0; layer < MATERIAL_MAX_TEXTURES; ++layer)
        material.Layers[layer].Texture =
            attributes->getAttributeAsTexture(numbered("Texture", layer).c_str());
    material.Wireframe = attributes->getAttributeAsBool("Wireframe");
    material.GouraudShading = attributes->getAttributeAsBool("GouraudShading");
    material.Lighting = attributes->getAttributeAsBool("Lighting");
    material.ZWriteEnable = attributes->getAttributeAsBool("ZWriteEnable");
    // Stored as a full integer but kept in eight bits, so only 0 to 255 survive; 256 would become
    // 0.
    material.ZBuffer = static_cast<u8>(attributes->getAttributeAsInt("ZBuffer"));
    material.BackfaceCulling = attributes->getAttributeAsBool("BackfaceCulling");
    material.FrontfaceCulling = attributes->getAttributeAsBool("FrontfaceCulling");
    material.FogEnable = attributes->getAttributeAsBool("FogEnable");
    material.NormalizeNormals = attributes->getAttributeAsBool("NormalizeNormals");
    for (u32 family = 0; family < 3; ++family)
    {
        // An unnumbered attribute overrides the numbered ones: with "BilinearFilter" true, layer 1
        // is filtered even if "BilinearFilter2" is false. createAttributesFromMaterial writes only
        // the numbered form.
        const bool shared = attributes->existsAttribute(FilterNames[family]);
        const bool all = shared && attributes->getAttributeAsBool(FilterNames[family]);
        for (u32 layer = 0; layer < MATERIAL_MAX_TEXTURES; ++layer)
            filterFlag(material.Layers[layer], family) =
                shared
                    ? all
                    : attributes->getAttributeAsBool(numbered(FilterNames[family], layer).c_str());
    }
    for (u32 layer = 0; layer < MATERIAL_MAX_TEXTURES; ++layer)
    {
        // A negative result means no usable wrap name was found, and the layer then repeats its
        // texture.
        const s32 wrap = attributes->getAttributeAsEnumeration(
            numbered("TextureWrap", layer).c_str(), aTextureClampNames);
        material.Layers[layer].TextureWrap = wrap >= 0 ? static_cast<u32>(wrap) : ETC_REPEAT;
    }
}

} // namespace irr::video
