// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gl/gfx_gl_state.h"

#include <array>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace glstate {

namespace {

// Zero where nothing is known: every name below is then set at its next call.
struct KNOWN {
    // By capability: 1 off, 2 on.
    std::map<GLenum, int> caps;
    std::pair<GLenum, GLenum> blend{};
    int depthMask = 0;
    // No polygon mode, face or winding in OpenGL has the value zero, so zero can mean unknown here
    // without a flag.
    GLenum polygonMode = 0, cullFace = 0, frontFace = 0;
    // All zero while unknown; a rectangle of no width is set every time.
    std::array<GLint, 4> viewport{}, scissor{};
    // Transparent black is all zeros and a colour one may ask for, so only a flag can tell it from
    // unknown.
    bool clearColourKnown = false;
    std::array<GLfloat, 4> clearColour{};
    bool programKnown = false;
    GLuint program = 0;
    // Held as GL_TEXTURE0 plus the index, which is never zero, so zero means unknown.
    GLenum unit = 0;
    // By unit; a name plus one, so that texture 0 can be known.
    std::map<GLenum, GLuint> textures;
    GLuint vertexArray = 0, arrayBuffer = 0;
    bool vertexArrayKnown = false, arrayBufferKnown = false;
    // By vertex array; a name plus one, as for the textures.
    std::map<GLuint, GLuint> elementBuffers;
    // Keyed by program and location, because uniform values belong to the program object and
    // outlast a switch to another program and back.
    std::map<std::pair<GLuint, GLint>, std::vector<unsigned char>> uniforms;
};

KNOWN g_Known;

// Records the value before the driver has it, so a caller that gets true must make the GL call.
bool Changes(int& known, int value)
{
    if (known == value)
        return false;
    known = value;
    return true;
}

// True when the program in use does not hold these bytes at this location
// yet, which it then does.
bool UniformChanges(GLint location, const void* data, size_t bytes)
{
    // With no program known there is no key to file the bytes under, so a valid location is sent
    // and nothing is recorded.
    if (location == -1 || !g_Known.programKnown)
        return location != -1;
    // A first use creates an empty entry, whose size differs from that of any real value, so the
    // value is sent.
    std::vector<unsigned char>& held = g_Known.uniforms[{g_Known.program, location}];
    if (held.size() == bytes && std::memcmp(held.data(), data, bytes) == 0)
        return false;
    held.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + bytes);
    return true;
}

} // namespace

// Makes no GL call: the driver keeps its state and only the record goes. If a deleted program's
// name came back for a new one, bytes held under the old name would wrongly suppress its first
// uniforms.
void Forget() { g_Known = {}; }

void Enable(GLenum cap, bool on)
{
    // A capability not seen before enters the map as 0, which matches neither 1 nor 2, so even a
    // first disable reaches the driver.
    if (!Changes(g_Known.caps[cap], on ? 2 : 1))
        return;
    on ? glEnable(cap) : glDisable(cap);
}

void BlendFunc(GLenum source, GLenum destination)
{
    if (g_Known.blend == std::pair{source, destination})
        return;
    g_Known.blend = {source, destination};
    glBlendFunc(source, destination);
}

void DepthMask(bool on)
{
    if (Changes(g_Known.depthMask, on ? 2 : 1))
        glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void PolygonMode(GLenum mode)
{
    if (g_Known.polygonMode == mode)
        return;
    g_Known.polygonMode = mode;
    glPolygonMode(GL_FRONT_AND_BACK, mode);
}

// Nothing is put back afterwards: the caller must set its own states again, as DrawSky does
// through ApplyAllRenderStates.
void OpaqueFill()
{
    Enable(GL_BLEND, false);
    Enable(GL_DEPTH_TEST, false);
    // The depth mask also governs glClear, so depth writes must be turned on again before the
    // depth buffer can be cleared.
    DepthMask(false);
    Enable(GL_CULL_FACE, false);
    Enable(GL_STENCIL_TEST, false);
    PolygonMode(GL_FILL);
}

void CullFace(GLenum face)
{
    if (g_Known.cullFace == face)
        return;
    g_Known.cullFace = face;
    glCullFace(face);
}

void FrontFace(GLenum winding)
{
    if (g_Known.frontFace == winding)
        return;
    g_Known.frontFace = winding;
    glFrontFace(winding);
}

void Viewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    const std::array<GLint, 4> wanted{x, y, width, height};
    // After Forget the record is 0, 0, 0, 0; without the width test, a request for just that would
    // be taken as already set.
    if (g_Known.viewport == wanted && width > 0)
        return;
    g_Known.viewport = wanted;
    glViewport(x, y, width, height);
}

void Scissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    const std::array<GLint, 4> wanted{x, y, width, height};
    if (g_Known.scissor == wanted && width > 0)
        return;
    g_Known.scissor = wanted;
    glScissor(x, y, width, height);
}

void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    const std::array<GLfloat, 4> wanted{r, g, b, a};
    if (g_Known.clearColourKnown && g_Known.clearColour == wanted)
        return;
    g_Known.clearColourKnown = true;
    g_Known.clearColour = wanted;
    glClearColor(r, g, b, a);
}

void UseProgram(GLuint program)
{
    if (g_Known.programKnown && g_Known.program == program)
        return;
    g_Known.programKnown = true;
    g_Known.program = program;
    glUseProgram(program);
}

void ActiveTexture(GLenum unit)
{
    if (g_Known.unit == unit)
        return;
    g_Known.unit = unit;
    glActiveTexture(unit);
}

void BindTexture(GLuint texture)
{
    // The unit is known once any texture call has set it.
    if (g_Known.unit == 0) {
        // Which unit receives the texture is unknown, so the binding is made but not recorded.
        glBindTexture(GL_TEXTURE_2D, texture);
        return;
    }
    // Texture 5 is held as 6 and texture 0 as 1, while a unit not yet seen reads 0 and matches
    // neither.
    GLuint& known = g_Known.textures[g_Known.unit];
    if (known == texture + 1)
        return;
    known = texture + 1;
    glBindTexture(GL_TEXTURE_2D, texture);
}

void BindVertexArray(GLuint array)
{
    if (g_Known.vertexArrayKnown && g_Known.vertexArray == array)
        return;
    g_Known.vertexArrayKnown = true;
    g_Known.vertexArray = array;
    glBindVertexArray(array);
}

// This binding belongs to the context, not the vertex array, so it stays as it is when
// BindVertexArray switches arrays.
void BindArrayBuffer(GLuint buffer)
{
    if (g_Known.arrayBufferKnown && g_Known.arrayBuffer == buffer)
        return;
    g_Known.arrayBufferKnown = true;
    g_Known.arrayBuffer = buffer;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void BindElementBuffer(GLuint buffer)
{
    if (!g_Known.vertexArrayKnown) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
        return;
    }
    // Kept for each vertex array, since binding one brings its element buffer back; FlushSprites
    // relies on this and binds only spriteArray before drawing indexed.
    GLuint& known = g_Known.elementBuffers[g_Known.vertexArray];
    if (known == buffer + 1)
        return;
    known = buffer + 1;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

void Uniform1i(GLint location, GLint value)
{
    if (UniformChanges(location, &value, sizeof value))
        glUniform1i(location, value);
}

void Uniform1f(GLint location, GLfloat value)
{
    if (UniformChanges(location, &value, sizeof value))
        glUniform1f(location, value);
}

void Uniform2f(GLint location, GLfloat x, GLfloat y)
{
    const GLfloat v[] = {x, y};
    if (UniformChanges(location, v, sizeof v))
        glUniform2f(location, x, y);
}

void Uniform3f(GLint location, GLfloat x, GLfloat y, GLfloat z)
{
    const GLfloat v[] = {x, y, z};
    if (UniformChanges(location, v, sizeof v))
        glUniform3f(location, x, y, z);
}

void Uniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w)
{
    const GLfloat v[] = {x, y, z, w};
    if (UniformChanges(location, v, sizeof v))
        glUniform4f(location, x, y, z, w);
}

void Uniform3fv(GLint location, GLsizei count, const GLfloat* values)
{
    // The whole array is compared as one block: 4 vectors make 48 bytes, and a different count
    // differs in size and is sent again.
    if (UniformChanges(location, values, sizeof(GLfloat) * 3 * size_t(count)))
        glUniform3fv(location, count, values);
}

void UniformMatrix4fv(GLint location, const GLfloat* values)
{
    // Sent untransposed, so each row of four in memory becomes a column in the shader: m[3][2] of
    // a row-major matrix is float 14, column 3, row 2.
    if (UniformChanges(location, values, sizeof(GLfloat) * 16))
        glUniformMatrix4fv(location, 1, GL_FALSE, values);
}

} // namespace glstate
