/*
 * Keeps one borrowed pointer to the 2D list, null until it is installed.
 */
#include "GameLink.h"

static std::vector<Renderable*>* s_frameRenderables = nullptr;

void setFrameRenderables(std::vector<Renderable*>* renderables)
{
    s_frameRenderables = renderables;
}

std::vector<Renderable*>* frameRenderables()
{
    return s_frameRenderables;
}
