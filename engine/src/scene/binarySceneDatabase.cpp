/*
 * Holds one process-wide pointer to a scene database, null until set, without taking a reference.
 */
#include "IBinarySceneDatabase.h"

namespace irr::collada
{

static IBinarySceneDatabase* RegisteredDatabase = nullptr;

void setBinarySceneDatabase(IBinarySceneDatabase* database)
{
    RegisteredDatabase = database;
}

IBinarySceneDatabase* getBinarySceneDatabase()
{
    return RegisteredDatabase;
}

} // namespace irr::collada
