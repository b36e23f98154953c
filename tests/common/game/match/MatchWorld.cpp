/*
 * Sets up the court, match world and collision geometry that simulation tests run on. Six court
 * dimensions go through the record writer into bytes and from there into the game's own struct,
 * which then feeds the ball areas and the reach-out rectangle. The sound log and the world both
 * work through process-wide state, so a test keeps one of each alive at a time and lets the
 * destructors put that state back.
 */
#include "MatchWorld.h"

#include "match/BallArea.h"
#include "match/Environment.h"
#include "match/Physics.h"
#include "rules/mrutil.h"

#include "../../../../engine/src/scene/CSceneManager.h"
#include "CMeshBuffer.h"
#include "IMetaTriangleSelector.h"
#include "ISceneNode.h"
#include "ITriangleSelector.h"
#include "RecordWriter.h"
#include "SMesh.h"

#include <cstring>
#include <stdexcept>

namespace matchtest
{

std::vector<unsigned char> fieldBytes(float groundWidth, float serviceLine, float singlesWidth,
                                      float courtLength, float doublesWidth, float groundLength)
{
    const writers::RecordFormat* format = writers::findRecordFormat("FIELD");
    const writers::RecordValues values = {
        {"groundWidth", {groundWidth}},   {"serviceLineDistance", {serviceLine}},
        {"singlesWidth", {singlesWidth}}, {"courtLength", {courtLength}},
        {"doublesWidth", {doublesWidth}}, {"groundLength", {groundLength}}};
    std::vector<unsigned char> bytes;
    std::string error;
    // The null test comes first, so the encoder is never handed a missing format; in that case the
    // message ends after its prefix.
    if (format == nullptr || !writers::encodeRecord(*format, {values}, bytes, error))
        throw std::runtime_error("court record: " + error);
    return bytes;
}

json::FIELD fieldRecord(float groundWidth, float serviceLine, float singlesWidth, float courtLength,
                        float doublesWidth, float groundLength)
{
    const std::vector<unsigned char> bytes =
        fieldBytes(groundWidth, serviceLine, singlesWidth, courtLength, doublesWidth, groundLength);
    json::FIELD field{};
    // The copy needs an encoded record of at least sizeof(field) bytes, laid out as the struct is
    // in memory.
    std::memcpy(&field, bytes.data(), sizeof(field));
    return field;
}

json::FIELD bundleField()
{
    return fieldRecord(18.29f, 6.40f, 8.23f, 23.77f, 10.97f, 36.57f);
}

std::vector<int>* SoundLog::current = nullptr;

SoundLog::SoundLog()
{
    // The sink is a static function without an object, so this pointer tells it which log to fill.
    // The destructor clears both for whichever log dies.
    current = &ids;
    Ball::soundSink = &SoundLog::record;
}

SoundLog::~SoundLog()
{
    Ball::soundSink = nullptr;
    current = nullptr;
}

std::vector<int> SoundLog::take()
{
    std::vector<int> out;
    // The swap empties the log, so the next call answers only sounds played since this one.
    out.swap(ids);
    return out;
}

void SoundLog::record(int id)
{
    if (current != nullptr)
        current->push_back(id);
}

MatchWorld::MatchWorld()
{
    matchmodel::mrutil::createNewMR();
    const json::FIELD field = bundleField();
    Environment::createBallAreasFrom(&field);
    BallArea::getInstance().defineReachoutRectFrom(field);
    // Half of the 23.77 court length is 11.885, so y of -12 and 12 puts the two just behind
    // opposite baselines, with opposite direction vectors.
    players[0] = new Player(0, {1.25f, -12.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, Player::PT_LOCAL);
    players[1] = new Player(1, {-1.8f, 12.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, Player::PT_COMPUTER);
    players[1]->setSide(1);
    for (int slot = 0; slot < 2; ++slot)
    {
        Environment::setPlayer(slot, players[slot], nullptr);
        // Gives up the reference from new; the Environment then keeps the player alive, and the
        // raw pointer in players is good until Environment::destroy.
        players[slot]->drop();
    }
    ball = new Ball();
    Environment::setBall(ball);
    ball->drop();
    Physics::getInstance().addActor(ball);
}

MatchWorld::~MatchWorld()
{
    Environment::destroy();
    matchmodel::mrutil::deleteMR();
    // These values outlive the world, so they are set back by hand for the next test.
    Environment::MatchState = 0;
    Environment::GameMode = 0;
    Physics::getInstance().checkNet(true);
    Physics::getInstance().setTimeScale(1.0f);
    BallArea::getInstance().clearLandingAreas();
}

CollisionScene::CollisionScene()
    : scene(irr::scene::createSceneManager(nullptr, nullptr, nullptr, nullptr))
{
}

CollisionScene::~CollisionScene()
{
    scene->drop();
}

void CollisionScene::addBox(Physics& physics, const irr::core::vector3df& low,
                            const irr::core::vector3df& high)
{
    using irr::core::vector3df;
    // The mesh lives on the stack and ends with this call, which works because the selector copies
    // the triangles when it is made.
    irr::scene::SMesh mesh;
    auto* buffer = new irr::scene::SMeshBuffer();
    for (int corner = 0; corner < 8; ++corner)
    {
        // Bits 0, 1 and 2 of the number pick high x, y and z: corner 5 is high x, low y, high z.
        const vector3df p((corner & 1) != 0 ? high.X : low.X, (corner & 2) != 0 ? high.Y : low.Y,
                          (corner & 4) != 0 ? high.Z : low.Z);
        buffer->Vertices.push_back(irr::video::S3DVertex(p, {}, 0, {}));
    }
    // Two triangles per face, corners numbered by their x, y and z bits,
    // wound so that the selector's triangles face out of the box.
    static constexpr irr::u16 faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                             {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    // Each face splits along its first and third corner: {0, 2, 6, 4} gives triangles 0 6 2 and 0
    // 4 6.
    for (const auto& face : faces)
        for (const irr::u16 index : {face[0], face[2], face[1], face[0], face[3], face[2]})
            buffer->Indices.push_back(index);
    mesh.addMeshBuffer(buffer);
    // The mesh holds its own reference to the buffer, so the one from new is released.
    buffer->drop();
    irr::scene::ISceneNode* node = scene->addEmptySceneNode();
    node->updateAbsolutePosition();
    irr::scene::ITriangleSelector* selector = scene->createTriangleSelector(&mesh, node);
    physics.getMetaSelector()->addTriangleSelector(selector);
    selector->drop();
}

void CollisionScene::addFences(Physics& physics, int triangles)
{
    // Thin posts along the sidelines and behind the baselines, 12 triangles each.
    const int boxes = triangles / 12;
    for (int i = 0; i < boxes; ++i)
    {
        // With 96 triangles there are 8 boxes, 4 to a side, at along -18, -9, 0 and 9. Box 1 is
        // odd and lands behind a baseline at x -4.5, y -18; box 5 mirrors it at y 18. The spacing
        // needs at least two boxes.
        const float along =
            -18.0f + 36.0f * static_cast<float>(i % (boxes / 2)) / static_cast<float>(boxes / 2);
        const float side = i < boxes / 2 ? -9.0f : 9.0f;
        if (i % 2 == 0)
            addBox(physics, {side, along, 0.0f}, {side + 0.1f, along + 0.05f, 2.0f});
        else
            addBox(physics, {along / 2.0f, side * 2.0f, 0.0f},
                   {along / 2.0f + 0.05f, side * 2.0f + 0.1f, 2.0f});
    }
}

} // namespace matchtest
