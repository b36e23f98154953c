// The links between mesh buffers and their copies in hardware buffers: when
// one is made, and when an unused one gives its memory back.
#include "CNullDriver.h"

#include "IMeshBuffer.h"

namespace irr::video
{

// Mesh buffers smaller than this are drawn from client memory.
static constexpr u32 HardwareBufferMinimumVertices = 500;
// Frames a link may go unused before its buffers are released.
static constexpr u32 HardwareBufferUnusedFrames = 20000;

CNullDriver::SHWBufferLink::SHWBufferLink(const scene::IMeshBuffer* meshBuffer)
    : MeshBuffer(meshBuffer), Mapped_Vertex(meshBuffer->getHardwareMappingHint_Vertex()),
      Mapped_Index(meshBuffer->getHardwareMappingHint_Index())
{
    MeshBuffer->grab();
}

CNullDriver::SHWBufferLink::~SHWBufferLink()
{
    MeshBuffer->drop();
}

bool CNullDriver::isHardwareBufferRecommend(const scene::IMeshBuffer* meshBuffer)
{
    if (!meshBuffer)
        return false;
    if (meshBuffer->getHardwareMappingHint_Index() == scene::EHM_NEVER &&
        meshBuffer->getHardwareMappingHint_Vertex() == scene::EHM_NEVER)
        return false;
    return meshBuffer->getVertexCount() >= HardwareBufferMinimumVertices;
}

CNullDriver::SHWBufferLink* CNullDriver::getBufferLink(const scene::IMeshBuffer* meshBuffer)
{
    if (!meshBuffer || !isHardwareBufferRecommend(meshBuffer))
        return nullptr;
    if (auto* node = HWBufferMap.find(meshBuffer))
        return node->getValue();
    return createHardwareBuffer(meshBuffer);
}

bool CNullDriver::updateHardwareBuffer(SHWBufferLink*)
{
    return false;
}

CNullDriver::SHWBufferLink* CNullDriver::createHardwareBuffer(const scene::IMeshBuffer*)
{
    return nullptr;
}

void CNullDriver::drawHardwareBuffer(SHWBufferLink*) {}

void CNullDriver::updateAllHardwareBuffers()
{
    // Collected first and deleted after the walk: deleting while walking
    // would restart it and count the links already seen a second time.
    core::array<SHWBufferLink*> expired;
    for (auto it = HWBufferMap.getIterator(); !it.atEnd(); ++it)
    {
        SHWBufferLink* link = it->getValue();
        if (++link->LastUsed > HardwareBufferUnusedFrames)
            expired.push_back(link);
    }
    for (SHWBufferLink* link : expired)
        deleteHardwareBuffer(link);
}

void CNullDriver::deleteHardwareBuffer(SHWBufferLink* link)
{
    if (!link)
        return;
    HWBufferMap.remove(link->MeshBuffer);
    delete link;
}

void CNullDriver::removeHardwareBuffer(const scene::IMeshBuffer* meshBuffer)
{
    if (auto* node = HWBufferMap.find(meshBuffer))
        deleteHardwareBuffer(node->getValue());
}

void CNullDriver::removeAllHardwareBuffers()
{
    while (!HWBufferMap.empty())
        deleteHardwareBuffer(HWBufferMap.getRoot()->getValue());
}

} // namespace irr::video
