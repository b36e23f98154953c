/*
 * Turns a single material record into an engine material and compares its type, colours, culling
 * flags, texture layers and reflection parameter with the effect and material records behind it.
 * Each test changes a coloured effect or a plain material, hands both to prepare() and reads the
 * reference it returns. That reference points into Material, so it is good only until TearDown().
 * The scene has the same five textures each time, which lets a test match an image number in a
 * record against texture().
 */
#include "../../../engine/src/bdae/CColladaImage.h"
#include "../../../engine/src/bdae/CRootSceneNode.h"
#include "BdaeFixtures.h"
#include "CMaterial.h"
#include "ITexture.h"

using namespace irr;
using writers::BdaeEffect;
using writers::BdaeMaterial;

namespace
{

class Materials : public bdaetest::DeviceTest
{
protected:
    void TearDown() override
    {
        // The material was made from the root's lists and database, so it goes first. Both
        // pointers are cleared afterwards because the table test calls this function itself and
        // the framework calls it once more at the end.
        if (Material)
            Material->drop();
        if (Root)
            Root->drop();
        Material = nullptr;
        Root = nullptr;
        DeviceTest::TearDown();
    }

    // The engine material that the only material record of the scene prepares to.
    const video::SMaterial& prepare(const BdaeEffect& effect, const BdaeMaterial& material)
    {
        writers::BdaeScene scene = bdaetest::sceneOf({});
        // Image i uses the file t<i>.png, so an index in a record and the number passed to
        // texture() mean the same image.
        for (int i = 0; i < 5; ++i)
        {
            const std::string name = "t" + std::to_string(i) + ".png";
            writeTexture(name);
            scene.images.push_back({"image" + std::to_string(i), name});
        }
        scene.effects.push_back(effect);
        scene.materials.push_back(material);
        Root = collada::CColladaDatabase::constructScene(write(scene).c_str(), false);
        EXPECT_NE(Root, nullptr);
        // Static because a reference to it is returned on failure; a plain local would be gone by
        // then.
        static const video::SMaterial none;
        if (!Root)
            return none;
        Material = collada::listsOf(Root)->getDatabase().constructMaterial(material.id.c_str(),
                                                                           collada::listsOf(Root));
        EXPECT_NE(Material, nullptr);
        return Material ? Material->getMaterial() : none;
    }

    // Looks the texture up in the loaded file by image index. It needs a prepare() that succeeded,
    // since Root is used without a check.
    video::ITexture* texture(int image) const
    {
        return collada::listsOf(Root)->getDatabase().getResFile()->getTexture(
            static_cast<u32>(image));
    }

    collada::CRootSceneNode* Root = nullptr;
    collada::CMaterial* Material = nullptr;
};

// The channels of each colour differ, so a swapped pair would show. Records store red, green,
// blue, alpha, while the engine packs alpha first: {255, 128, 0, 200} becomes 0xc8ff8000.
BdaeEffect colouredEffect(float transparency)
{
    BdaeEffect effect;
    effect.id = "fx";
    effect.diffuse.color = {255, 128, 0, 200};
    effect.ambient.color = {10, 20, 30, 40};
    effect.specular.color = {1, 2, 3, 4};
    effect.shininess = 12.5f;
    effect.transparency = transparency;
    return effect;
}

// Its colour packs to 0x06090807, which is easily told from the effect's diffuse colour when a
// test asks which of the two was used.
BdaeMaterial plainMaterial()
{
    BdaeMaterial material;
    material.id = "m";
    material.color = {9, 8, 7, 6};
    return material;
}

TEST_F(Materials, ColoursTypesAndCullingFollowTheRecords)
{
    struct Case
    {
        const char* name;
        float transparency;
        void (*change)(BdaeEffect&, BdaeMaterial&);
        u32 type;
        u32 diffuse;
        bool backface;
        bool frontface;
    };
    // Transparency scales the diffuse alpha: 200 * 0.5 = 100, or 0x64. For the type, lightmap (3)
    // beats additive (13), which beats alpha (14). Reflection gives 12, and only the transparent
    // flag raises it to 17; a transparency of 0.5 does not. Additive, lightmap and base image
    // cases take the material's colour instead of the effect's. A double-sided effect turns off
    // both culling flags, whatever the record says.
    const Case cases[] = {
        {"half transparency", 0.5f, [](BdaeEffect&, BdaeMaterial&) {}, 14, 0x64ff8000, true, false},
        {"opaque", 1.0f, [](BdaeEffect&, BdaeMaterial&) {}, 0, 0xc8ff8000, true, false},
        {"transparent flag", 1.0f, [](BdaeEffect&, BdaeMaterial& m) { m.transparent = 1; }, 14,
         0xc8ff8000, true, false},
        {"flag other than 1", 1.0f, [](BdaeEffect&, BdaeMaterial& m) { m.transparent = 2; }, 0,
         0xc8ff8000, true, false},
        {"textured transparency", 1.0f,
         [](BdaeEffect& e, BdaeMaterial&) { e.transparencyTextured = true; }, 14, 0xc8ff8000, true,
         false},
        {"additive wins over alpha", 0.5f, [](BdaeEffect&, BdaeMaterial& m) { m.additive = true; },
         13, 0x06090807, true, false},
        {"lightmap wins over additive", 1.0f,
         [](BdaeEffect& e, BdaeMaterial& m)
         {
             m.additive = true;
             e.ambient = {true, {}, {2}};
         },
         3, 0x06090807, true, false},
        {"double-sided", 1.0f,
         [](BdaeEffect& e, BdaeMaterial& m)
         {
             e.doubleSided = true;
             m.frontfaceCulling = true;
         },
         0, 0xc8ff8000, false, false},
        {"culling from the record", 1.0f,
         [](BdaeEffect&, BdaeMaterial& m)
         {
             m.backfaceCulling = false;
             m.frontfaceCulling = true;
         },
         0, 0xc8ff8000, false, true},
        {"reflection", 0.5f, [](BdaeEffect&, BdaeMaterial& m) { m.reflectionImage = 1; }, 12,
         0x64ff8000, true, false},
        {"transparent reflection", 1.0f,
         [](BdaeEffect&, BdaeMaterial& m)
         {
             m.reflectionImage = 1;
             m.transparent = 1;
         },
         17, 0xc8ff8000, true, false},
        {"base image takes the record's colour", 0.5f,
         [](BdaeEffect&, BdaeMaterial& m) { m.baseImage = 0; }, 14, 0x06090807, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BdaeEffect effect = colouredEffect(c.transparency);
        BdaeMaterial material = plainMaterial();
        c.change(effect, material);
        const video::SMaterial& m = prepare(effect, material);
        EXPECT_EQ(m.Type, c.type);
        EXPECT_EQ(m.Diffuse.color, c.diffuse);
        EXPECT_EQ(m.BackfaceCulling, c.backface);
        EXPECT_EQ(m.FrontfaceCulling, c.frontface);
        EXPECT_FLOAT_EQ(m.Shininess, 12.5f);
        EXPECT_EQ(m.Specular.color, 0x04010203u);
        // prepare() overwrites Root and Material without dropping them, so each row gets a full
        // teardown and setup. The reference m is invalid from here on.
        TearDown();
        Log.clear();
        SetUp();
    }
}

TEST_F(Materials, EmissionAndAmbientColour)
{
    BdaeEffect effect = colouredEffect(1.0f);
    effect.emission = 0.5f;
    const video::SMaterial& m = prepare(effect, plainMaterial());
    // 0.5 * 255 = 127.5 is cut to 127, or 0x7f, and fills all four channels, alpha included.
    EXPECT_EQ(m.Emissive.color, 0x7f7f7f7fu);
    EXPECT_EQ(m.Ambient.color, 0x280a141eu);
}

TEST_F(Materials, DiffuseTexturesFillTheFirstFourLayers)
{
    BdaeEffect effect = colouredEffect(1.0f);
    // Five images for four layers: layer 0 gets image 4, layer 3 gets image 1, and image 0 is left
    // out.
    effect.diffuse = {true, {}, {4, 3, 2, 1, 0}};
    const video::SMaterial& m = prepare(effect, plainMaterial());
    // Without this check, textures that failed to load would compare equal as null on both sides.
    ASSERT_NE(texture(4), nullptr);
    for (u32 layer = 0; layer < 4; ++layer)
        EXPECT_EQ(m.getTexture(layer), texture(static_cast<int>(4 - layer))) << layer;
    EXPECT_EQ(Material->getImage(), nullptr);
}

TEST_F(Materials, TexturedAmbientIsTheLightmapInLayerOne)
{
    BdaeEffect effect = colouredEffect(1.0f);
    // Only the first ambient image counts: 3 goes to layer 1, and the 1 after it is not used
    // there.
    effect.ambient = {true, {}, {3, 1}};
    effect.diffuse = {true, {}, {0}};
    const video::SMaterial& m = prepare(effect, plainMaterial());
    EXPECT_EQ(m.Type, 3u);
    EXPECT_EQ(m.getTexture(0), texture(0));
    EXPECT_EQ(m.getTexture(1), texture(3));
}

TEST_F(Materials, ReflectionLayersAndParameter)
{
    BdaeMaterial material = plainMaterial();
    material.baseImage = 2;
    material.reflectionImage = 1;
    material.reflectionParameter = 0.75f;
    const video::SMaterial& m = prepare(colouredEffect(1.0f), material);
    EXPECT_EQ(m.getTexture(0), texture(2));
    EXPECT_EQ(m.getTexture(1), texture(1));
    EXPECT_FLOAT_EQ(m.Param1, 0.75f);
}

TEST_F(Materials, ReflectionWithoutBaseImageLeavesLayerZeroEmpty)
{
    BdaeEffect effect = colouredEffect(1.0f);
    // With a reflection, layer 0 is filled from the material's base image alone. This diffuse
    // texture must not slip into it.
    effect.diffuse = {true, {}, {0}};
    BdaeMaterial material = plainMaterial();
    material.reflectionImage = 1;
    const video::SMaterial& m = prepare(effect, material);
    EXPECT_EQ(m.Type, 12u);
    EXPECT_EQ(m.getTexture(0), nullptr);
    EXPECT_EQ(m.getTexture(1), texture(1));
}

} // namespace
