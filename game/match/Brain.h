// The computer opponent: one input for each computer-played slot, stepped
// once per fixed rule step.
#pragma once

class BrainInput;
class Player;

class Brain
{
public:
    static Brain& getInstance();

    Brain() = default;
    ~Brain();
    Brain(const Brain&) = delete;
    Brain& operator=(const Brain&) = delete;

    // A new input for the slot (level 1 for slot 2, else the quick match's
    // difficulty), the level stored in the player; replaces the slot's old one.
    void initializePlayerWith(int slot, Player* player);
    BrainInput* getInputForPlayer(int slot) const;
    // Every present input; in the tutorial slots 0 and 1 only.
    void update(float dt);
    // Deletes every input.
    void clear();

private:
    BrainInput* inputs[4] = {};
};
