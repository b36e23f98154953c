// What the shell's parts need of the game object, which installs it.
#pragma once

#include <vector>

class Renderable;

// This frame's 2D list, emptied at the start of every update; not owned.
void setFrameRenderables(std::vector<Renderable*>* renderables);
std::vector<Renderable*>* frameRenderables();
