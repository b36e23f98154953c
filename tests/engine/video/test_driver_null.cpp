// The base driver: switches, registries, frame counters and the operations
// it builds from the basic primitives.
#include "../../../engine/src/video/CNullDriver.h"
#include "FakeTexture.h"

#include "IAttributes.h"
#include "IMaterialRenderer.h"
#include "IMeshBuffer.h"
#include "LogCapture.h"
#include "SMaterial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace irr;
using namespace irr::video;

namespace
{

// Holds one driver made by the factory and drops that reference at scope end, so a test gets a
// fresh driver with default state and cleans up even when an ASSERT returns early. The arrow
// operator hands out the concrete class, so tests reach its methods directly. The tests keep
// instances as uncopied locals, because each one drops the pointer it holds.
struct NullDriver
{
    NullDriver() : driver(static_cast<CNullDriver*>(createNullDriver(nullptr, {320, 480}))) {}
    ~NullDriver() { driver->drop(); }
    CNullDriver* operator->() const { return driver; }
    CNullDriver* driver;
};

// A mesh buffer with only what the driver reads.
class TestMeshBuffer : public scene::IMeshBuffer
{
public:
    // The vertex count and the hint are the two inputs the hardware-buffer tests vary. The default
    // hint permits a hardware buffer, so the count alone then decides.
    explicit TestMeshBuffer(u32 vertexCount, scene::E_HARDWARE_MAPPING hint = scene::EHM_STATIC)
        : vertices(vertexCount), hint(hint)
    {
    }
    SMaterial& getMaterial() override { return material; }
    const SMaterial& getMaterial() const override { return material; }
    E_VERTEX_TYPE getVertexType() const override { return EVT_STANDARD; }
    const void* getVertices() const override { return vertices.data(); }
    void* getVertices() override { return vertices.data(); }
    u32 getVertexCount() const override { return static_cast<u32>(vertices.size()); }
    E_INDEX_TYPE getIndexType() const override { return EIT_16BIT; }
    const u16* getIndices() const override { return indices; }
    u16* getIndices() override { return indices; }
    // Deliberately not a multiple of three: as a triangle list, 7 / 3 gives 2 whole primitives and
    // the odd index is left over. The recorded lists rely on that 2.
    u32 getIndexCount() const override { return 7; }
    const core::aabbox3df& getBoundingBox() const override { return box; }
    void setBoundingBox(const core::aabbox3df& b) override { box = b; }
    void recalculateBoundingBox() override {}
    const core::vector3df& getPosition(u32 i) const override { return vertices[i].Position; }
    core::vector3df& getPosition(u32 i) override { return vertices[i].Position; }
    const core::vector3df& getNormal(u32 i) const override { return vertices[i].Normal; }
    core::vector3df& getNormal(u32 i) override { return vertices[i].Normal; }
    const core::vector2df& getTCoords(u32 i, u32) const override { return vertices[i].TexCoord; }
    core::vector2df& getTCoords(u32 i, u32) override { return vertices[i].TexCoord; }
    void append(const void*, u32, const u16*, u32) override {}
    void append(const IMeshBuffer*) override {}
    scene::E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override { return hint; }
    scene::E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override { return hint; }
    void setHardwareMappingHint(scene::E_HARDWARE_MAPPING h, scene::E_BUFFER_TYPE) override
    {
        hint = h;
    }
    void setDirty(scene::E_BUFFER_TYPE) override {}
    // Both change IDs stay constant, so the contents never look modified between draws.
    u32 getChangedID_Vertex() const override { return 1; }
    u32 getChangedID_Index() const override { return 1; }

    std::vector<S3DVertex> vertices;
    u16 indices[7] = {0, 1, 2, 0, 2, 3, 0};
    scene::E_HARDWARE_MAPPING hint;
    SMaterial material;
    core::aabbox3df box;
};

// Records the primitives the composite operations come down to, and keeps
// hardware-buffer links without any GL.
class RecordingDriver : public CNullDriver
{
public:
    RecordingDriver() : CNullDriver(nullptr, {320, 480}) {}
    // The links must go while this class is still alive: once the base destructor runs, virtual
    // calls no longer reach the overrides here. Links also hold references to mesh buffers, which
    // is why the tests declare those buffers before the driver.
    ~RecordingDriver() override { removeAllHardwareBuffers(); }

    void draw3DLine(const core::vector3df& a, const core::vector3df& b, SColor) override
    {
        lines3D.push_back({a, b});
    }
    void draw2DLine(const core::position2d<s32>& a, const core::position2d<s32>& b, SColor) override
    {
        lines2D.push_back({a, b});
    }
    using CNullDriver::draw2DImage;
    // Overriding one overload hides the others by name, so the using declaration above is needed
    // for the shorter and the row forms the tests call. Those forms end up here, where position,
    // source, colour and alpha are kept and the clip rectangle is not.
    void draw2DImage(const ITexture*, const core::position2d<s32>& pos,
                     const core::rect<s32>& source, const core::rect<s32>*, SColor color,
                     bool alpha) override
    {
        images.push_back({pos, source, color, alpha});
    }
    // Notes the primitive count and then forwards to the base, so that its own handling of the
    // call still takes place.
    void drawVertexPrimitiveList(const void* v, u32 vc, const void* i, u32 pc, E_VERTEX_TYPE vt,
                                 scene::E_PRIMITIVE_TYPE pt, E_INDEX_TYPE it) override
    {
        lists.push_back(pc);
        CNullDriver::drawVertexPrimitiveList(v, vc, i, pc, vt, pt, it);
    }
    // The link has to be entered in the map under its mesh buffer, because that is how a later
    // draw finds it again instead of creating a second one.
    SHWBufferLink* createHardwareBuffer(const scene::IMeshBuffer* meshBuffer) override
    {
        auto* link = new SHWBufferLink(meshBuffer);
        HWBufferMap.insert(meshBuffer, link);
        ++created;
        return link;
    }
    void drawHardwareBuffer(SHWBufferLink* link) override
    {
        // Drawing marks the link as fresh. Without this reset a buffer drawn in every frame would
        // age like an idle one and be deleted with it.
        link->LastUsed = 0;
        ++hardwareDraws;
    }
    // Counts before forwarding, as the base call disposes of the link and it must not be touched
    // afterwards.
    void deleteHardwareBuffer(SHWBufferLink* link) override
    {
        ++deleted;
        CNullDriver::deleteHardwareBuffer(link);
    }
    u32 linkCount() const { return HWBufferMap.size(); }

    struct Image
    {
        core::position2d<s32> pos;
        core::rect<s32> source;
        SColor color;
        bool alpha;
    };
    // The recorders only ever append, so a test that checks a second operation clears the list
    // first.
    std::vector<std::pair<core::vector3df, core::vector3df>> lines3D;
    std::vector<std::pair<core::position2d<s32>, core::position2d<s32>>> lines2D;
    std::vector<Image> images;
    std::vector<u32> lists;
    int created = 0;
    int deleted = 0;
    int hardwareDraws = 0;
};

// Width and height differ, so a source rectangle with the two swapped would not pass.
class TinyTexture : public FakeTexture
{
public:
    TinyTexture() : FakeTexture("tiny", {17, 9}) {}
};

} // namespace

TEST(NullDriver, TextureCreationFlagsKeepOneColourDepthMode)
{
    NullDriver driver;
    EXPECT_TRUE(driver->getTextureCreationFlag(ETCF_ALWAYS_32_BIT));
    EXPECT_TRUE(driver->getTextureCreationFlag(ETCF_CREATE_MIP_MAPS));
    EXPECT_FALSE(driver->getTextureCreationFlag(ETCF_ALWAYS_16_BIT));
    EXPECT_FALSE(driver->getTextureCreationFlag(ETCF_OPTIMIZED_FOR_QUALITY));
    EXPECT_FALSE(driver->getTextureCreationFlag(ETCF_OPTIMIZED_FOR_SPEED));

    // The colour depth flags exclude each other: turning one on turns the previous one off, here
    // the 32 bit default.
    driver->setTextureCreationFlag(ETCF_OPTIMIZED_FOR_QUALITY, true);
    EXPECT_FALSE(driver->getTextureCreationFlag(ETCF_ALWAYS_32_BIT));
    // Mip maps are independent of the depth mode, so switching them off and on again must leave
    // the chosen quality flag alone.
    driver->setTextureCreationFlag(ETCF_CREATE_MIP_MAPS, false);
    EXPECT_TRUE(driver->getTextureCreationFlag(ETCF_OPTIMIZED_FOR_QUALITY));
    EXPECT_FALSE(driver->getTextureCreationFlag(ETCF_CREATE_MIP_MAPS));
    driver->setTextureCreationFlag(ETCF_CREATE_MIP_MAPS, true);
    EXPECT_TRUE(driver->getTextureCreationFlag(ETCF_OPTIMIZED_FOR_QUALITY));
}

TEST(NullDriver, BuiltInRenderersKeepTheirNames)
{
    NullDriver driver;
    // The built-in renderers take indices 0 to 25, so 26 is the first index that yields null and
    // also the one the next added renderer receives.
    ASSERT_EQ(driver->getMaterialRendererCount(), 26u);
    EXPECT_STREQ(driver->getMaterialRendererName(0), "solid");
    EXPECT_STREQ(driver->getMaterialRendererName(15), "trans_alphach_ref");
    EXPECT_STREQ(driver->getMaterialRendererName(25), "trans_texture_vertex_alpha");
    EXPECT_EQ(driver->getMaterialRendererName(26), nullptr);
    EXPECT_EQ(driver->getMaterialRenderer(26), nullptr);

    EXPECT_EQ(driver->addMaterialRenderer(nullptr), -1);
    IMaterialRenderer* extra = new IMaterialRenderer();
    EXPECT_EQ(driver->addMaterialRenderer(extra), 26);
    // The test gives up its own reference here, and the renderer lives on through the one the
    // driver took when it was added.
    extra->drop();
    EXPECT_STREQ(driver->getMaterialRendererName(26), "");
    // Built-in names are fixed, so this call changes nothing. Only renderers added later can be
    // renamed, and an index past the end, such as 27 below, is ignored.
    driver->setMaterialRendererName(25, "renamed");
    EXPECT_STREQ(driver->getMaterialRendererName(25), "trans_texture_vertex_alpha");
    driver->setMaterialRendererName(26, "mine");
    EXPECT_STREQ(driver->getMaterialRendererName(26), "mine");
    driver->setMaterialRendererName(27, "nobody");
}

TEST(NullDriver, FrameCountersDescribeThePreviousFrame)
{
    NullDriver driver;
    driver->beginScene();
    driver->drawVertexPrimitiveList(nullptr, 3, nullptr, 10, EVT_STANDARD, scene::EPT_TRIANGLES,
                                    EIT_16BIT);
    driver->drawVertexPrimitiveList(nullptr, 3, nullptr, 20, EVT_STANDARD, scene::EPT_TRIANGLES,
                                    EIT_16BIT);
    // Still zero in the middle of the frame: the counts become visible at endScene, which then
    // reports 10 + 20 = 30 primitives in 2 draw calls.
    EXPECT_EQ(driver->getPrimitiveCountDrawn(0), 0u);
    driver->endScene();
    EXPECT_EQ(driver->getPrimitiveCountDrawn(0), 30u);
    EXPECT_EQ(driver->getDrawCallCount(), 2u);
    driver->beginScene();
    driver->endScene();
    EXPECT_EQ(driver->getPrimitiveCountDrawn(0), 0u);
    // The empty second frame brings mode 0 down to 0, while mode 2 keeps the 30 from the frame
    // before.
    EXPECT_EQ(driver->getPrimitiveCountDrawn(2), 30u);
}

TEST(NullDriver, AnswersWithoutAGpu)
{
    NullDriver driver;
    core::matrix4 moved;
    // A real translation is used so that a driver which stored the matrix would fail the identity
    // check below.
    moved.setTranslation(core::vector3df(1, 2, 3));
    driver->setTransform(ETS_WORLD, moved);
    for (u32 state = 0; state < ETS_COUNT; ++state)
        EXPECT_TRUE(driver->getTransform(static_cast<E_TRANSFORMATION_STATE>(state)).isIdentity());
    EXPECT_EQ(driver->getDriverType(), EDT_NULL);
    EXPECT_STREQ(driver->getName(), L"Irrlicht NullDevice");
    // With the largest u32 as its limit the base driver can never refuse a count, which is why the
    // primitive limit test overrides this method.
    EXPECT_EQ(driver->getMaximalPrimitiveCount(), 0xFFFFFFFFu);
    EXPECT_EQ(driver->getGPUProgrammingServices(), nullptr);
    EXPECT_EQ(driver->getVendorInfo(), core::stringc("Not available on this driver."));
    EXPECT_EQ(driver->getOrientation3D(), EOO_NONE);
    EXPECT_FALSE(driver->queryFeature(EVDF_MULTITEXTURE));
    EXPECT_EQ(driver->getViewPort(), core::rect<s32>(0, 0, 320, 480));
    EXPECT_EQ(driver->getAmbientLight().a, 1.0f);
}

TEST(NullDriver, ResizeMovesOnlyAFullScreenViewPort)
{
    NullDriver driver;
    driver->OnResize({480, 320});
    // The view port equalled the whole 320 by 480 screen before the call, so it follows the screen
    // to its new size.
    EXPECT_EQ(driver->getViewPort(), core::rect<s32>(0, 0, 480, 320));
    RecordingDriver partial;
    partial.OnResize({200, 100});
    EXPECT_EQ(partial.getScreenSize(), core::dimension2d<s32>(200, 100));
    // A view port smaller than the screen stays as it is.
    class SmallViewPort : public RecordingDriver
    {
    public:
        // Writes the inherited member directly, which sets up a view port of 10 by 10 on a screen
        // of 320 by 480 before the resize.
        void shrink() { ViewPort = core::rect<s32>(0, 0, 10, 10); }
    } small;
    small.shrink();
    small.OnResize({50, 50});
    EXPECT_EQ(small.getViewPort(), core::rect<s32>(0, 0, 10, 10));
    EXPECT_EQ(small.getScreenSize(), core::dimension2d<s32>(50, 50));
}

TEST(NullDriver, PrimitiveLimitIsCheckedAndReported)
{
    class LimitedDriver : public RecordingDriver
    {
    public:
        u32 getMaximalPrimitiveCount() const override { return 65535; }
    } driver;
    LogCapture log;
    // The limit is inclusive: 65535 passes without a log line and 65536 is the first count
    // refused.
    EXPECT_TRUE(driver.checkPrimitiveCount(65535));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(driver.checkPrimitiveCount(65536));
    EXPECT_TRUE(log.contains(
        "Could not draw triangles, too many primitives(65536), maxium is 65535.", ELL_ERROR));
}

TEST(NullDriver, DynamicLightsAreCopiesBoundedByTheCount)
{
    NullDriver driver;
    SLight light;
    light.Radius = 7.0f;
    driver->addDynamicLight(light);
    // Changing the caller's light after it was added must not reach the driver, whose copy keeps
    // the radius 7.
    light.Radius = 9.0f;
    ASSERT_EQ(driver->getDynamicLightCount(), 1u);
    EXPECT_EQ(driver->getDynamicLight(0)->Radius, 7.0f);
    EXPECT_EQ(driver->getDynamicLight(1), nullptr);
    driver->deleteAllDynamicLights();
    EXPECT_EQ(driver->getDynamicLightCount(), 0u);
}

TEST(NullDriver, ShaderMaterialsAreRefused)
{
    NullDriver driver;
    LogCapture log;
    EXPECT_EQ(driver->addShaderMaterial("v", "p", nullptr, EMT_SOLID, 0), -1);
    EXPECT_TRUE(log.contains("Shader materials not implemented yet in this driver, sorry.",
                             ELL_INFORMATION));
    EXPECT_EQ(driver->addHighLevelShaderMaterial("v", "main", EVST_VS_1_1, "p", "main", EPST_PS_1_1,
                                                 nullptr, EMT_SOLID, 0),
              -1);
    EXPECT_TRUE(
        log.contains("High level shader materials not available (yet) in this driver, sorry"));
    // The file variant reports the vertex program it could not open and returns the same -1 as the
    // others.
    EXPECT_EQ(
        driver->addShaderMaterialFromFiles("missing.vsh", "missing.psh", nullptr, EMT_SOLID, 0),
        -1);
    EXPECT_TRUE(
        log.contains("Could not open vertex shader program file: missing.vsh", ELL_WARNING));
}

TEST(NullDriver, BoxEdgesComeInTheirOrder)
{
    RecordingDriver driver;
    driver.draw3DBox(core::aabbox3df(core::vector3df(0, 0, 0), core::vector3df(1, 2, 4)));
    ASSERT_EQ(driver.lines3D.size(), 12u);
    // Decodes a corner number into a point: bit 4 selects x, bit 1 selects y and bit 2 selects z.
    // Corner 5 is 4 + 1, hence (1, 2, 0). The box sides 1, 2 and 4 all differ, so mixed-up axes
    // are noticed.
    const auto corner = [](int k)
    { return core::vector3df((k & 4) ? 1.f : 0.f, (k & 1) ? 2.f : 0.f, (k & 2) ? 4.f : 0.f); };
    // The first four edges run round the face at y = 2, the next four round the face at y = 0, and
    // the last four join the two faces along y.
    const int pairs[12][2] = {{5, 1}, {1, 3}, {3, 7}, {7, 5}, {0, 2}, {2, 6},
                              {6, 4}, {4, 0}, {1, 0}, {3, 2}, {7, 6}, {5, 4}};
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ(driver.lines3D[i].first, corner(pairs[i][0])) << i;
        EXPECT_EQ(driver.lines3D[i].second, corner(pairs[i][1])) << i;
    }
    driver.lines3D.clear();
    driver.draw3DTriangle(core::triangle3df({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    ASSERT_EQ(driver.lines3D.size(), 3u);
    // The third line closes the triangle by running from its last point back to the first.
    EXPECT_EQ(driver.lines3D[2].first, core::vector3df(0, 1, 0));
    EXPECT_EQ(driver.lines3D[2].second, core::vector3df(0, 0, 0));
}

TEST(NullDriver, PolygonVerticesAreTruncated)
{
    RecordingDriver driver;
    driver.draw2DPolygon({100, 100}, 10.0f, SColor(0xFFFFFFFF), 4);
    ASSERT_EQ(driver.lines2D.size(), 4u);
    using P = core::position2d<s32>;
    // Offsets from the centre lose their fraction before they are added. A sine just short of 1
    // gives 9.99, cut to 9, hence 109, and -9.99 is cut to -9, hence 91 rather than 90. The
    // starting vertex has an exact offset of 10 and stays at 110.
    EXPECT_EQ(driver.lines2D[0], std::make_pair(P(109, 100), P(100, 110)));
    EXPECT_EQ(driver.lines2D[1], std::make_pair(P(100, 91), P(109, 100)));
    EXPECT_EQ(driver.lines2D[2], std::make_pair(P(91, 100), P(100, 91)));
    // The closing line runs from the last vertex to the first; the lines before it run from each
    // new vertex back to the previous one.
    EXPECT_EQ(driver.lines2D[3], std::make_pair(P(91, 100), P(100, 110)));
    driver.lines2D.clear();
    // A single vertex has no edge, so nothing may be drawn.
    driver.draw2DPolygon({100, 100}, 10.0f, SColor(0xFFFFFFFF), 1);
    EXPECT_TRUE(driver.lines2D.empty());
}

TEST(NullDriver, ImagesAreDrawnWholeOrInARow)
{
    RecordingDriver driver;
    TinyTexture texture;
    driver.draw2DImage(&texture, core::position2d<s32>(3, 4));
    ASSERT_EQ(driver.images.size(), 1u);
    EXPECT_EQ(driver.images[0].source, core::rect<s32>(0, 0, 17, 9));
    EXPECT_EQ(driver.images[0].color, SColor(0xFFFFFFFF));
    EXPECT_FALSE(driver.images[0].alpha);
    // A null texture is skipped without reaching the primitive, so the count stays at 1.
    driver.draw2DImage(nullptr, core::position2d<s32>(3, 4));
    EXPECT_EQ(driver.images.size(), 1u);

    driver.images.clear();
    core::array<core::rect<s32>> rects;
    rects.push_back(core::rect<s32>(0, 0, 5, 5));
    rects.push_back(core::rect<s32>(0, 0, 1, 1));
    rects.push_back(core::rect<s32>(10, 0, 18, 5));
    core::array<s32> indices;
    indices.push_back(2);
    indices.push_back(0);
    // There are only three rectangles, so index 7 is out of range and is skipped, leaving two
    // images from three indices.
    indices.push_back(7);
    driver.draw2DImage(&texture, core::position2d<s32>(100, 50), rects, indices, 1);
    ASSERT_EQ(driver.images.size(), 2u);
    EXPECT_EQ(driver.images[0].pos, core::position2d<s32>(100, 50));
    EXPECT_EQ(driver.images[0].source, rects[2]);
    // The next image starts after the width of the previous one plus the spacing of 1: rectangle 2
    // is 18 - 10 = 8 wide, so 100 + 8 + 1 = 109.
    EXPECT_EQ(driver.images[1].pos, core::position2d<s32>(109, 50));
}

// One clipping example: the input rectangle and clip area, then the expected result, rectangle and
// texture coordinates. Texture coordinates start as the full range from 0 to 1.
struct ClipCase
{
    core::rect<s32> destination;
    core::rect<s32> clipRect;
    bool visible;
    core::rect<s32> clipped;
    core::rect<f32> uv;
};

TEST(NullDriver, ClipMovesEdgesTextureCoordinatesAndColours)
{
    // A cut edge moves its texture coordinate by the same share of the size. Clipping 100 pixels
    // at x = 50 moves the left coordinate to 50 / 100 = 0.5, and a top edge at 75 gives 0.75.
    // Rejected rectangles keep their original values.
    const ClipCase cases[] = {
        {{0, 0, 100, 100}, {50, 0, 200, 100}, true, {50, 0, 100, 100}, {0.5f, 0, 1, 1}},
        {{0, 0, 100, 100}, {0, 0, 25, 50}, true, {0, 0, 25, 50}, {0, 0, 0.25f, 0.5f}},
        {{0, 0, 100, 100}, {-10, 75, 100, 300}, true, {0, 75, 100, 100}, {0, 0.75f, 1, 1}},
        // Touching edges are not rejected.
        {{0, 0, 100, 100}, {-50, 0, 0, 100}, true, {0, 0, 0, 100}, {0, 0, 0, 1}},
        {{0, 0, 100, 100}, {101, 0, 200, 100}, false, {0, 0, 100, 100}, {0, 0, 1, 1}},
        {{0, 0, 100, 100}, {0, -60, 100, -1}, false, {0, 0, 100, 100}, {0, 0, 1, 1}},
    };
    for (const ClipCase& c : cases)
    {
        // Clipping writes through its arguments, so each case works on fresh copies.
        core::rect<s32> destination = c.destination;
        core::rect<f32> uv(0, 0, 1, 1);
        EXPECT_EQ(CNullDriver::clip(destination, uv, c.clipRect, nullptr), c.visible);
        EXPECT_EQ(destination, c.clipped);
        EXPECT_EQ(uv, c.uv);
    }

    core::rect<s32> destination(0, 0, 100, 100);
    core::rect<f32> uv(0, 0, 1, 1);
    // Colours 0 and 1 belong to the left edge, the only one cut here. Moved halfway towards the
    // zero colours on the right, each channel becomes 255 * 0.5 = 127.5, truncated to 0x7F.
    SColor colors[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0, 0};
    ASSERT_TRUE(CNullDriver::clip(destination, uv, core::rect<s32>(50, 0, 200, 100), colors));
    EXPECT_EQ(colors[0], SColor(0x7F7F7F7F));
    EXPECT_EQ(colors[1], SColor(0x7F7F7F7F));
    EXPECT_EQ(colors[2], SColor(0));
    EXPECT_EQ(colors[3], SColor(0));
}

TEST(NullDriver, HardwareBuffersOnlyForLargeMappedBuffers)
{
    // 499 and 500 vertices sit on either side of the threshold. The third buffer is far above it,
    // but its hint forbids a hardware buffer whatever its size.
    TestMeshBuffer small(499);
    TestMeshBuffer large(500);
    TestMeshBuffer unmapped(5000, scene::EHM_NEVER);
    RecordingDriver driver;
    driver.drawMeshBuffer(&small);
    driver.drawMeshBuffer(&unmapped);
    EXPECT_EQ(driver.lists, (std::vector<u32>{2, 2}));
    EXPECT_EQ(driver.created, 0);
    driver.drawMeshBuffer(&large);
    driver.drawMeshBuffer(&large);
    EXPECT_EQ(driver.created, 1);
    // Two draws share one link: the first creates it and the second finds it in the map.
    EXPECT_EQ(driver.hardwareDraws, 2);
    // One reference is the test's own and the other belongs to the link, so removing the link must
    // bring the count back to 1.
    EXPECT_EQ(large.getReferenceCount(), 2);
    driver.removeHardwareBuffer(&large);
    EXPECT_EQ(large.getReferenceCount(), 1);
    driver.drawMeshBuffer(nullptr);
}

TEST(NullDriver, UnusedHardwareBuffersExpireOnce)
{
    TestMeshBuffer used(600);
    TestMeshBuffer idle(600);
    TestMeshBuffer other(600);
    RecordingDriver driver;
    driver.drawMeshBuffer(&used);
    driver.drawMeshBuffer(&idle);
    driver.drawMeshBuffer(&other);
    // The idle buffers were drawn once before the loop and then age by one per endScene. After
    // exactly 20000 frames they are still kept; the frame after that is the first to drop them.
    for (u32 frame = 1; frame <= 20000; ++frame)
    {
        driver.drawMeshBuffer(&used);
        driver.endScene();
    }
    EXPECT_EQ(driver.linkCount(), 3u);
    EXPECT_EQ(driver.deleted, 0);
    driver.drawMeshBuffer(&used);
    driver.endScene();
    // Both idle links go in the same frame, each deleted once; the used one stays.
    EXPECT_EQ(driver.deleted, 2);
    EXPECT_EQ(driver.linkCount(), 1u);
    EXPECT_EQ(idle.getReferenceCount(), 1);
    EXPECT_EQ(used.getReferenceCount(), 2);
}

TEST(NullDriver, MaterialsSurviveAnAttributeSet)
{
    NullDriver driver;
    TinyTexture texture;
    SMaterial material;
    // Values of different kinds are moved off their defaults, including some in single layers, so
    // a field lost on the way shows up in the comparison below.
    material.Type = EMT_LIGHTMAP_M2;
    material.Diffuse = 0x80FF0011;
    material.Param1 = 0.25f;
    material.setTexture(1, &texture);
    material.Lighting = false;
    material.ZBuffer = ECFN_EQUAL;
    material.Layers[2].TrilinearFilter = true;
    material.Layers[3].TextureWrap = ETC_MIRROR;

    io::IAttributes* attributes = driver->createAttributesFromMaterial(material);
    ASSERT_NE(attributes, nullptr);
    EXPECT_STREQ(attributes->getAttributeAsEnumeration("Type"), "lightmap_m2");
    // Layer attributes are numbered from 1, so the wrap mode of Layers[3] is stored under the
    // suffix 4.
    EXPECT_STREQ(attributes->getAttributeAsEnumeration("TextureWrap4"), "texture_clamp_mirror");
    SMaterial read;
    driver->fillMaterialStructureFromAttributes(read, attributes);
    EXPECT_TRUE(read == material);

    // An unknown type name falls back to the solid material instead of keeping the type read
    // earlier.
    attributes->setAttribute("Type", "no_such_type", sBuiltInMaterialTypeNames);
    // A filter name without a layer number applies to every layer.
    attributes->addBool("BilinearFilter", false);
    driver->fillMaterialStructureFromAttributes(read, attributes);
    EXPECT_EQ(read.Type, EMT_SOLID);
    for (const SMaterialLayer& layer : read.Layers)
        EXPECT_FALSE(layer.BilinearFilter);
    // The attribute set was created for the caller, who has to release it.
    attributes->drop();
}
