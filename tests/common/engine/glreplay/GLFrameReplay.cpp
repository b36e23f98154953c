/*
 * Stands in for GL entry points, forwards each call to the driver and, while recording, stores it
 * as a closure in a frame that can be run again later. Arguments passed by value are captured
 * directly; data behind pointers is copied, since the caller may change or free it. Client vertex
 * arrays are the hard case: their length is known only at a draw, so their state is followed in
 * g_client and the arrays are copied there. Closures hold GL object names as plain numbers, so a
 * replay needs the same objects to exist and a matching starting state.
 */
#include "GLFrameReplay.h"

#include "GLDriverEntry.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace
{

using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// Tested by each wrapper before it stores a call; forwarding to the driver does not depend on it.
bool g_recording = false;
glreplay::Frame g_frame;
// A running total that starting a new recording does not reset.
std::size_t g_copied = 0;

// Fetches the driver's own function. Using the plain GL name would lead back to the wrapper
// defined here.
template <class Function> Function next(const char* name)
{
    return testsupport::driverEntry<Function>(name);
}

// Does not look at the recording flag itself, so callers test it first. Order of arrival is order
// of replay.
void keep(std::function<void()> call)
{
    g_frame.calls.push_back(std::move(call));
}

// The caller must give a size that is readable from `data`. The bytes are shared and constant, so
// copying a closure, or a whole frame, copies a reference and not the data.
Bytes copyOf(const void* data, std::size_t size)
{
    const auto* begin = static_cast<const std::uint8_t*>(data);
    g_copied += size;
    return std::make_shared<const std::vector<std::uint8_t>>(begin, begin + size);
}

// Serves both vertex components and indices. Types not listed count as four bytes.
std::size_t typeSize(GLenum type)
{
    switch (type)
    {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
        return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
        return 2;
    default:
        return 4; // GL_FLOAT, GL_FIXED
    }
}

// The client-side state a draw reads: which arrays are on, where they
// point, and what is bound, followed as the calls pass.
enum ArrayKind
{
    // These values index the tables in ClientState. Texture coordinates come last with one slot
    // per unit, so units 0 and 1 use slots 3 and 4 and the table size is 5.
    kVertexArray,
    kNormalArray,
    kColorArray,
    kTexCoordArray0,
    kArrayKinds = kTexCoordArray0 + 2
};

// One array as its pointer call described it. When `inBuffer` is set, `pointer` is an offset into
// a buffer object and must not be read as memory.
struct ArrayPointer
{
    GLint size = 4;
    GLenum type = GL_FLOAT;
    GLsizei stride = 0;
    const void* pointer = nullptr;
    bool inBuffer = false;
};

// The initial values match those of a new GL context: nothing enabled, unit 0, no buffers bound,
// rows aligned to 4 bytes. It is kept up to date outside a recording too, because a recorded draw
// may use arrays set up long before.
struct ClientState
{
    bool enabled[kArrayKinds] = {};
    ArrayPointer arrays[kArrayKinds];
    int clientTexture = 0;
    GLuint arrayBuffer = 0;
    GLuint elementBuffer = 0;
    GLint unpackAlignment = 4;
} g_client;

// Gives the slot of a client array, or -1 for an array that is not followed. Texture coordinates
// have no unit in their enum, so the unit comes from the last glClientActiveTexture, limited to
// the two slots there are.
int arrayOf(GLenum array)
{
    switch (array)
    {
    case GL_VERTEX_ARRAY:
        return kVertexArray;
    case GL_NORMAL_ARRAY:
        return kNormalArray;
    case GL_COLOR_ARRAY:
        return kColorArray;
    case GL_TEXTURE_COORD_ARRAY:
        return kTexCoordArray0 + std::clamp(g_client.clientTexture, 0, 1);
    default:
        return -1;
    }
}

// A client array copied at a draw, set again before the draw replays.
struct ArrayCopy
{
    int kind;
    ArrayPointer pointer;
    // Starts at vertex 0 of the array, so the indices and the first vertex of the draw hold
    // unchanged on replay.
    Bytes bytes;
};

// Gives the bytes a draw may read from the array when it uses vertices 0 to vertices - 1.
std::size_t arrayBytes(const ArrayPointer& array, std::size_t vertices)
{
    const std::size_t element = static_cast<std::size_t>(array.size) * typeSize(array.type);
    // In GL a stride of 0 means tightly packed, so the element size takes its place.
    const std::size_t stride = array.stride != 0 ? static_cast<std::size_t>(array.stride) : element;
    // The last vertex counts only its own element, since the memory may end right after it. Four
    // vertices of three floats with stride 20 need 3 * 20 + 12 = 72 bytes, not 80. The zero case
    // is separate because vertices - 1 would wrap around.
    return vertices == 0 ? 0 : (vertices - 1) * stride + element;
}

// Computes how much memory an upload reads, from the format and the unpack alignment in force now.
// It must run before a later glPixelStorei changes that alignment.
std::size_t pixelBytes(GLsizei width, GLsizei height, GLenum format, GLenum type)
{
    std::size_t pixel = 2; // the packed 16-bit types
    if (type == GL_UNSIGNED_BYTE)
        switch (format)
        {
        case GL_RGBA:
            pixel = 4;
            break;
        case GL_RGB:
            pixel = 3;
            break;
        case GL_LUMINANCE_ALPHA:
            pixel = 2;
            break;
        default:
            pixel = 1; // GL_ALPHA, GL_LUMINANCE
        }
    const std::size_t align = static_cast<std::size_t>(std::max(1, g_client.unpackAlignment));
    // Rounds the row up to a multiple of the alignment. Three GL_RGB pixels take 9 bytes, which
    // alignment 4 makes (9 + 3) / 4 * 4 = 12, so two such rows count 24 bytes.
    const std::size_t row = (static_cast<std::size_t>(width) * pixel + align - 1) / align * align;
    return row * static_cast<std::size_t>(height);
}

} // namespace

// ---- the entry points the engine calls, each passed on to the driver

#define GLREPLAY_PLAIN(name, params, args)                                                         \
    extern "C" GL_API void GL_APIENTRY name params                                                 \
    {                                                                                              \
        static const auto real = next<decltype(&::name)>(#name);                                   \
        if (g_recording)                                                                           \
            keep([=] { real args; });                                                              \
        real args;                                                                                 \
    }

// These calls carry all they need in their arguments, so capturing by value is enough. The
// signature comes from the GL header through decltype, and the driver's function sits in a static,
// which the closure uses without capturing. The call is stored first and then forwarded, so it
// still takes effect while recording.
GLREPLAY_PLAIN(glEnable, (GLenum cap), (cap))
GLREPLAY_PLAIN(glDisable, (GLenum cap), (cap))
GLREPLAY_PLAIN(glMatrixMode, (GLenum mode), (mode))
GLREPLAY_PLAIN(glLoadIdentity, (), ())
GLREPLAY_PLAIN(glPushMatrix, (), ())
GLREPLAY_PLAIN(glPopMatrix, (), ())
GLREPLAY_PLAIN(glTranslatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
GLREPLAY_PLAIN(glScalef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
GLREPLAY_PLAIN(glRotatef, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z), (angle, x, y, z))
GLREPLAY_PLAIN(glOrthof, (GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f),
               (l, r, b, t, n, f))
GLREPLAY_PLAIN(glFrustumf, (GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f),
               (l, r, b, t, n, f))
GLREPLAY_PLAIN(glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
GLREPLAY_PLAIN(glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
GLREPLAY_PLAIN(glDepthMask, (GLboolean flag), (flag))
GLREPLAY_PLAIN(glDepthFunc, (GLenum func), (func))
GLREPLAY_PLAIN(glClearDepthf, (GLfloat depth), (depth))
GLREPLAY_PLAIN(glColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))
GLREPLAY_PLAIN(glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))
GLREPLAY_PLAIN(glAlphaFunc, (GLenum func, GLfloat ref), (func, ref))
GLREPLAY_PLAIN(glCullFace, (GLenum mode), (mode))
GLREPLAY_PLAIN(glFrontFace, (GLenum mode), (mode))
GLREPLAY_PLAIN(glShadeModel, (GLenum mode), (mode))
GLREPLAY_PLAIN(glHint, (GLenum target, GLenum mode), (target, mode))
GLREPLAY_PLAIN(glPolygonOffset, (GLfloat factor, GLfloat units), (factor, units))
GLREPLAY_PLAIN(glPointSize, (GLfloat size), (size))
GLREPLAY_PLAIN(glLineWidth, (GLfloat width), (width))
GLREPLAY_PLAIN(glStencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))
GLREPLAY_PLAIN(glStencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))
GLREPLAY_PLAIN(glStencilMask, (GLuint mask), (mask))
GLREPLAY_PLAIN(glClear, (GLbitfield mask), (mask))
GLREPLAY_PLAIN(glClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))
GLREPLAY_PLAIN(glColor4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))
GLREPLAY_PLAIN(glColor4ub, (GLubyte r, GLubyte g, GLubyte b, GLubyte a), (r, g, b, a))
GLREPLAY_PLAIN(glLightf, (GLenum light, GLenum pname, GLfloat param), (light, pname, param))
GLREPLAY_PLAIN(glMaterialf, (GLenum face, GLenum pname, GLfloat param), (face, pname, param))
GLREPLAY_PLAIN(glFogf, (GLenum pname, GLfloat param), (pname, param))
GLREPLAY_PLAIN(glTexEnvi, (GLenum target, GLenum pname, GLint param), (target, pname, param))
GLREPLAY_PLAIN(glTexEnvf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))
GLREPLAY_PLAIN(glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))
GLREPLAY_PLAIN(glTexParameterf, (GLenum target, GLenum pname, GLfloat param),
               (target, pname, param))
GLREPLAY_PLAIN(glBindTexture, (GLenum target, GLuint texture), (target, texture))
GLREPLAY_PLAIN(glActiveTexture, (GLenum texture), (texture))
GLREPLAY_PLAIN(glFinish, (), ())
GLREPLAY_PLAIN(glCopyTexImage2D,
               (GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width,
                GLsizei height, GLint border),
               (target, level, internalformat, x, y, width, height, border))
GLREPLAY_PLAIN(glCopyTexSubImage2D,
               (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y,
                GLsizei width, GLsizei height),
               (target, level, xoffset, yoffset, x, y, width, height))

#undef GLREPLAY_PLAIN

// Calls with a fixed number of floats behind a pointer.
#define GLREPLAY_FLOATS(name, params, count, pointer, args)                                        \
    extern "C" GL_API void GL_APIENTRY name params                                                 \
    {                                                                                              \
        static const auto real = next<decltype(&::name)>(#name);                                   \
        if (g_recording)                                                                           \
        {                                                                                          \
            const Bytes copy = copyOf(pointer, sizeof(GLfloat) * (count));                         \
            keep(                                                                                  \
                [=]                                                                                \
                {                                                                                  \
                    const auto* pointer = reinterpret_cast<const GLfloat*>(copy->data());          \
                    real args;                                                                     \
                });                                                                                \
        }                                                                                          \
        real args;                                                                                 \
    }

GLREPLAY_FLOATS(glLoadMatrixf, (const GLfloat* m), 16, m, (m))
GLREPLAY_FLOATS(glMultMatrixf, (const GLfloat* m), 16, m, (m))
GLREPLAY_FLOATS(glClipPlanef, (GLenum p, const GLfloat* eqn), 4, eqn, (p, eqn))
GLREPLAY_FLOATS(glLightfv, (GLenum light, GLenum pname, const GLfloat* params),
                pname == GL_SPOT_DIRECTION ? 3
                : pname == GL_POSITION || pname == GL_AMBIENT || pname == GL_DIFFUSE ||
                        pname == GL_SPECULAR
                    ? 4
                    : 1,
                params, (light, pname, params))
GLREPLAY_FLOATS(glMaterialfv, (GLenum face, GLenum pname, const GLfloat* params),
                pname == GL_SHININESS ? 1 : 4, params, (face, pname, params))
GLREPLAY_FLOATS(glFogfv, (GLenum pname, const GLfloat* params), pname == GL_FOG_COLOR ? 4 : 1,
                params, (pname, params))
GLREPLAY_FLOATS(glLightModelfv, (GLenum pname, const GLfloat* params),
                pname == GL_LIGHT_MODEL_AMBIENT ? 4 : 1, params, (pname, params))

#undef GLREPLAY_FLOATS

// ---- the client state a draw reads

extern "C" GL_API void GL_APIENTRY glEnableClientState(GLenum array)
{
    static const auto real = next<decltype(&::glEnableClientState)>("glEnableClientState");
    // Followed whether or not a recording runs. Arrays without a slot are still recorded and
    // forwarded, just not copied at draws.
    if (const int kind = arrayOf(array); kind >= 0)
        g_client.enabled[kind] = true;
    if (g_recording)
        keep([=] { real(array); });
    real(array);
}

extern "C" GL_API void GL_APIENTRY glDisableClientState(GLenum array)
{
    static const auto real = next<decltype(&::glDisableClientState)>("glDisableClientState");
    if (const int kind = arrayOf(array); kind >= 0)
        g_client.enabled[kind] = false;
    if (g_recording)
        keep([=] { real(array); });
    real(array);
}

// Selects which texture unit the next glTexCoordPointer, or the enabling of a texture coordinate
// array, applies to.
extern "C" GL_API void GL_APIENTRY glClientActiveTexture(GLenum texture)
{
    static const auto real = next<decltype(&::glClientActiveTexture)>("glClientActiveTexture");
    // Stored as a number from zero: GL_TEXTURE1 becomes 1.
    g_client.clientTexture = static_cast<int>(texture) - GL_TEXTURE0;
    if (g_recording)
        keep([=] { real(texture); });
    real(texture);
}

// The bindings decide whether later pointers and indices are memory addresses or buffer offsets.
// OpenGL ES 1.1 has two targets, so one that is not GL_ARRAY_BUFFER is taken as the element
// buffer.
extern "C" GL_API void GL_APIENTRY glBindBuffer(GLenum target, GLuint buffer)
{
    static const auto real = next<decltype(&::glBindBuffer)>("glBindBuffer");
    (target == GL_ARRAY_BUFFER ? g_client.arrayBuffer : g_client.elementBuffer) = buffer;
    if (g_recording)
        keep([=] { real(target, buffer); });
    real(target, buffer);
}

extern "C" GL_API void GL_APIENTRY glPixelStorei(GLenum pname, GLint param)
{
    static const auto real = next<decltype(&::glPixelStorei)>("glPixelStorei");
    // The alignment is remembered because pixelBytes needs it to size the copy of an upload.
    if (pname == GL_UNPACK_ALIGNMENT)
        g_client.unpackAlignment = param;
    if (g_recording)
        keep([=] { real(pname, param); });
    real(pname, param);
}

namespace
{

// A pointer into a buffer object is kept as it is; one into client memory
// is copied at each draw that reads it.
void notePointer(int kind, GLint size, GLenum type, GLsizei stride, const void* pointer,
                 const std::function<void()>& call)
{
    // GL ties an array to the buffer bound at the moment of the pointer call, so that is decided
    // here; binding another buffer later does not change it.
    g_client.arrays[kind] = {size, type, stride, pointer, g_client.arrayBuffer != 0};
    // A pointer into client memory is not stored as a call, because by the time of the replay that
    // memory may hold other data or be gone. The draw that reads it stores a copy and sets the
    // pointer itself.
    if (g_recording && g_client.arrayBuffer != 0)
        keep(call);
}

} // namespace

extern "C" GL_API void GL_APIENTRY glVertexPointer(GLint size, GLenum type, GLsizei stride,
                                                   const void* pointer)
{
    static const auto real = next<decltype(&::glVertexPointer)>("glVertexPointer");
    // The closure is built in any case, but notePointer keeps it only while recording with an
    // array buffer bound.
    notePointer(kVertexArray, size, type, stride, pointer,
                [=] { real(size, type, stride, pointer); });
    real(size, type, stride, pointer);
}

extern "C" GL_API void GL_APIENTRY glNormalPointer(GLenum type, GLsizei stride, const void* pointer)
{
    static const auto real = next<decltype(&::glNormalPointer)>("glNormalPointer");
    // The GL call has no size argument since normals have three components; arrayBytes needs the 3
    // to compute the length.
    notePointer(kNormalArray, 3, type, stride, pointer, [=] { real(type, stride, pointer); });
    real(type, stride, pointer);
}

extern "C" GL_API void GL_APIENTRY glColorPointer(GLint size, GLenum type, GLsizei stride,
                                                  const void* pointer)
{
    static const auto real = next<decltype(&::glColorPointer)>("glColorPointer");
    notePointer(kColorArray, size, type, stride, pointer,
                [=] { real(size, type, stride, pointer); });
    real(size, type, stride, pointer);
}

extern "C" GL_API void GL_APIENTRY glTexCoordPointer(GLint size, GLenum type, GLsizei stride,
                                                     const void* pointer)
{
    static const auto real = next<decltype(&::glTexCoordPointer)>("glTexCoordPointer");
    // The slot must be chosen in the same way as in arrayOf, or the enabled flag and the pointer
    // of one unit would end up in different slots.
    notePointer(kTexCoordArray0 + std::clamp(g_client.clientTexture, 0, 1), size, type, stride,
                pointer, [=] { real(size, type, stride, pointer); });
    real(size, type, stride, pointer);
}

namespace
{

// Takes a copy of each enabled array that lies in client memory, from vertex 0 up to the given
// count. Arrays in buffer objects are left out, as their pointer calls are recorded and their data
// is in GL. A count of zero still yields entries, with no bytes in them.
std::vector<ArrayCopy> copyClientArrays(std::size_t vertices)
{
    std::vector<ArrayCopy> copies;
    for (int kind = 0; kind < kArrayKinds; ++kind)
    {
        const ArrayPointer& array = g_client.arrays[kind];
        if (g_client.enabled[kind] && !array.inBuffer && array.pointer != nullptr)
            copies.push_back({kind, array, copyOf(array.pointer, arrayBytes(array, vertices))});
    }
    return copies;
}

// Points the arrays at their copies again, as the draw found them.
void pointAtCopies(const std::vector<ArrayCopy>& copies, GLuint arrayBuffer, int clientTexture)
{
    // The driver's functions are used here, not the wrappers, so a replay neither changes g_client
    // nor adds calls to a recording.
    static const auto bindBuffer = next<decltype(&::glBindBuffer)>("glBindBuffer");
    static const auto vertexPointer = next<decltype(&::glVertexPointer)>("glVertexPointer");
    static const auto normalPointer = next<decltype(&::glNormalPointer)>("glNormalPointer");
    static const auto colorPointer = next<decltype(&::glColorPointer)>("glColorPointer");
    static const auto texCoordPointer = next<decltype(&::glTexCoordPointer)>("glTexCoordPointer");
    static const auto clientActive =
        next<decltype(&::glClientActiveTexture)>("glClientActiveTexture");
    // A draw that uses buffer objects alone has its pointers set by the recorded calls, so there
    // is nothing to redirect.
    if (copies.empty())
        return;
    // With an array buffer bound, GL would take the address of the copy as an offset into that
    // buffer. It is unbound while the pointers are set.
    if (arrayBuffer != 0)
        bindBuffer(GL_ARRAY_BUFFER, 0);
    for (const ArrayCopy& copy : copies)
    {
        const ArrayPointer& a = copy.pointer;
        const void* data = copy.bytes->data();
        switch (copy.kind)
        {
        case kVertexArray:
            vertexPointer(a.size, a.type, a.stride, data);
            break;
        case kNormalArray:
            normalPointer(a.type, a.stride, data);
            break;
        case kColorArray:
            colorPointer(a.size, a.type, a.stride, data);
            break;
        default:
            // The unit is selected just for this pointer and then put back to the one active at
            // the draw, so recorded calls that follow act on the unit they expect.
            clientActive(static_cast<GLenum>(GL_TEXTURE0 + copy.kind - kTexCoordArray0));
            texCoordPointer(a.size, a.type, a.stride, data);
            clientActive(static_cast<GLenum>(GL_TEXTURE0 + clientTexture));
        }
    }
    // Bound again because later recorded pointer calls and buffer uploads rely on this binding.
    if (arrayBuffer != 0)
        bindBuffer(GL_ARRAY_BUFFER, arrayBuffer);
}

} // namespace

extern "C" GL_API void GL_APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    static const auto real = next<decltype(&::glDrawArrays)>("glDrawArrays");
    if (g_recording)
    {
        // The copy reaches from vertex 0 to the end of the drawn range, so `first` can be replayed
        // as it is. A draw with first 10 and count 6 copies 16 vertices. A negative sum counts as
        // none.
        const std::vector<ArrayCopy> copies =
            copyClientArrays(static_cast<std::size_t>(std::max(0, first + count)));
        // Both values are taken now, since the closure runs later, when g_client may describe
        // another state.
        const GLuint arrayBuffer = g_client.arrayBuffer;
        const int clientTexture = g_client.clientTexture;
        keep(
            [=]
            {
                pointAtCopies(copies, arrayBuffer, clientTexture);
                real(mode, first, count);
            });
    }
    real(mode, first, count);
}

extern "C" GL_API void GL_APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type,
                                                  const void* indices)
{
    static const auto real = next<decltype(&::glDrawElements)>("glDrawElements");
    if (g_recording)
    {
        // Stays null when the indices were not copied. With an element buffer bound, `indices` is
        // an offset into it and is replayed unchanged.
        Bytes indexCopy;
        std::size_t vertices = 0;
        if (g_client.elementBuffer == 0 && indices != nullptr && count > 0)
        {
            const std::size_t n = static_cast<std::size_t>(count);
            indexCopy = copyOf(indices, n * typeSize(type));
            // The call does not say how many vertices it reaches, so the indices are searched for
            // the largest.
            for (std::size_t i = 0; i < n; ++i)
            {
                // The indices are read as bytes or as 16-bit values, the two index types of core
                // OpenGL ES 1.1.
                const std::size_t index =
                    type == GL_UNSIGNED_BYTE
                        ? static_cast<const GLubyte*>(indices)[i]
                        : static_cast<std::size_t>(static_cast<const GLushort*>(indices)[i]);
                // One more than the largest index, because counting starts at 0. Indices 0, 2 and
                // 5 make 6 vertices, and the unused ones between are copied too, so the indices
                // keep their meaning.
                vertices = std::max(vertices, index + 1);
            }
        }
        else
        {
            // Indices in a buffer object: the arrays are expected there too.
            for (int kind = 0; kind < kArrayKinds; ++kind)
                if (g_client.enabled[kind] && !g_client.arrays[kind].inBuffer)
                    std::fprintf(stderr, "GL replay: a client array drawn by buffered indices\n");
        }
        // Has to come after the search above, which sets the length of the copies.
        const std::vector<ArrayCopy> copies = copyClientArrays(vertices);
        const GLuint arrayBuffer = g_client.arrayBuffer;
        const int clientTexture = g_client.clientTexture;
        keep(
            [=]
            {
                pointAtCopies(copies, arrayBuffer, clientTexture);
                // The closure owns the index copy through its shared pointer, so the address stays
                // valid for as long as the frame does.
                real(mode, count, type, indexCopy ? indexCopy->data() : indices);
            });
    }
    real(mode, count, type, indices);
}

// ---- uploads made during a frame

extern "C" GL_API void GL_APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalformat,
                                                GLsizei width, GLsizei height, GLint border,
                                                GLenum format, GLenum type, const void* pixels)
{
    static const auto real = next<decltype(&::glTexImage2D)>("glTexImage2D");
    if (g_recording)
    {
        // Null pixels are a valid call that reserves storage without filling it, so it is recorded
        // with null. The copy keeps the row padding of the source; the replay must therefore run
        // with the same unpack alignment, which recorded glPixelStorei calls set again.
        const Bytes copy =
            pixels != nullptr ? copyOf(pixels, pixelBytes(width, height, format, type)) : nullptr;
        keep(
            [=]
            {
                real(target, level, internalformat, width, height, border, format, type,
                     copy ? copy->data() : nullptr);
            });
    }
    real(target, level, internalformat, width, height, border, format, type, pixels);
}

extern "C" GL_API void GL_APIENTRY glTexSubImage2D(GLenum target, GLint level, GLint xoffset,
                                                   GLint yoffset, GLsizei width, GLsizei height,
                                                   GLenum format, GLenum type, const void* pixels)
{
    static const auto real = next<decltype(&::glTexSubImage2D)>("glTexSubImage2D");
    // A call without pixels has nothing to copy and is forwarded but not recorded.
    if (g_recording && pixels != nullptr)
    {
        const Bytes copy = copyOf(pixels, pixelBytes(width, height, format, type));
        keep([=]
             { real(target, level, xoffset, yoffset, width, height, format, type, copy->data()); });
    }
    real(target, level, xoffset, yoffset, width, height, format, type, pixels);
}

extern "C" GL_API void GL_APIENTRY glCompressedTexImage2D(GLenum target, GLint level,
                                                          GLenum internalformat, GLsizei width,
                                                          GLsizei height, GLint border,
                                                          GLsizei imageSize, const void* data)
{
    static const auto real = next<decltype(&::glCompressedTexImage2D)>("glCompressedTexImage2D");
    if (g_recording && data != nullptr)
    {
        // Compressed data comes with its size in bytes, so neither the format nor the row
        // alignment matters here.
        const Bytes copy = copyOf(data, static_cast<std::size_t>(imageSize));
        keep(
            [=] {
                real(target, level, internalformat, width, height, border, imageSize, copy->data());
            });
    }
    real(target, level, internalformat, width, height, border, imageSize, data);
}

extern "C" GL_API void GL_APIENTRY glBufferData(GLenum target, GLsizeiptr size, const void* data,
                                                GLenum usage)
{
    static const auto real = next<decltype(&::glBufferData)>("glBufferData");
    if (g_recording)
    {
        // Null data reserves a buffer of the given size, typically to be filled by
        // glBufferSubData, so the call is kept with null and its size.
        const Bytes copy = data != nullptr ? copyOf(data, static_cast<std::size_t>(size)) : nullptr;
        keep([=] { real(target, size, copy ? copy->data() : nullptr, usage); });
    }
    real(target, size, data, usage);
}

extern "C" GL_API void GL_APIENTRY glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size,
                                                   const void* data)
{
    static const auto real = next<decltype(&::glBufferSubData)>("glBufferSubData");
    if (g_recording && data != nullptr)
    {
        // Only the part being replaced is copied; the offset applies to the buffer in GL, not to
        // the source memory.
        const Bytes copy = copyOf(data, static_cast<std::size_t>(size));
        keep([=] { real(target, offset, size, copy->data()); });
    }
    real(target, offset, size, data);
}

namespace glreplay
{

// Drops a frame still being recorded. g_client is left alone on purpose: arrays and bindings set
// before this point still apply to the draws that follow.
void startRecording()
{
    g_frame = Frame{};
    g_recording = true;
}

Frame stopRecording()
{
    g_recording = false;
    // Moves the frame out and leaves an empty one, so the copied data belongs to the returned
    // frame and is released with the last copy of it.
    return std::exchange(g_frame, Frame{});
}

// The closures call the driver directly, so a replay is not recorded itself and leaves g_client as
// it was. The frame is not changed and can be run any number of times, while the objects it names
// still exist.
void replay(const Frame& frame)
{
    for (const std::function<void()>& call : frame.calls)
        call();
}

// To get the cost of one recording, take the difference between the values before and after it.
std::size_t copiedBytes()
{
    return g_copied;
}

} // namespace glreplay
