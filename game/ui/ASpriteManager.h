// The sprite cache, keyed by the data file list's numbers. Placeholder until
// the 2D interface exists: loads nothing.
#pragma once

class ASprite;

class ASpriteManager
{
public:
    static ASpriteManager& getInstance()
    {
        static ASpriteManager instance;
        return instance;
    }

    ASprite* LoadASprite(int) { return nullptr; }
    void UnloadASprite(int) {}
    // The cached sprite, without loading it.
    ASprite* GetASprite(int) { return nullptr; }
    // Rebuilds the 2D world matrix for the current screen rotation.
    void SetWorldMatrix() { ++worldMatrixBuilds; }

    int worldMatrixBuilds = 0;
};
