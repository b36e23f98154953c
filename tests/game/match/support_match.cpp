/*
 * Provides the shared set-up for the match tests: court records, a log of the sounds a ball asks
 * for, and a world with two players and a ball. A court record is encoded to bytes by the record
 * writer, copied into the game's struct and then used to lay out the world's ball areas. The log
 * and the world both work through global state and undo it in their destructors, so a test should
 * hold one of each at a time.
 */
#include "support_match.h"

#include "match/BallArea.h"
#include "match/Environment.h"
#include "match/Physics.h"
#include "rules/mrutil.h"

#include "RecordWriter.h"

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
    // An unknown format throws as well, with an empty error text after the prefix.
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
    // Relies on the encoded record having the struct's layout and at least its size.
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
    // The sink is a static function without an object, so it finds the log through this pointer. A
    // second log would take over the sounds, and its destruction would silence both.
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
    // The swap empties the log, so each call returns just the ids since the last one.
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
    players[0] = new Player(0, {1.25f, -12.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, Player::PT_LOCAL);
    players[1] = new Player(1, {-1.8f, 12.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, Player::PT_COMPUTER);
    players[1]->setSide(1);
    for (int slot = 0; slot < 2; ++slot)
    {
        Environment::setPlayer(slot, players[slot], nullptr);
        // The players stay in use through players[] after this drop, kept alive by the
        // environment's reference until destroy(). The ball is handled the same way.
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
    // These values outlive the world, so they are put back for the next test in the process.
    Environment::MatchState = 0;
    Environment::GameMode = 0;
    Physics::getInstance().checkNet(true);
    Physics::getInstance().setTimeScale(1.0f);
    BallArea::getInstance().clearLandingAreas();
}

} // namespace matchtest
