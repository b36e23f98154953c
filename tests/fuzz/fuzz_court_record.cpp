// links: game_match game_rules game_shell engine platform
// A court record of arbitrary bytes through the ball areas, the reach-out
// rectangle and the player ground, and arbitrary strokes through the launch.
#include "base/JsonRecords.h"
#include "match/BallArea.h"
#include "match/Environment.h"
#include "match/PlayerGround.h"
#include "rules/StrikeRule.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    json::FIELD field{};
    std::memcpy(&field, data, size < sizeof(field) ? size : sizeof(field));
    Environment::createBallAreasFrom(&field);
    BallArea::getInstance().defineReachoutRectFrom(field);
    PlayerGround ground;
    ground.initializeWithField(field);
    ground.addConstraintLine(geom::AALine({field.singlesWidth, 0}, {0, field.courtLength}));

    float values[7] = {};
    if (size > sizeof(field))
        std::memcpy(values, data + sizeof(field),
                    size - sizeof(field) < sizeof(values) ? size - sizeof(field) : sizeof(values));
    const irr::core::vector3df from(values[0], values[1], values[2]);
    const irr::core::vector3df to(values[3], values[4], values[5]);
    bool confined = false;
    ground.confine({from.X, from.Y}, {to.X, to.Y}, true, &confined);
    BallArea::getInstance().fliesOut(from);
    Environment::getOpponentFieldCenter(1);
    irr::core::vector3df velocity;
    StrikeRule::getInstance().getStrokeParam(from, to, 0, values[6], velocity);
    return 0;
}
