// What every object built from a record of a binary scene file carries: the
// record's id and a counted copy of the handle it was built from.
#pragma once

#include "CColladaDatabase.h"

namespace irr::collada
{

class IObject
{
public:
    IObject() = default;
    IObject(const CColladaDatabase& database, const c8* id) : Id(id ? id : ""), Database(database)
    {
    }

    const c8* getId() const { return Id; }
    const CColladaDatabase& getDatabase() const { return Database; }

protected:
    const c8* Id = "";
    CColladaDatabase Database;
};

} // namespace irr::collada
