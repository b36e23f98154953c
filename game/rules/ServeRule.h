// The serve in progress: the power meter the server stops, where he stood,
// where the serve goes, and the invisible lines that keep the server on his
// side of the centre mark, inside the sidelines and near his baseline until
// the serve is struck.
#pragma once

#include "MatchRuleListener.h"

#include "base/AALine.h"

#include "vector3d.h"

class Player;
class ServeRule;

namespace json
{
struct FIELD;
} // namespace json

// Resets the meter when a game starts.
class ServeRuleMRHook : public matchmodel::MatchRuleListener
{
public:
    explicit ServeRuleMRHook(ServeRule* rule) : serveRule(rule) {}
    void gameStarted(matchmodel::MatchRule& rule, bool tieBreak) override;

private:
    ServeRule* serveRule;
};

// One per process. Positions are court metres (z up, the net at y = 0);
// power runs 0 to 1.
class ServeRule
{
public:
    static constexpr int kConstraintLines = 8;

    static ServeRule& getInstance();

    // Reads "Field.json" for the court's widths and length.
    ServeRule();
    // A court given directly (tests, tools).
    explicit ServeRule(const json::FIELD& field);
    ServeRule(const ServeRule&) = delete;
    ServeRule& operator=(const ServeRule&) = delete;

    // Takes the server's position and aim; a computer server's power and aim
    // are the ones set by setAIServePower and setAIServePos, fixed at once.
    void startToServeBy(const Player& server);
    // The meter at t of a period: up from 0 to 1 in the first half, down to 0
    // in the second; p of period 2 is power p. Ignored once fixed.
    void setPowerPrecent(float t, float period);
    void fixPowerPrecent() { frozen = true; }
    void setAIServePower(float p) { aiPower = p; }
    void setAIServePos(const irr::core::vector3df& aim) { aiAim = aim; }

    // The serve of the current point's server: the launch velocity and point.
    // serverType is a Player type; a weak serve spreads wider (rand()).
    void getStrokeParam(irr::core::vector3df& velocity, irr::core::vector3df& launchPoint,
                        int serverType);
    // The same for a server of the given net pass height (the player's part
    // of the calculation); the aim is spread and moved as for a real serve.
    void computeServe(float height, irr::core::vector3df& velocity,
                      irr::core::vector3df& launchPoint, int serverType);

    // Puts the serve's lines into the physics' player ground, or takes all out.
    void applyConstraintLines();
    void removeConstraintLines();
    // The lines that apply to the current match, in the order they go in.
    int getAppliedLineIndices(int (&indices)[6]) const;

    // Registers the hook that resets the meter at each game; the hook queue
    // owns it.
    void initMRHook();

    float getPower() const { return power; }
    bool isFrozen() const { return frozen; }
    bool isServing() const { return serving; }
    void setServing(bool on) { serving = on; }
    // After a game: power 0, moving, not serving.
    void resetMeter();
    const irr::core::vector3df& getServerPosition() const { return serverPosition; }
    const irr::core::vector3df& getServeAim() const { return serveAim; }
    void setServeAim(const irr::core::vector3df& aim) { serveAim = aim; }
    float getAIServePower() const { return aiPower; }
    const irr::core::vector3df& getAIServePos() const { return aiAim; }
    const geom::AALine& getConstraintLine(int i) const { return constraintLines[i]; }

private:
    void buildLines(const json::FIELD& field);

    float power = 0.0f;
    bool frozen = false;
    bool serving = false;
    irr::core::vector3df serverPosition;
    irr::core::vector3df serveAim;
    geom::AALine constraintLines[kConstraintLines];
    float aiPower = 0.0f;
    irr::core::vector3df aiAim;
    // The hook queue holds the hook's reference; kept here only to reach it.
    ServeRuleMRHook* mrHook = nullptr;
};
