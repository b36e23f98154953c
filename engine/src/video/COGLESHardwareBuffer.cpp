// The OpenGL ES driver's hardware buffers: a mesh buffer's vertices and
// indices copied into GL buffer objects, refreshed when the mesh buffer
// reports a change, and drawn from there.
#include "COGLESDriver.h"

#include "IMeshBuffer.h"

#include <cstring>
#include <vector>

namespace irr::video
{

// Hints other than EHM_STATIC all give GL_DYNAMIC_DRAW. EHM_NEVER would too, but
// updateHardwareBuffer skips a part with that hint before it gets here.
static GLenum usageOf(scene::E_HARDWARE_MAPPING hint)
{
    return hint == scene::EHM_STATIC ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW;
}

// Fills the bound buffer: a new store when it must grow, else in place.
// True when GL reports no error.
static bool uploadBuffer(GLenum target, GLuint& name, u32& storeSize, const void* data, u32 size,
                         scene::E_HARDWARE_MAPPING hint)
{
    // A zero name means that no GL buffer exists yet, so one is made and given a store of exactly
    // this size. Later uploads reuse the store while they fit: after 400 bytes, 300 go in place
    // and the recorded size stays 400, while 500 make a new store.
    bool newStore = false;
    if (!name)
    {
        glGenBuffers(1, &name);
        if (!name)
            return false;
        newStore = true;
    }
    else
        newStore = size > storeSize;
    glBindBuffer(target, name);
    // Errors left by earlier GL calls are drained first, so the check at the end reports on this
    // upload alone.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    if (newStore)
    {
        storeSize = size;
        // GL ES 1.1 has static and dynamic stores; streamed data is dynamic.
        glBufferData(target, size, data, usageOf(hint));
    }
    else
        glBufferSubData(target, 0, size, data);
    glBindBuffer(target, 0);
    return glGetError() == GL_NO_ERROR;
}

// Uploads a converted copy, because the mesh buffer is const and its colours must keep their own
// byte order.
bool COpenGLESDriver::updateVertexHardwareBuffer(SHWBufferLink_opengl* link)
{
    const scene::IMeshBuffer* buffer = link->MeshBuffer;
    const u32 vertexSize = getVertexPitchFromType(buffer->getVertexType());
    if (vertexSize == 0)
        return false;
    // With a pitch of 36 bytes, 4 vertices take 144 bytes and the loop below finds their colours
    // at offsets 24, 60, 96 and 132. An empty mesh buffer gives size 0, which skips both the copy
    // and the loop.
    const u32 size = buffer->getVertexCount() * vertexSize;
    std::vector<u8> data(size);
    if (size)
        std::memcpy(data.data(), buffer->getVertices(), size);
    // Colours go to GL as red, green, blue, alpha bytes.
    for (u32 offset = 24; offset + 4 <= size; offset += vertexSize)
    {
        u8* color = data.data() + offset;
        const u8 blue = color[0];
        color[0] = color[2];
        color[2] = blue;
    }
    return uploadBuffer(GL_ARRAY_BUFFER, link->vbo_verticesID, link->vbo_verticesSize, data.data(),
                        size, link->Mapped_Vertex);
}

// Indices need no conversion and go up straight from the mesh buffer: 36 indices of 16 bits are 72
// bytes. An unknown index type fails before GL is touched.
bool COpenGLESDriver::updateIndexHardwareBuffer(SHWBufferLink_opengl* link)
{
    const scene::IMeshBuffer* buffer = link->MeshBuffer;
    u32 indexSize = 0;
    switch (buffer->getIndexType())
    {
    case EIT_16BIT:
        indexSize = 2;
        break;
    case EIT_32BIT:
        indexSize = 4;
        break;
    default:
        return false;
    }
    return uploadBuffer(GL_ELEMENT_ARRAY_BUFFER, link->vbo_indicesID, link->vbo_indicesSize,
                        buffer->getIndices(), buffer->getIndexCount() * indexSize,
                        link->Mapped_Index);
}

// Each part is uploaded only if its hint allows it and either its change id moved or it has no GL
// buffer yet. False means that an upload failed.
bool COpenGLESDriver::updateHardwareBuffer(SHWBufferLink* base)
{
    if (!base)
        return false;
    auto* link = static_cast<SHWBufferLink_opengl*>(base);
    const scene::IMeshBuffer* buffer = link->MeshBuffer;
    if (link->Mapped_Vertex != scene::EHM_NEVER &&
        (link->ChangedID_Vertex != buffer->getChangedID_Vertex() || !link->vbo_verticesID))
    {
        link->ChangedID_Vertex = buffer->getChangedID_Vertex();
        if (!updateVertexHardwareBuffer(link))
            return false;
    }
    if (link->Mapped_Index != scene::EHM_NEVER &&
        (link->ChangedID_Index != buffer->getChangedID_Index() || !link->vbo_indicesID))
    {
        link->ChangedID_Index = buffer->getChangedID_Index();
        if (!updateIndexHardwareBuffer(link))
            return false;
    }
    return true;
}

CNullDriver::SHWBufferLink*
COpenGLESDriver::createHardwareBuffer(const scene::IMeshBuffer* meshBuffer)
{
    if (!meshBuffer || (meshBuffer->getHardwareMappingHint_Index() == scene::EHM_NEVER &&
                        meshBuffer->getHardwareMappingHint_Vertex() == scene::EHM_NEVER))
        return nullptr;
    auto* link = new (EMH_DEFAULT) SHWBufferLink_opengl(meshBuffer);
    HWBufferMap.insert(meshBuffer, link);
    // The change ids are recorded as current before the first upload, so it is the zero buffer
    // names that make updateHardwareBuffer fill the buffers.
    link->ChangedID_Vertex = meshBuffer->getChangedID_Vertex();
    link->ChangedID_Index = meshBuffer->getChangedID_Index();
    link->Mapped_Vertex = meshBuffer->getHardwareMappingHint_Vertex();
    link->Mapped_Index = meshBuffer->getHardwareMappingHint_Index();
    link->LastUsed = 0;
    if (!updateHardwareBuffer(link))
    {
        // The link is already in HWBufferMap, so a failed upload is undone through the full delete
        // and not by freeing the link alone.
        deleteHardwareBuffer(link);
        return nullptr;
    }
    return link;
}

void COpenGLESDriver::drawHardwareBuffer(SHWBufferLink* base)
{
    if (!base)
        return;
    auto* link = static_cast<SHWBufferLink_opengl*>(base);
    updateHardwareBuffer(link);
    link->LastUsed = 0;
    const scene::IMeshBuffer* buffer = link->MeshBuffer;
    const void* vertices = buffer->getVertices();
    const void* indices = buffer->getIndices();
    const bool vertexBuffer = link->Mapped_Vertex != scene::EHM_NEVER && link->vbo_verticesID;
    const bool indexBuffer = link->Mapped_Index != scene::EHM_NEVER && link->vbo_indicesID;
    if (vertexBuffer)
    {
        // While a buffer is bound, GL reads a vertex or index pointer as an offset into it, so
        // null means its first byte. A part without a buffer is still drawn from the mesh buffer's
        // own memory.
        glBindBuffer(GL_ARRAY_BUFFER, link->vbo_verticesID);
        vertices = nullptr;
    }
    if (indexBuffer)
    {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, link->vbo_indicesID);
        indices = nullptr;
    }
    drawVertexPrimitiveList(vertices, buffer->getVertexCount(), indices,
                            buffer->getIndexCount() / 3, buffer->getVertexType(),
                            scene::EPT_TRIANGLES, buffer->getIndexType());
    // Unbound again, or later draws that pass real memory addresses would have them taken as
    // offsets.
    if (vertexBuffer)
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (indexBuffer)
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void COpenGLESDriver::deleteHardwareBuffer(SHWBufferLink* base)
{
    if (!base)
        return;
    auto* link = static_cast<SHWBufferLink_opengl*>(base);
    if (link->vbo_verticesID)
        glDeleteBuffers(1, &link->vbo_verticesID);
    if (link->vbo_indicesID)
        glDeleteBuffers(1, &link->vbo_indicesID);
    // The names are cleared before the base class gets the link, which is not touched after that
    // call.
    link->vbo_verticesID = 0;
    link->vbo_indicesID = 0;
    CNullDriver::deleteHardwareBuffer(link);
}

} // namespace irr::video
