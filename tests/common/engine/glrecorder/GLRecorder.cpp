/*
 * Defines GL entry points under their own names, so that calls to them arrive here, are noted
 * while recording is on, and then go on to the driver. Each wrapper picks up to four values of its
 * call to keep as doubles. The log stays readable after stop() and is emptied by the next start(),
 * so a test reads it between the two. The flag and the log have no lock, so the GL calls and the
 * functions that read the log belong on one thread.
 */
#include "GLRecorder.h"

#include "GLDriverEntry.h"

#include <GLES/gl.h>

#include <cstdio>
#include <cstdlib>

namespace glrecorder
{

static bool recording = false;
static std::vector<Call> recorded;

void start()
{
    recorded.clear();
    recording = true;
}

void stop()
{
    recording = false;
}

// Hands out the live log, not a copy: start() empties it, and a call recorded later may move its
// elements.
const std::vector<Call>& calls()
{
    return recorded;
}

std::size_t count(const std::string& name)
{
    std::size_t n = 0;
    for (const Call& call : recorded)
        n += call.name == name;
    return n;
}

// An exact comparison works because a double holds every 32-bit integer and GL enum exactly.
// "First" means the first value the wrapper keeps, which need not be the first GL argument: for
// glTexEnvi it is pname, not target.
std::size_t count(const std::string& name, double first)
{
    std::size_t n = 0;
    for (const Call& call : recorded)
        n += call.name == name && call.args[0] == first;
    return n;
}

// The first two values are printed in hexadecimal, as suits enums, and the third as a number; the
// fourth is left out. snprintf cuts a line that would overrun the buffer, and a line cut that way
// loses its line break.
std::string describe()
{
    std::string text;
    char line[160];
    for (const Call& call : recorded)
    {
        std::snprintf(line, sizeof(line), "%s(0x%X, 0x%X, %g)\n", call.name.c_str(),
                      static_cast<unsigned>(call.args[0]), static_cast<unsigned>(call.args[1]),
                      call.args[2]);
        text += line;
    }
    return text;
}

// Values that a wrapper does not supply are stored as 0, so glEnable(cap) is kept as {cap, 0, 0,
// 0}.
static void note(const char* name, double a = 0, double b = 0, double c = 0, double d = 0)
{
    if (recording)
        recorded.push_back({name, {a, b, c, d}});
}

// Looks the function up through the driver. Calling the GL name directly would come back to the
// wrapper and recurse without end.
template <class F> static F real(const char* name)
{
    return testsupport::driverEntry<F>(name);
}

} // namespace glrecorder

// Defines one wrapper. `params` is the declaration, `args` the list passed on, and what follows
// are the values to keep. The driver's function is looked up at the first call and held in a
// static. The call is noted before it is forwarded, whether or not GL accepts it.
#define RECORDED_GL(name, params, args, ...)                                                       \
    extern "C" void GL_APIENTRY name params                                                        \
    {                                                                                              \
        using Function = void(GL_APIENTRY*) params;                                                \
        static const Function forward = glrecorder::real<Function>(#name);                         \
        glrecorder::note(#name, __VA_ARGS__);                                                      \
        forward args;                                                                              \
    }

// What is kept is a choice per function, limited to four values. glLoadMatrixf keeps elements 0, 5
// and 13, which are two diagonal terms and the y translation, so two different matrices can leave
// the same record. glLoadIdentity gives a 0 because the macro needs at least one value there.
RECORDED_GL(glActiveTexture, (GLenum texture), (texture), texture)
RECORDED_GL(glClientActiveTexture, (GLenum texture), (texture), texture)
RECORDED_GL(glBindTexture, (GLenum target, GLuint texture), (target, texture), target, texture)
RECORDED_GL(glEnable, (GLenum cap), (cap), cap)
RECORDED_GL(glEnableClientState, (GLenum array), (array), array)
RECORDED_GL(glDisableClientState, (GLenum array), (array), array)
RECORDED_GL(glDisable, (GLenum cap), (cap), cap)
RECORDED_GL(glTexEnvi, (GLenum target, GLenum pname, GLint param), (target, pname, param), pname,
            param)
RECORDED_GL(glTexEnvf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param), pname,
            param)
RECORDED_GL(glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param),
            pname, param)
RECORDED_GL(glTexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param),
            pname, param)
RECORDED_GL(glBlendFunc, (GLenum source, GLenum destination), (source, destination), source,
            destination)
RECORDED_GL(glAlphaFunc, (GLenum func, GLfloat ref), (func, ref), func, ref)
RECORDED_GL(glDepthMask, (GLboolean flag), (flag), flag)
RECORDED_GL(glDepthFunc, (GLenum func), (func), func)
RECORDED_GL(glShadeModel, (GLenum mode), (mode), mode)
RECORDED_GL(glCullFace, (GLenum mode), (mode), mode)
RECORDED_GL(glMaterialfv, (GLenum face, GLenum pname, const GLfloat* params), (face, pname, params),
            pname, params[0])
RECORDED_GL(glMaterialf, (GLenum face, GLenum pname, GLfloat param), (face, pname, param), pname,
            param)
RECORDED_GL(glColor4ub, (GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha),
            (red, green, blue, alpha), red, green, blue)
RECORDED_GL(glMatrixMode, (GLenum mode), (mode), mode)
RECORDED_GL(glLoadMatrixf, (const GLfloat* m), (m), m[0], m[5], m[13])
RECORDED_GL(glLoadIdentity, (), (), 0)
RECORDED_GL(glClear, (GLbitfield mask), (mask), mask)
RECORDED_GL(glPointSize, (GLfloat size), (size), size)
RECORDED_GL(glLineWidth, (GLfloat width), (width), width)
RECORDED_GL(glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),
            (mode, count, type, indices), mode, count, type)
RECORDED_GL(glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count), mode,
            first, count)
RECORDED_GL(glTexImage2D,
            (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
             GLint border, GLenum format, GLenum type, const void* pixels),
            (target, level, internalformat, width, height, border, format, type, pixels), level,
            width, height, format)
RECORDED_GL(glTexSubImage2D,
            (GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
             GLenum format, GLenum type, const void* pixels),
            (target, level, x, y, width, height, format, type, pixels), level, width, height,
            format)
RECORDED_GL(glCompressedTexImage2D,
            (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
             GLint border, GLsizei size, const void* data),
            (target, level, internalformat, width, height, border, size, data), level, width,
            height, size)
RECORDED_GL(glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height), x,
            y, width, height)
RECORDED_GL(glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height), x,
            y, width, height)
RECORDED_GL(glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),
            (target, size, data, usage), target, static_cast<double>(size), usage)
RECORDED_GL(glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),
            (target, offset, size, data), target, static_cast<double>(offset),
            static_cast<double>(size))
RECORDED_GL(glClipPlanef, (GLenum plane, const GLfloat* equation), (plane, equation), plane,
            equation[0], equation[1], equation[3])
