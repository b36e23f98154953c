// A driver that records the drawing calls of lights, spheres and billboards,
// and a scene manager made around it.
#pragma once

#include "../../../../engine/src/scene/CSceneManager.h"
#include "SceneRecorders.h"

#include <string>
#include <vector>

namespace scenetest
{

// Each override adds a word to the inherited Calls and puts its arguments in a list of its own,
// without calling the base. Calls therefore gives the order across the kinds of drawing and the
// lists give the values. Nothing here empties them, so counts run on from one frame to the next.
class DrawingDriver : public RecordingDriver
{
public:
    void setMaterial(const video::SMaterial& material) override
    {
        Calls.push_back("material");
        Materials.push_back(material);
    }
    void draw3DBox(const core::aabbox3df& box, video::SColor color) override
    {
        Calls.push_back("box");
        Boxes.push_back(box);
        // Boxes and lines share this list: after one box and one line, the line's color is at
        // index 1.
        Colors.push_back(color);
    }
    void draw3DLine(const core::vector3df& start, const core::vector3df& end,
                    video::SColor color) override
    {
        Calls.push_back("line");
        // Two entries a line, so line n starts at index 2n and ends at 2n + 1.
        LineEnds.push_back(start);
        LineEnds.push_back(end);
        Colors.push_back(color);
    }
    void addDynamicLight(const video::SLight& light) override
    {
        Calls.push_back("light");
        Lights.push_back(light);
    }
    void drawMeshBuffer(const scene::IMeshBuffer* buffer) override
    {
        Calls.push_back("meshBuffer");
        // The bare pointer is kept without a grab, so the buffer must live as long as a test reads
        // through it.
        MeshBuffers.push_back(buffer);
    }
    using RecordingDriver::drawIndexedTriangleList;
    void drawIndexedTriangleList(const video::S3DVertex* vertices, u32 vertexCount,
                                 const u16* indices, u32 triangleCount) override
    {
        Calls.push_back("triangles");
        // Replaces the previous list, unlike the other records; two triangles leave six indices.
        // Copying lets the caller's arrays go after the call.
        QuadVertices.assign(vertices, vertices + vertexCount);
        QuadIndices.assign(indices, indices + triangleCount * 3);
    }

    std::vector<video::SMaterial> Materials;
    std::vector<core::aabbox3df> Boxes;
    std::vector<core::vector3df> LineEnds;
    std::vector<video::SColor> Colors;
    std::vector<video::SLight> Lights;
    std::vector<const scene::IMeshBuffer*> MeshBuffers;
    std::vector<video::S3DVertex> QuadVertices;
    std::vector<u16> QuadIndices;
};

// A scene manager on a drawing driver, without file system, cursor or GUI.
class DrawingScene
{
public:
    DrawingScene()
        : Driver(new DrawingDriver()),
          Manager(new scene::CSceneManager(Driver, nullptr, nullptr, nullptr, nullptr))
    {
    }
    ~DrawingScene()
    {
        // The manager goes first, so this object's reference still holds the driver while the
        // manager is torn down.
        Manager->drop();
        Driver->drop();
    }
    DrawingScene(const DrawingScene&) = delete;
    DrawingScene& operator=(const DrawingScene&) = delete;

    // Must stay declared before Manager: members are initialised in declaration order, and the
    // manager's constructor is given this pointer.
    DrawingDriver* Driver;
    scene::CSceneManager* Manager;
};

} // namespace scenetest
