// The built bundle's courts read as the match's load steps read them: every
// court, collision and area file of the asset list through the engine's
// cache, the court record, the lines, net, flashes, cameras and seat, the
// collision worlds and the stroke areas, the match textures; then courts
// drawn on the headless context from the match camera.
#include "TestSupport.h"

#include "../../../engine/src/bdae/CRootSceneNode.h"
#include "CColladaDatabase.h"
#include "ICameraSceneNode.h"
#include "IFileSystem.h"
#include "IImage.h"
#include "IMesh.h"
#include "IMeshBuffer.h"
#include "IMeshSceneNode.h"
#include "IReadFile.h"
#include "ISceneManager.h"
#include "ITexture.h"
#include "IVideoDriver.h"
#include "IrrlichtDevice.h"
#include "S3DVertexComponentArrays.h"
#include "SIrrCreationParameters.h"
#include "SMaterial.h"

#include "base/DataFileList.h"
#include "base/JsonRecords.h"
#include "platform/HeadlessContext.h"
#include "platform/ScreenFramebuffer.h"
#include "platform/Screenshot.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace irr;

namespace
{

constexpr const char* kArchives[] = {"texture.pak", "playfield.pak"};
constexpr auto kMesh =
    static_cast<scene::ESCENE_NODE_TYPE>(scene::makeSceneNodeTypeCode('d', 'a', 'e', 'm'));
constexpr auto kGroup =
    static_cast<scene::ESCENE_NODE_TYPE>(scene::makeSceneNodeTypeCode('d', 'a', 'e', 'n'));

// The court table of the match loader: inner, outer, collision by asset
// number (-1: none).
struct CourtFiles
{
    int inner, outer, collision;
};
constexpr CourtFiles kCourts[7] = {{79, 80, 81}, {65, 66, 67}, {71, -1, 72}, {77, 76, 78},
                                   {74, 73, 75}, {69, 68, 70}, {82, 83, 84}};

// The court of the Rules of Tennis, in metres.
constexpr float kDoublesHalf = 10.97f / 2, kSinglesHalf = 8.23f / 2, kBaseline = 23.77f / 2;
constexpr float kServiceLine = 6.40f, kLine = 0.05f;

std::vector<scene::ISceneNode*> children(scene::ISceneNode* node)
{
    std::vector<scene::ISceneNode*> out;
    for (scene::ISceneNode* child : node->getChildren())
        out.push_back(child);
    return out;
}

struct Triangle
{
    core::vector3df a, b, c;
};

// The triangles of a mesh node's buffers, placed by the node's absolute
// transformation.
std::vector<Triangle> trianglesOf(scene::ISceneNode* node)
{
    std::vector<Triangle> out;
    auto* meshNode = dynamic_cast<scene::IMeshSceneNode*>(node);
    if (!meshNode || !meshNode->getMesh())
        return out;
    const core::matrix4& m = node->getAbsoluteTransformation();
    scene::IMesh* mesh = meshNode->getMesh();
    for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
    {
        const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
        const u16* indices = buffer->getIndices();
        for (u32 i = 0; i + 2 < buffer->getIndexCount(); i += 3)
        {
            Triangle t{buffer->getPosition(indices[i]), buffer->getPosition(indices[i + 1]),
                       buffer->getPosition(indices[i + 2])};
            m.transformVect(t.a);
            m.transformVect(t.b);
            m.transformVect(t.c);
            out.push_back(t);
        }
    }
    return out;
}

// Whether the point (x, y) on the ground lies in one of the triangles.
bool covers(const std::vector<Triangle>& triangles, float x, float y)
{
    for (const Triangle& t : triangles)
    {
        auto side = [](const core::vector3df& p, const core::vector3df& q, float x, float y)
        { return (q.X - p.X) * (y - p.Y) - (q.Y - p.Y) * (x - p.X); };
        const float d1 = side(t.a, t.b, x, y), d2 = side(t.b, t.c, x, y), d3 = side(t.c, t.a, x, y);
        const bool negative = d1 < 0 || d2 < 0 || d3<0, positive = d1> 0 || d2 > 0 || d3 > 0;
        if (!(negative && positive))
            return true;
    }
    return false;
}

// Whether two triangles of one plane overlap by more than 1 mm, in the
// plane's two widest axes: an edge or a corner they share is no overlap.
bool overlapInPlane(const Triangle& p, const Triangle& q, const core::vector3df& normal)
{
    const float nx = std::fabs(normal.X), ny = std::fabs(normal.Y), nz = std::fabs(normal.Z);
    const int drop = nx >= ny && nx >= nz ? 0 : (ny >= nz ? 1 : 2);
    auto flat = [drop](const core::vector3df& v)
    {
        return drop == 0   ? std::array<float, 2>{v.Y, v.Z}
               : drop == 1 ? std::array<float, 2>{v.X, v.Z}
                           : std::array<float, 2>{v.X, v.Y};
    };
    const std::array<std::array<float, 2>, 3> a{flat(p.a), flat(p.b), flat(p.c)};
    const std::array<std::array<float, 2>, 3> b{flat(q.a), flat(q.b), flat(q.c)};
    constexpr float kMargin = 0.001f;
    for (const auto* t : {&a, &b})
        for (int e = 0; e < 3; ++e)
        {
            const auto& from = (*t)[e];
            const auto& to = (*t)[(e + 1) % 3];
            float axisX = from[1] - to[1], axisY = to[0] - from[0];
            const float length = std::sqrt(axisX * axisX + axisY * axisY);
            if (length < 1e-6f)
                continue;
            axisX /= length;
            axisY /= length;
            float lowA = 1e30f, highA = -1e30f, lowB = 1e30f, highB = -1e30f;
            for (int k = 0; k < 3; ++k)
            {
                const float onA = a[k][0] * axisX + a[k][1] * axisY;
                const float onB = b[k][0] * axisX + b[k][1] * axisY;
                lowA = std::min(lowA, onA);
                highA = std::max(highA, onA);
                lowB = std::min(lowB, onB);
                highB = std::max(highB, onB);
            }
            if (highA <= lowB + kMargin || highB <= lowA + kMargin)
                return false;
        }
    return true;
}

// A pair of triangles turned the same way in one plane (within half a
// millimetre) whose areas overlap, or an empty text. Faces back to back in
// one plane are where two solids touch, each hiding the other's face; faces
// turned the same way both show, and fight over their pixels.
std::string overlapInOnePlane(const std::vector<Triangle>& triangles)
{
    // Triangles by plane: the normal in thousandths and the distance from
    // the origin in millimetres; a plane on a boundary of the millimetres
    // is also looked for in the next one.
    using Plane = std::array<long, 4>;
    std::map<Plane, std::vector<std::size_t>> planes;
    std::vector<core::vector3df> normals(triangles.size());
    for (std::size_t i = 0; i < triangles.size(); ++i)
    {
        const Triangle& t = triangles[i];
        core::vector3df normal = (t.b - t.a).crossProduct(t.c - t.a);
        if (normal.getLength() < 1e-8f)
            continue;
        normal.normalize();
        normals[i] = normal;
        planes[{std::lround(normal.X * 1000), std::lround(normal.Y * 1000),
                std::lround(normal.Z * 1000), std::lround(normal.dotProduct(t.a) * 1000)}]
            .push_back(i);
    }
    auto along = [](const core::vector3df& v, int axis) { return axis == 0 ? v.X : v.Y; };
    auto low = [&](std::size_t i, int axis)
    {
        const Triangle& t = triangles[i];
        return std::min({along(t.a, axis), along(t.b, axis), along(t.c, axis)});
    };
    auto high = [&](std::size_t i, int axis)
    {
        const Triangle& t = triangles[i];
        return std::max({along(t.a, axis), along(t.b, axis), along(t.c, axis)});
    };
    for (const auto& [plane, own] : planes)
    {
        std::vector<std::size_t> members = own;
        const auto next = planes.find({plane[0], plane[1], plane[2], plane[3] + 1});
        if (next != planes.end())
            members.insert(members.end(), next->second.begin(), next->second.end());
        // Swept along an axis of the plane: only triangles whose spans on it
        // overlap are compared.
        const core::vector3df& normal = normals[own.front()];
        const int axis = std::fabs(normal.X) < 0.5f ? 0 : 1;
        std::sort(members.begin(), members.end(),
                  [&](std::size_t a, std::size_t b) { return low(a, axis) < low(b, axis); });
        for (std::size_t i = 0; i < members.size(); ++i)
            for (std::size_t k = i + 1;
                 k < members.size() && low(members[k], axis) < high(members[i], axis) - 0.001f; ++k)
            {
                const std::size_t a = members[i], b = members[k];
                if (normals[a].dotProduct(normals[b]) < 0.99999f ||
                    std::fabs(normals[a].dotProduct(triangles[b].a - triangles[a].a)) > 0.0005f ||
                    !overlapInPlane(triangles[a], triangles[b], normals[a]))
                    continue;
                char text[160];
                std::snprintf(text, sizeof(text),
                              "triangles at (%.2f, %.2f, %.2f) and (%.2f, %.2f, %.2f)",
                              triangles[a].a.X, triangles[a].a.Y, triangles[a].a.Z,
                              triangles[b].a.X, triangles[b].a.Y, triangles[b].a.Z);
                return text;
            }
    }
    return "";
}

// A device with the null driver over the bundle the build laid out.
class CourtContent : public testing::Test
{
protected:
    void SetUp() override
    {
        SIrrlichtCreationParameters parameters;
        parameters.DriverType = video::EDT_NULL;
        parameters.WindowWidth = 320;
        parameters.WindowHeight = 480;
        Device = createDeviceEx(parameters);
        ASSERT_NE(Device, nullptr);
        for (const char* archive : kArchives)
            ASSERT_TRUE(Device->getFileSystem()->addZipFileArchive(
                (testsupport::binDir() / archive).c_str(), true, true))
                << archive;
    }
    void TearDown() override
    {
        for (collada::CRootSceneNode* root : Roots)
            root->drop();
        if (Device)
            Device->drop();
    }

    // Builds the scene as the court loader does; owned by the fixture.
    collada::CRootSceneNode* build(const char* name)
    {
        collada::CRootSceneNode* root = collada::CColladaDatabase::constructScene(name, false);
        if (root)
            Roots.push_back(root);
        return root;
    }

    std::vector<u8> readAll(const char* name)
    {
        std::vector<u8> bytes;
        io::IReadFile* file = Device->getFileSystem()->createAndOpenFile(name);
        if (!file)
            return bytes;
        bytes.resize(static_cast<std::size_t>(file->getSize()));
        file->read(bytes.data(), static_cast<u32>(bytes.size()));
        file->drop();
        return bytes;
    }

    std::vector<scene::ISceneNode*> nodesOfType(scene::ESCENE_NODE_TYPE type,
                                                scene::ISceneNode* start)
    {
        core::array<scene::ISceneNode*> found;
        Device->getSceneManager()->getSceneNodesFromType(type, found, start);
        return std::vector<scene::ISceneNode*>(found.begin(), found.end());
    }

    // The mesh node under the named group of the scene.
    scene::ISceneNode* meshUnder(scene::ISceneNode* scene, const char* group)
    {
        scene::ISceneNode* node = Device->getSceneManager()->getSceneNodeFromName(group, scene);
        if (!node)
            return nullptr;
        for (scene::ISceneNode* child : children(node))
            if (child->getType() == kMesh)
                return child;
        return nullptr;
    }

    IrrlichtDevice* Device = nullptr;
    std::vector<collada::CRootSceneNode*> Roots;
};

TEST_F(CourtContent, EveryCourtCollisionAndAreaFileLoadsThroughTheCache)
{
    for (int index = 64; index <= 84; ++index)
    {
        const char* name = DATA_H_FILE_LIST[index];
        collada::CRootSceneNode* root = build(name);
        ASSERT_NE(root, nullptr) << name;
        EXPECT_FALSE(nodesOfType(kMesh, root).empty()) << name;
    }
    // The loader's literal name finds the same file as asset 64.
    EXPECT_EQ(readAll("area.bdae"), readAll(DATA_H_FILE_LIST[64]));
}

TEST_F(CourtContent, EveryTextureTheScenesNameIsInTheMountedArchives)
{
    int named = 0;
    for (int index = 64; index <= 84; ++index)
    {
        const collada::CColladaDatabase database(DATA_H_FILE_LIST[index]);
        const collada::SCollada records = database.getRoot();
        for (u32 i = 0; i < records.count<collada::SImage>(); ++i)
        {
            const char* file = records.get<collada::SImage>(i).getFileName();
            EXPECT_TRUE(Device->getFileSystem()->existFile(file))
                << DATA_H_FILE_LIST[index] << " names " << file;
            ++named;
        }
    }
    EXPECT_GT(named, 20);
}

TEST_F(CourtContent, TheCourtRecordHoldsTheCourtOfTheRules)
{
    const std::vector<u8> bytes = readAll("Field.json");
    ASSERT_EQ(bytes.size(), sizeof(json::FIELD));
    json::FIELD field;
    std::memcpy(&field, bytes.data(), sizeof(field));
    EXPECT_FLOAT_EQ(field.groundWidth, 18.29f);
    EXPECT_FLOAT_EQ(field.serviceLineDistance, 6.40f);
    EXPECT_FLOAT_EQ(field.singlesWidth, 8.23f);
    EXPECT_FLOAT_EQ(field.courtLength, 23.77f);
    EXPECT_FLOAT_EQ(field.doublesWidth, 10.97f);
    EXPECT_FLOAT_EQ(field.groundLength, 36.57f);
    for (std::size_t i = 24; i < 32; ++i)
        EXPECT_EQ(bytes[i], 0) << "reserved byte " << i;
}

TEST_F(CourtContent, LinesLieOnTheCourtsMeasuresAndTheNetTopAtThePhysicsHeight)
{
    // Points on the ground and whether a line covers them.
    struct Probe
    {
        float x, y;
        bool line;
        const char* where;
    };
    const float w = kLine;
    const Probe probes[] = {
        {0.0f, kBaseline - w / 2, true, "far baseline"},
        {-3.0f, -kBaseline + w / 2, true, "near baseline"},
        {0.0f, kBaseline + 0.01f, false, "behind the baseline"},
        {kDoublesHalf - w / 2, 3.0f, true, "doubles sideline"},
        {kDoublesHalf + 0.01f, 3.0f, false, "outside the doubles court"},
        {-kSinglesHalf + w / 2, -8.0f, true, "singles sideline"},
        {-kSinglesHalf + w + 0.01f, -8.0f, false, "inside the singles sideline"},
        {2.0f, kServiceLine - w / 2, true, "far service line"},
        {2.0f, kServiceLine + 0.01f, false, "behind the service line"},
        {2.0f, kServiceLine - w - 0.01f, false, "in front of the service line"},
        {-2.0f, -kServiceLine + w / 2, true, "near service line"},
        {0.0f, 3.0f, true, "centre service line"},
        {0.04f, 3.0f, false, "beside the centre service line"},
        {0.0f, 9.0f, false, "between service line and baseline"},
        {0.0f, kBaseline - w - 0.05f, true, "centre mark"},
        {0.0f, kBaseline - w - 0.11f, false, "in front of the centre mark"},
        {4.5f, 9.0f, false, "tramline"},
        {0.0f, 0.0f, true, "centre service line at the net"}};
    for (int court = 0; court < 7; ++court)
    {
        SCOPED_TRACE("court " + std::to_string(court));
        collada::CRootSceneNode* inner = build(DATA_H_FILE_LIST[kCourts[court].inner]);
        ASSERT_NE(inner, nullptr);
        scene::ISceneNode* lines = meshUnder(inner, "court_lines");
        ASSERT_NE(lines, nullptr);
        const std::vector<Triangle> triangles = trianglesOf(lines);
        ASSERT_FALSE(triangles.empty());
        for (const Probe& p : probes)
            EXPECT_EQ(covers(triangles, p.x, p.y), p.line) << p.where;
        // Every corner of the paint lies across its line on a measure of the
        // court (an outer edge, or a line's width inside it), within 1 cm;
        // along the line the paint may be cut anywhere.
        auto onMeasure = [](float v, std::initializer_list<float> measures)
        {
            for (float m : measures)
                if (std::fabs(std::fabs(v) - m) < 0.01f)
                    return true;
            return false;
        };
        core::aabbox3df paint(triangles[0].a);
        for (const Triangle& t : triangles)
            for (const core::vector3df& v : {t.a, t.b, t.c})
            {
                paint.addInternalPoint(v);
                const bool across = onMeasure(
                    v.X, {kDoublesHalf, kDoublesHalf - w, kSinglesHalf, kSinglesHalf - w, w / 2});
                const bool along = onMeasure(v.Y, {kBaseline, kBaseline - w, kBaseline - w - 0.10f,
                                                   kServiceLine, kServiceLine - w});
                EXPECT_TRUE(across || along) << v.X << ", " << v.Y;
                EXPECT_NEAR(v.Z, 0.0f, 0.001f);
            }
        EXPECT_NEAR(paint.MaxEdge.X, kDoublesHalf, 0.01f);
        EXPECT_NEAR(paint.MinEdge.X, -kDoublesHalf, 0.01f);
        EXPECT_NEAR(paint.MaxEdge.Y, kBaseline, 0.01f);
        EXPECT_NEAR(paint.MinEdge.Y, -kBaseline, 0.01f);

        scene::ISceneNode* net = meshUnder(inner, "net");
        ASSERT_NE(net, nullptr);
        const core::aabbox3df box = net->getTransformedBoundingBox();
        EXPECT_NEAR(box.MaxEdge.Z, 0.70f, 0.01f);
        EXPECT_LT(box.MaxEdge.Y - box.MinEdge.Y, 0.05f) << "the net stands in its plane";
        bool alphaMaterial = false;
        for (u32 i = 0; i < net->getMaterialCount(); ++i)
            alphaMaterial |= net->getMaterial(i).Type == video::EMT_TRANSPARENT_ALPHA_CHANNEL;
        EXPECT_TRUE(alphaMaterial) << "the court step sets the net's alpha reference";
        scene::ISceneNode* posts = meshUnder(inner, "net_posts");
        ASSERT_NE(posts, nullptr);
        for (const Triangle& t : trianglesOf(posts))
            EXPECT_GT(std::fabs(t.a.X), kDoublesHalf + 0.5f) << "posts stand outside the court";
    }
}

TEST_F(CourtContent, EveryCourtHasFlashesFeaturedCamerasAndOneSeat)
{
    for (int court = 0; court < 7; ++court)
    {
        SCOPED_TRACE("court " + std::to_string(court));
        scene::ISceneManager* manager = Device->getSceneManager();
        collada::CRootSceneNode* inner = build(DATA_H_FILE_LIST[kCourts[court].inner]);
        ASSERT_NE(inner, nullptr);
        collada::CRootSceneNode* outer =
            kCourts[court].outer < 0 ? nullptr : build(DATA_H_FILE_LIST[kCourts[court].outer]);
        // The loader searches the inner scene first, then the outer one.
        scene::ISceneNode* flash = manager->getSceneNodeFromName("flash", inner);
        if (!flash && outer)
            flash = manager->getSceneNodeFromName("flash", outer);
        ASSERT_NE(flash, nullptr);
        EXPECT_GE(flash->getChildren().getSize(), 8u);
        for (scene::ISceneNode* point : children(flash))
            EXPECT_GT(point->getAbsolutePosition().Z, 1.5f) << "flashes go off in the stands";

        int seats = 0, featured = 0;
        for (scene::ISceneNode* node : nodesOfType(kGroup, inner))
        {
            const std::string name = node->getName();
            if (name.find("Camera") == std::string::npos)
                continue;
            for (scene::ISceneNode* child : children(node))
                if (std::strstr(child->getName(), "sit"))
                {
                    ++seats;
                    const core::vector3df seat = child->getAbsolutePosition();
                    EXPECT_GT(std::fabs(seat.X), kDoublesHalf + 1.0f) << "the bench is off court";
                }
            const std::size_t fov = name.find("fov");
            ASSERT_NE(fov, std::string::npos) << name;
            float degrees = 0;
            EXPECT_EQ(std::sscanf(name.c_str() + fov + 3, "%f", &degrees), 1) << name;
            EXPECT_GT(degrees, 10.0f);
            EXPECT_LT(degrees, 90.0f);
            if (name.find("sit") == std::string::npos)
                ++featured;
        }
        EXPECT_EQ(seats, 1);
        EXPECT_GE(featured, 2);
    }
}

TEST_F(CourtContent, CollisionWorldsHoldUprightMeshesOffTheNetPlane)
{
    for (int court = 0; court < 7; ++court)
    {
        SCOPED_TRACE("court " + std::to_string(court));
        collada::CRootSceneNode* world = build(DATA_H_FILE_LIST[kCourts[court].collision]);
        ASSERT_NE(world, nullptr);
        const std::vector<scene::ISceneNode*> meshes = nodesOfType(kMesh, world);
        ASSERT_FALSE(meshes.empty());
        int postFaces = 0, fenceFaces = 0;
        for (scene::ISceneNode* mesh : meshes)
        {
            // The loader places each mesh by its parent: the mesh itself
            // adds nothing.
            EXPECT_EQ(mesh->getPosition(), core::vector3df(0, 0, 0));
            EXPECT_NE(mesh->getParent()->getPosition(), core::vector3df(0, 0, 0));
            for (const Triangle& t : trianglesOf(mesh))
            {
                const core::vector3df n = (t.c - t.a).crossProduct(t.b - t.a).normalize();
                EXPECT_LT(std::fabs(n.Z), 0.999f) << "a floor in the collision world";
                const bool inNetPlane = std::fabs(t.a.Y) < 0.001f && std::fabs(t.b.Y) < 0.001f &&
                                        std::fabs(t.c.Y) < 0.001f;
                EXPECT_FALSE(inNetPlane);
                const float x = std::fabs(t.a.X);
                if (std::fabs(t.a.Y) < 0.1f && x > kDoublesHalf && x < kDoublesHalf + 1.0f)
                    ++postFaces;
                if (std::fabs(t.a.Y) > 18.0f || x > 9.0f)
                    ++fenceFaces;
            }
        }
        EXPECT_GT(postFaces, 0) << "the posts stop the ball";
        EXPECT_GT(fenceFaces, 0) << "the fences stop the ball";
    }
}

// Two faces drawn in one plane where they overlap fight over their pixels
// in the 16-bit depth buffer: single pixels of the one flicker through the
// other as the camera moves (the stands' back wall and its outer face did).
TEST_F(CourtContent, NoTwoFacesOfACourtOverlapInOnePlane)
{
    for (int court = 0; court < 7; ++court)
    {
        SCOPED_TRACE("court " + std::to_string(court));
        std::vector<Triangle> triangles;
        for (const int asset : {kCourts[court].inner, kCourts[court].outer})
        {
            if (asset < 0)
                continue;
            collada::CRootSceneNode* scene = build(DATA_H_FILE_LIST[asset]);
            ASSERT_NE(scene, nullptr);
            for (scene::ISceneNode* node : nodesOfType(kMesh, scene))
            {
                const std::vector<Triangle> own = trianglesOf(node);
                triangles.insert(triangles.end(), own.begin(), own.end());
            }
        }
        ASSERT_FALSE(triangles.empty());
        EXPECT_EQ(overlapInOnePlane(triangles), "");
    }
}

TEST_F(CourtContent, StrokeAreasAreFlatRectanglesOnTheFarHalf)
{
    collada::CRootSceneNode* areas = build("area.bdae");
    ASSERT_NE(areas, nullptr);
    const std::vector<scene::ISceneNode*> meshes = nodesOfType(kMesh, areas);
    ASSERT_GE(meshes.size(), 4u);
    for (scene::ISceneNode* area : meshes)
    {
        const std::vector<Triangle> triangles = trianglesOf(area);
        ASSERT_EQ(triangles.size(), 2u) << "one rectangle";
        for (const Triangle& t : triangles)
            for (const core::vector3df& v : {t.a, t.b, t.c})
            {
                EXPECT_GT(v.Y, 0.0f) << "on the far half";
                EXPECT_LE(v.Y, kBaseline);
                EXPECT_LE(std::fabs(v.X), kSinglesHalf);
                EXPECT_NEAR(v.Z, triangles[0].a.Z, 1e-4f) << "flat";
            }
        // The tutorial measures ground points against the mesh's own box
        // after taking off the node's absolute position.
        const core::aabbox3df box = area->getBoundingBox();
        EXPECT_LE(box.MinEdge.Z, 0.0f);
        EXPECT_GE(box.MaxEdge.Z, 0.0f);
        const core::vector3df centre = (triangles[0].a + triangles[0].c) / 2;
        core::vector3df local = centre - area->getAbsolutePosition();
        local.Z = 0;
        EXPECT_TRUE(box.isPointInside(local));
        // The blinking writes the alpha of buffer 0's vertex colours.
        auto* mesh = dynamic_cast<scene::IMeshSceneNode*>(area)->getMesh();
        const auto* arrays = static_cast<const video::S3DVertexComponentArrays*>(
            mesh->getMeshBuffer(0)->getVertices());
        EXPECT_NE(arrays->Color.Data, nullptr);
    }
}

TEST_F(CourtContent, MatchTexturesHaveAlphaAndPowerOfTwoSides)
{
    const char* names[] = {"Flash.tga",      "BallShadow.png",   "BallMark.png", "DropCross.png",
                           "move_point.tga", "move_point_2.tga", "tut_move.tga", "Shadow.png"};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        video::IImage* image = Device->getVideoDriver()->createImageFromFile(name);
        ASSERT_NE(image, nullptr);
        const core::dimension2d<s32> size = image->getDimension();
        EXPECT_EQ(size.Width & (size.Width - 1), 0);
        EXPECT_EQ(size.Height & (size.Height - 1), 0);
        bool clear = false, solid = false;
        for (s32 y = 0; y < size.Height; ++y)
            for (s32 x = 0; x < size.Width; ++x)
            {
                const u32 alpha = image->getPixel(x, y).getAlpha();
                clear |= alpha == 0;
                solid |= alpha > 100;
            }
        EXPECT_TRUE(clear && solid) << "a picture on a see-through ground";
        image->drop();
    }
    // The flip-book marker shows four quarters in turn: each holds a picture.
    video::IImage* sheet = Device->getVideoDriver()->createImageFromFile("move_point_2.tga");
    ASSERT_NE(sheet, nullptr);
    const s32 half = sheet->getDimension().Width / 2;
    for (s32 quarter = 0; quarter < 4; ++quarter)
    {
        u32 opaque = 0;
        for (s32 y = 0; y < half; ++y)
            for (s32 x = 0; x < half; ++x)
                opaque +=
                    sheet->getPixel((quarter % 2) * half + x, (quarter / 2) * half + y).getAlpha() >
                    100;
        EXPECT_GT(opaque, 20u) << "quarter " << quarter;
    }
    sheet->drop();
}

// ---- pictures ----

// The courts drawn on the headless context through the OpenGL ES driver,
// seen from the match camera.
class CourtPixels : public testing::Test
{
protected:
    void SetUp() override
    {
        Context = platform::HeadlessContext::open();
        if (!Context)
            GTEST_SKIP() << "no EGL context";
        ASSERT_TRUE(Screen.create());
        SIrrlichtCreationParameters parameters;
        parameters.DriverType = video::EDT_OGLES1;
        parameters.WindowWidth = 320;
        parameters.WindowHeight = 480;
        Device = createDeviceEx(parameters);
        ASSERT_NE(Device, nullptr);
        for (const char* archive : kArchives)
            ASSERT_TRUE(Device->getFileSystem()->addZipFileArchive(
                (testsupport::binDir() / archive).c_str(), true, true));
    }
    void TearDown() override
    {
        if (Device)
            Device->drop();
        if (Context)
            Screen.destroy();
    }

    // Loads the court's scenes as the match does (lighting off, the net's
    // alpha reference) and draws one frame from the eye toward the target.
    void draw(int court, const core::vector3df& eye, const core::vector3df& target, f32 fov)
    {
        scene::ISceneManager* manager = Device->getSceneManager();
        for (int file : {kCourts[court].inner, kCourts[court].outer})
        {
            if (file < 0)
                continue;
            collada::CRootSceneNode* root =
                collada::CColladaDatabase::constructScene(DATA_H_FILE_LIST[file], false);
            ASSERT_NE(root, nullptr);
            manager->getRootSceneNode()->addChild(root);
            root->drop();
        }
        core::array<scene::ISceneNode*> meshes;
        manager->getSceneNodesFromType(kMesh, meshes);
        for (scene::ISceneNode* mesh : meshes)
        {
            mesh->setMaterialFlag(video::EMF_LIGHTING, false);
            for (u32 i = 0; i < mesh->getMaterialCount(); ++i)
                if (mesh->getMaterial(i).Type == video::EMT_TRANSPARENT_ALPHA_CHANNEL)
                    mesh->getMaterial(i).Param1 = 0.1f;
        }
        frame(eye, target, fov, "court" + std::to_string(court));
    }

    // Draws the loaded scenes again from another eye; with
    // TENNIS_COURT_PICTURES set, the picture is kept there as NAME.png.
    void frame(const core::vector3df& eye, const core::vector3df& target, f32 fov,
               const std::string& name)
    {
        scene::ISceneManager* manager = Device->getSceneManager();
        if (Camera)
            Camera->remove();
        // The landscape picture lies on its side in the portrait framebuffer.
        Camera = manager->addCameraSceneNode(nullptr, eye, target);
        const core::vector3df forward = (target - eye).normalize();
        Camera->setUpVector(core::vector3df(0, 0, 1).crossProduct(forward).normalize());
        Camera->setAspectRatio(320.0f / 480.0f);
        Camera->setFOV(2 * std::atan(std::tan(fov / 2) * 480.0f / 320.0f));
        video::IVideoDriver* driver = Device->getVideoDriver();
        Screen.bind();
        driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        manager->drawAll();
        driver->endScene();
        if (const char* folder = std::getenv("TENNIS_COURT_PICTURES"))
            platform::writeScreenshot(std::string(folder) + "/" + name + ".png", Screen,
                                      platform::ScreenRotation::Rotation90);
    }

    // The framebuffer pixel a ground point projects to.
    std::array<s32, 2> project(const core::vector3df& p) const
    {
        core::matrix4 m = Camera->getProjectionMatrix();
        m *= Camera->getViewMatrix();
        f32 h[4];
        m.transformVect(h, p);
        return {static_cast<s32>(std::floor((h[0] / h[3] * 0.5f + 0.5f) * 320)),
                static_cast<s32>(std::floor((h[1] / h[3] * 0.5f + 0.5f) * 480))};
    }

    static std::array<int, 3> pixel(s32 x, s32 y)
    {
        GLubyte rgba[4] = {0, 0, 0, 0};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

    // The lightest of the pixels around a point's projection, by its
    // weakest channel.
    int lightestAt(const core::vector3df& p) const
    {
        const std::array<s32, 2> at = project(p);
        int lightest = 0;
        for (s32 dx = -1; dx <= 1; ++dx)
            for (s32 dy = -1; dy <= 1; ++dy)
            {
                const std::array<int, 3> c = pixel(at[0] + dx, at[1] + dy);
                lightest = std::max(lightest, std::min({c[0], c[1], c[2]}));
            }
        return lightest;
    }

    // Whether the point's projection shows paint, lighter than the surface
    // 60 cm away on every side. A line seen from behind the baseline covers
    // a pixel's height or less, so the lightest pixel of a few is taken.
    bool paintAt(const core::vector3df& p) const
    {
        int surface = 0;
        for (f32 dx : {-0.6f, 0.6f})
            for (f32 dy : {-0.6f, 0.6f})
                surface = std::max(surface, lightestAt(p + core::vector3df(dx, dy, 0)));
        return lightestAt(p) > surface + 25;
    }

    std::unique_ptr<platform::HeadlessContext> Context;
    platform::ScreenFramebuffer Screen;
    IrrlichtDevice* Device = nullptr;
    scene::ICameraSceneNode* Camera = nullptr;
};

const core::vector3df kMatchEye(0.02f, -27.54f, 8.98f), kMatchTarget(0.02f, -3.5f, 0.0f);
constexpr f32 kMatchFov = 0.42f;

TEST_F(CourtPixels, TheMatchCameraSeesTheLinesOfTheGrassCourt)
{
    draw(0, kMatchEye, kMatchTarget, kMatchFov);
    const f32 w = kLine;
    const core::vector3df lines[] = {
        {-3.0f, -kBaseline + w / 2, 0},    {3.0f, -kBaseline + w / 2, 0},
        {-2.0f, kBaseline - w / 2, 0},     {-2.0f, -kServiceLine + w / 2, 0},
        {2.0f, -kServiceLine + w / 2, 0},  {0.0f, -3.0f, 0},
        {0.0f, -kBaseline + w + 0.05f, 0}, {kSinglesHalf - w / 2, -9.0f, 0},
        {-kDoublesHalf + w / 2, -4.0f, 0}};
    for (const core::vector3df& p : lines)
        EXPECT_TRUE(paintAt(p)) << "line at " << p.X << ", " << p.Y;
    const core::vector3df grass[] = {{-2.0f, -9.0f, 0}, {2.0f, -3.0f, 0},  {-2.0f, 3.0f, 0},
                                     {2.0f, 9.0f, 0},   {3.0f, -13.0f, 0}, {4.8f, -5.0f, 0}};
    for (const core::vector3df& p : grass)
    {
        const std::array<s32, 2> at = project(p);
        const std::array<int, 3> c = pixel(at[0], at[1]);
        EXPECT_FALSE(paintAt(p)) << "grass at " << p.X << ", " << p.Y;
        EXPECT_GT(c[1], c[0] + 20) << "grass at " << p.X << ", " << p.Y;
        EXPECT_GT(c[1], c[2] + 20) << "grass at " << p.X << ", " << p.Y;
    }
}

// Every court from the match camera shows its own surface at the picture's
// centre, beside the centre service line, and over the net on the far half:
// its colour told by its strongest and weakest channels.
class EveryCourt : public CourtPixels, public testing::WithParamInterface<int>
{
};

TEST_P(EveryCourt, ShowsItsSurfaceAtThePicturesCentre)
{
    struct Look
    {
        int strongest, weakest; // red 0, green 1, blue 2
    };
    // Grass, violet hard, grass, clay, clay, blue hard, green hard.
    constexpr Look looks[7] = {{1, 2}, {2, 1}, {1, 2}, {0, 2}, {0, 2}, {2, 0}, {1, 0}};
    const int court = GetParam();
    const Look look = looks[court];
    draw(court, kMatchEye, kMatchTarget, kMatchFov);
    for (const core::vector3df& p :
         {core::vector3df(-1.0f, -3.5f, 0), core::vector3df(1.0f, -3.5f, 0),
          core::vector3df(2.5f, 4.5f, 0)})
    {
        const std::array<s32, 2> at = project(p);
        const std::array<int, 3> c = pixel(at[0], at[1]);
        const std::string seen = std::to_string(c[0]) + " " + std::to_string(c[1]) + " " +
                                 std::to_string(c[2]) + " at " + std::to_string(p.X) + ", " +
                                 std::to_string(p.Y);
        for (int k = 0; k < 3; ++k)
            if (k != look.strongest)
            {
                EXPECT_GT(c[look.strongest], c[k] + 8) << seen;
            }
        EXPECT_GT(c[look.strongest], c[look.weakest] + 30) << seen;
    }
    // Views from a corner and from the net toward a stand, to look at.
    if (std::getenv("TENNIS_COURT_PICTURES"))
    {
        frame({-13.0f, -21.0f, 6.5f}, {0, 0, 0.5f}, 0.75f,
              "court" + std::to_string(court) + "_corner");
        frame({0.0f, 4.0f, 1.7f}, {0, 30.0f, 4.0f}, 0.9f,
              "court" + std::to_string(court) + "_stands");
    }
}

// Loaded as the game loads them, with mip-map creation off, the court's large
// textures (surface, crowd, boards: 256 pixels on a side or more) carry their
// own levels, or seen from afar they break into shimmering noise.
TEST_P(EveryCourt, LargeTexturesCarryTheirMipLevels)
{
    const int court = GetParam();
    Device->getVideoDriver()->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
    draw(court, kMatchEye, kMatchTarget, kMatchFov);
    core::array<scene::ISceneNode*> meshes;
    Device->getSceneManager()->getSceneNodesFromType(kMesh, meshes);
    int large = 0;
    for (scene::ISceneNode* mesh : meshes)
        for (u32 i = 0; i < mesh->getMaterialCount(); ++i)
        {
            video::ITexture* texture = mesh->getMaterial(i).getTexture(0);
            if (texture == nullptr)
                continue;
            const core::dimension2d<s32> size = texture->getOriginalSize();
            if (std::max(size.Width, size.Height) < 256)
                continue;
            ++large;
            EXPECT_TRUE(texture->hasMipMaps())
                << "court " << court << ": " << texture->getName().c_str() << ", " << size.Width
                << " x " << size.Height;
        }
    EXPECT_GE(large, 2) << "court " << court << ": the surface and the crowd at least";
}

INSTANTIATE_TEST_SUITE_P(Courts, EveryCourt, testing::Range(0, 7),
                         [](const testing::TestParamInfo<int>& info)
                         { return "court" + std::to_string(info.param); });

} // namespace
