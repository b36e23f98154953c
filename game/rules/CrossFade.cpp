#include "CrossFade.h"

#include "match/GLStateCache.h"
#include "shell/Game.h"

#include "ISceneManager.h"

using namespace irr;

CrossFade* CrossFade::getInst()
{
    if (instance == nullptr)
        instance = new CrossFade();
    return instance;
}

CrossFade* CrossFade::createNewCrossFadeInst()
{
    deleteCrossFadeInst();
    instance = new CrossFade();
    return instance;
}

void CrossFade::deleteCrossFadeInst()
{
    if (instance == nullptr)
        return;
    delete instance;
    instance = nullptr;
}

CrossFade::CrossFade() : PostProc("CrossFade", 512, 512) {}

CrossFade::~CrossFade()
{
    // A deleted fade left as the current effect would be drawn next frame.
    if (Game::getInstance().getPostProc() == this)
        Game::getInstance().setPostProc(nullptr);
    if (instance == this)
        instance = nullptr;
}

void CrossFade::startAsync()
{
    async = true;
    running = true;
    elapsed = 0.0f;
    progress = 0.0f;
    lockBuffer();
}

void CrossFade::lockBuffer()
{
    Game::getInstance().captureToPP(this);
    Game::getInstance().setPostProc(this);
}

void CrossFade::unlockBuffer()
{
    Game::getInstance().setPostProc(nullptr);
}

void CrossFade::processAsync(f32 ms)
{
    if (!async || !running)
        return;
    elapsed += ms;
    progress = elapsed / fadeTimeMs;
    if (progress >= 1.0f)
    {
        completed();
        async = false;
        running = false;
    }
}

void CrossFade::process(f32 ms)
{
    if (async)
        return;
    elapsed += ms;
    progress = elapsed / fadeTimeMs;
    if (progress >= 1.0f)
    {
        progress = 0.0f;
        unlockBuffer();
        if (MPI* registry = MPI::getInst())
            registry->endProcessing(this);
    }
}

void CrossFade::completed()
{
    unlockBuffer();
}

void CrossFade::preRender(video::IVideoDriver*, scene::ISceneManager* sceneManager)
{
    sceneManager->drawAll();
}

void CrossFade::render(video::IVideoDriver* driver)
{
    if (!hasTarget())
        return;
    useAlphaBlend(driver, 1.0f - progress);
    // The old picture keeps its own colours, and only the fade makes it
    // transparent: modulated by the quad's grey it would darken the whole
    // screen at every cut, and the capture's own alpha would let the new
    // view show through before the fade began.
    glstate::applyMaterial(driver);
    glstate::replaceColorVertexAlpha(driver);
    renderPrim(driver);
    glstate::restoreCombine(driver);
}
