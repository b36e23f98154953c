/*
 * Translates a material record and its effect into the engine's material and shares the results
 * within a scene. acquireMaterial() looks in the root's list before constructing, and
 * findOrMakeImage() does the same for images. prepareMaterial() applies the record in layers,
 * where a later step may overwrite the type, colour or texture chosen by an earlier one, so the
 * order of its blocks decides the outcome.
 */
#include "CMaterial.h"

#include "CColladaImage.h"
#include "CResFile.h"
#include "EMaterialTypes.h"
#include "IRootSceneNode.h"

namespace irr::collada
{

CMaterial::~CMaterial()
{
    setImage(nullptr);
}

void CMaterial::setImage(CImage* image)
{
    // The new image is grabbed before the old one is dropped, so setting the same image again
    // cannot destroy it in between.
    if (image)
        image->grab();
    if (Image)
        Image->drop();
    Image = image;
}

void CMaterial::updateTexture()
{
    if (Image)
        Material.setTexture(0, Image->getTexture());
}

// The texture that the file cache loaded for a kind 0 image record.
video::ITexture* CMaterial::textureOf(const SImage& image) const
{
    // The texture is found by the record's position among the root's images. A record that is not
    // among them, or a missing file, gives null.
    const CResFile* file = Database.getResFile();
    const s32 index = Database.getRoot().indexOf(image);
    return file && index >= 0 ? file->getTexture(static_cast<u32>(index), 0) : nullptr;
}

CImage* CMaterial::findOrMakeImage(const SImage& image, IRootSceneNode* root) const
{
    if (root)
        if (CImage* found = root->findImage(image.getId()))
            return found;
    // A new image is made only with a root to keep it. Its first reference stays with the root's
    // list, and setImage() grabs one more for the material.
    CImage* made = root ? root->getDatabase().constructImage(image.getId(), nullptr) : nullptr;
    if (made)
        root->Images.push_back(made);
    return made;
}

// A damaged file's channel may be no number, which has no unsigned value:
// it reads as 0.
static u32 truncatedChannel(f32 value)
{
    // The negated comparison sends negatives to 0 along with values that are no number. The
    // fraction is cut off: 127.5 gives 127.
    return !(value > 0.0f) ? 0u : value >= 255.0f ? 255u : static_cast<u32>(value);
}

void CMaterial::prepareMaterial(IRootSceneNode* root)
{
    const SEffect effect = Record.getEffect();
    video::SMaterial& m = Material;

    const SShadingSlot diffuse = effect.getDiffuse();
    if (diffuse.isTextured())
    {
        const u32 entries = diffuse.getTextureCount();
        for (u32 i = 0; i < entries; ++i)
        {
            const SImage image = diffuse.getImage(i);
            if (image.getKind() == 1)
            {
                // When several entries are of kind 1, the last one remains as Image.
                setImage(findOrMakeImage(image, root));
                if (Image && i < video::MATERIAL_MAX_TEXTURES)
                    m.setTexture(i, Image->getTexture());
            }
            else if (i < video::MATERIAL_MAX_TEXTURES)
                m.setTexture(i, textureOf(image));
        }
    }
    else
    {
        setImage(nullptr);
        u32 colour;
        if (diffuse.getColor(colour))
        {
            // The effect's transparency scales the colour's own alpha: 128 with 0.5 becomes 64,
            // and the lower 24 bits stay unchanged.
            const f32 alpha = static_cast<f32>(colour >> 24) * effect.getTransparency();
            m.Diffuse = video::SColor((truncatedChannel(alpha) << 24) | (colour & 0xffffff));
        }
    }

    // A base image overrides whatever the diffuse slot put in layer 0, and the diffuse colour too.
    const SImage base = Record.getBaseImage();
    if (base)
    {
        m.setTexture(0, textureOf(base));
        m.Diffuse = video::SColor(Record.getColor());
    }

    const SImage reflection = Record.getReflectionImage();
    if (reflection)
    {
        m.Type = Record.isTransparent() ? video::EMT_TRANSPARENT_REFLECTION_2_LAYER
                                        : video::EMT_REFLECTION_2_LAYER;
        m.setTexture(1, textureOf(reflection));
        // Without a base image layer 0 stays empty rather than reading a
        // record that is not there.
        m.setTexture(0, base ? textureOf(base) : nullptr);
        m.Param1 = Record.getReflectionParameter();
    }

    m.BackfaceCulling = Record.hasBackfaceCulling();
    m.FrontfaceCulling = Record.hasFrontfaceCulling();

    // A reflection is left out because its type already distinguishes transparent from opaque.
    if (!reflection && (effect.getTransparencySlot().isTextured() || Record.isTransparent() ||
                        effect.getTransparency() != 1.0f))
        m.Type = video::EMT_TRANSPARENT_ALPHA_CHANNEL;

    // Comes after the other blending choices because additive wins over both reflection and alpha.
    if (Record.isAdditive())
    {
        m.Type = video::EMT_TRANSPARENT_ADD_COLOR;
        m.Diffuse = video::SColor(Record.getColor());
    }

    m.Shininess = effect.getShininess();

    const SShadingSlot ambient = effect.getAmbient();
    if (ambient.isTextured())
    {
        // A textured ambient slot takes over layer 1 and the type, even from a reflection or an
        // additive material.
        m.Type = video::EMT_LIGHTMAP;
        m.setTexture(1, textureOf(ambient.getImage(0)));
    }
    else
    {
        u32 colour;
        if (ambient.getColor(colour))
            m.Ambient = video::SColor(colour);
        // Emission becomes one grey level in all four bytes, alpha included: 0.5 gives 127, hence
        // 0x7f7f7f7f.
        const u32 grey = truncatedChannel(effect.getEmission() * 255.0f);
        m.Emissive = video::SColor(grey << 24 | grey << 16 | grey << 8 | grey);
    }

    const SShadingSlot specular = effect.getSpecular();
    u32 colour;
    if (!specular.isTextured() && specular.getColor(colour))
        m.Specular = video::SColor(colour);

    // A double-sided effect overrules the record's culling flags.
    if (effect.isDoubleSided())
    {
        m.BackfaceCulling = false;
        m.FrontfaceCulling = false;
    }
    else
    {
        m.BackfaceCulling = Record.hasBackfaceCulling();
        m.FrontfaceCulling = Record.hasFrontfaceCulling();
    }
}

// The caller receives a reference of its own and must drop it. For a new material with a root, the
// first reference goes to the root's list and the extra grab is the caller's. An empty record
// gives null.
CMaterial* acquireMaterial(const CColladaDatabase& database, const SMaterial& record,
                           IRootSceneNode* root)
{
    if (!record)
        return nullptr;
    CMaterial* material = root ? root->findMaterial(record.getId()) : nullptr;
    if (material)
    {
        material->grab();
        return material;
    }
    material = database.constructMaterial(record.getId(), root);
    if (material && root)
    {
        root->Materials.push_back(material);
        material->grab();
    }
    return material;
}

} // namespace irr::collada
