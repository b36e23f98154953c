// How the set-up screens' picture wheels answer a finger on the screen: a
// short tap on either half eases the wheel one item that way, a longer press
// turns it steadily until the finger lifts and then snaps it onto the
// nearest item.
#pragma once

struct Event;
namespace ui
{
class WheelChoice;
} // namespace ui

struct WheelSpin
{
    // Degrees turned per tick of 1/30 s while the screen is held.
    float speed;
    // A press released before the wheel would have turned this far is a tap.
    float tapDegrees;
    // The ease ends, snapped onto its target, this close to it.
    float snapDegrees;
    int items;

    bool pressed = false;
    bool pressRight = false;
    // The item the wheel eases to, -1 for none.
    int target = -1;

    // The screen's touch events (down, move, the two releases). A tap reads
    // the item in front into current and aims at its neighbour.
    void touch(const Event& event, ui::WheelChoice& wheel, int& current);
    // One frame of ticks: the ease toward the target, else the turn while
    // held; the wheel is set without snapping until the ease ends.
    void update(ui::WheelChoice& wheel, float ticks);
};
