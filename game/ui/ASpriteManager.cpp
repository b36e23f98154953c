#include "ASpriteManager.h"

#include "ASprite.h"
#include "IrrlichtDevice.h"
#include "base/DataFileList.h"
#include "base/Device.h"
#include "base/ShellGlobals.h"
#include "matrix4.h"

ASpriteManager& ASpriteManager::getInstance()
{
    static ASpriteManager instance;
    return instance;
}

ASpriteManager::ASpriteManager()
{
    SetWorldMatrix();
}

ASpriteManager::~ASpriteManager()
{
    UnloadAll();
}

ASprite* ASpriteManager::LoadASprite(int index)
{
    if (ASprite* cached = (*this)[index])
        return cached;
    // Screens ask for their sprites every frame: a damaged file is read and
    // reported once, not once a frame.
    if (index < 0 || index >= DATA_H_FILE_COUNT || global_device == nullptr ||
        m_refused.count(index) != 0)
        return nullptr;
    ASprite* sprite =
        new ASprite(global_device, global_device->getFileSystem(), DATA_H_FILE_LIST[index]);
    sprite->m_index = index;
    sprite->Initialize();
    // A sprite without its file or texture would paint nothing for ever; a
    // load after an unload may find the file once it is there.
    if (!sprite->isValid())
    {
        delete sprite;
        m_refused.insert(index);
        return nullptr;
    }
    m_sprites[index] = sprite;
    ASprite::NeedRefreshTextureList.push_back(index);
    return sprite;
}

ASprite* ASpriteManager::operator[](int index)
{
    const auto found = m_sprites.find(index);
    return found == m_sprites.end() ? nullptr : found->second;
}

void ASpriteManager::UnloadASprite(int index)
{
    m_refused.erase(index);
    const auto found = m_sprites.find(index);
    if (found == m_sprites.end())
        return;
    delete found->second;
    m_sprites.erase(found);
}

void ASpriteManager::UnloadAll()
{
    m_refused.clear();
    for (auto& [index, sprite] : m_sprites)
        delete sprite;
    m_sprites.clear();
}

void ASpriteManager::SetWorldMatrix()
{
    irr::core::matrix4 rotation;
    rotation.setRotationDegrees(irr::core::vector3df(0.0f, 0.0f, -SCREEN_ROT));
    irr::core::matrix4 translation;
    translation.setTranslation(irr::core::vector3df(-240.0f, 160.0f, 0.0f));
    ASprite::worldMatix = rotation * translation;
}
