// Registers the database with the scene manager's door while the cache lives.
#pragma once

namespace irr::collada
{

void openBinarySceneDoor();
void closeBinarySceneDoor();

} // namespace irr::collada
