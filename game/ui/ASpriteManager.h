// The sprite cache: sprites named by their index in the asset list, each
// loaded once and shared.
#pragma once

#include <map>
#include <set>

class ASprite;

class ASpriteManager
{
public:
    static ASpriteManager& getInstance();

    // The cached sprite, or a newly loaded one; null (and nothing cached)
    // when its file or texture cannot be had. A refused index stays refused,
    // without reading or logging again, until it is unloaded.
    ASprite* LoadASprite(int index);
    // The cached sprite, or null; never loads.
    ASprite* operator[](int index);
    // Also forgets a refusal, so that the next load tries the file again.
    void UnloadASprite(int index);
    void UnloadAll();
    // Rebuilds the 2D base matrix for the current screen rotation.
    void SetWorldMatrix();

    ~ASpriteManager();
    ASpriteManager(const ASpriteManager&) = delete;
    ASpriteManager& operator=(const ASpriteManager&) = delete;

private:
    ASpriteManager();

    std::map<int, ASprite*> m_sprites;
    std::set<int> m_refused;
};
