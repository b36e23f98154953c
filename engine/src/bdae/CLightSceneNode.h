// A light built from a light record: the record's kind, colour, intensity
// and parameters turned into the engine's light description.
#pragma once

#include "../scene/CLightSceneNode.h"
#include "CColladaDatabase.h"

namespace irr::collada
{

class CLightSceneNode : public scene::CLightSceneNode
{
public:
    CLightSceneNode(const CColladaDatabase& database, const SLight& record);

    const c8* getUID() const override { return Record.getId(); }
    const SLight& getLightID() const { return Record; }

    static video::SLight toEngineLight(const SLight& record);

private:
    // Keeps the file of the record loaded while the light lives.
    CColladaDatabase Database;
    SLight Record;
};

} // namespace irr::collada
