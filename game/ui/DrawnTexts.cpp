#include "DrawnTexts.h"

#include <utility>

namespace drawntexts
{

static bool kept = false;
static std::vector<DrawnText> texts;

void keep()
{
    kept = true;
}

bool keeping()
{
    return kept;
}

void beginFrame()
{
    texts.clear();
}

void add(DrawnText text)
{
    if (kept)
        texts.push_back(std::move(text));
}

const std::vector<DrawnText>& lastFrame()
{
    return texts;
}

} // namespace drawntexts
