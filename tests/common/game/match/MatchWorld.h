// Shared set-up of the match simulation tests: court records made with the
// project's record writer, and a match world with a rule, players and a ball.
#pragma once

#include "match/Ball.h"
#include "match/Player.h"

#include "base/JsonRecords.h"

#include "vector3d.h"

#include <string>
#include <vector>

class Physics;

namespace irr::scene
{
class ISceneManager;
} // namespace irr::scene

namespace matchtest
{

// A court record's bytes from its six dimensions, through the record writer.
std::vector<unsigned char> fieldBytes(float groundWidth, float serviceLine, float singlesWidth,
                                      float courtLength, float doublesWidth, float groundLength);
json::FIELD fieldRecord(float groundWidth, float serviceLine, float singlesWidth, float courtLength,
                        float doublesWidth, float groundLength);
// The dimensions the bundle's "Field.json" holds.
json::FIELD bundleField();

// Collects the sounds the ball plays while alive.
class SoundLog
{
public:
    SoundLog();
    ~SoundLog();
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;
    std::vector<int> take();

private:
    static void record(int id);
    static std::vector<int>* current;
    std::vector<int> ids;
};

// A singles match world: a working rule with player 0 serving, players in
// slots 0 (local, near half) and 1 (computer, far half), a ball, the ball
// areas of the bundle's court and the reach-out rectangle. Torn down whole.
class MatchWorld
{
public:
    MatchWorld();
    ~MatchWorld();
    MatchWorld(const MatchWorld&) = delete;
    MatchWorld& operator=(const MatchWorld&) = delete;

    Ball* ball = nullptr;
    Player* players[2] = {nullptr, nullptr};
};

// A scene whose collision meshes are boxes, joined in a physics' meta selector.
class CollisionScene
{
public:
    CollisionScene();
    ~CollisionScene();
    CollisionScene(const CollisionScene&) = delete;
    CollisionScene& operator=(const CollisionScene&) = delete;

    irr::scene::ISceneManager* manager() const { return scene; }
    // An axis-aligned box of 12 triangles from low to high, added to the
    // physics' collision selector (the physics must be initialised with this scene).
    void addBox(Physics& physics, const irr::core::vector3df& low,
                const irr::core::vector3df& high);
    // Boxes enough for about `triangles` triangles, spread over both
    // sidelines and the back fences.
    void addFences(Physics& physics, int triangles);

private:
    irr::scene::ISceneManager* scene = nullptr;
};

} // namespace matchtest
