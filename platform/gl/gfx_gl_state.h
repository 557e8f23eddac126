// SPDX-License-Identifier: GPL-3.0-or-later
// The states, bindings and uniform values last given to the driver, so that
// a call that would set what is already set is not made: a driver on real
// hardware pays for each call, changed or not. Every call of these kinds in
// the device goes through here, so what is kept is what the driver holds.
// One context per process: the device forgets it all when it is made and
// whenever it deletes objects, whose names the driver may give out again.
#pragma once

#include <epoxy/gl.h>

namespace glstate {

void Forget();

void Enable(GLenum cap, bool on);
void BlendFunc(GLenum source, GLenum destination);
void DepthMask(bool on);
void PolygonMode(GLenum mode);
void CullFace(GLenum face);
// A pass that only writes colour over its target: no blending, depth test,
// depth writes, culling or stencil, and filled polygons.
void OpaqueFill();
void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
void Scissor(GLint x, GLint y, GLsizei width, GLsizei height);
void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void FrontFace(GLenum winding);
void UseProgram(GLuint program);
void ActiveTexture(GLenum unit);
// On the active unit.
void BindTexture(GLuint texture);
void BindVertexArray(GLuint array);
void BindArrayBuffer(GLuint buffer);
// Into the vertex array bound, which holds it.
void BindElementBuffer(GLuint buffer);

// To the program in use; none at location -1, where the program has no
// such uniform.
void Uniform1i(GLint location, GLint value);
void Uniform1f(GLint location, GLfloat value);
void Uniform2f(GLint location, GLfloat x, GLfloat y);
void Uniform3f(GLint location, GLfloat x, GLfloat y, GLfloat z);
void Uniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w);
void Uniform3fv(GLint location, GLsizei count, const GLfloat* values);
void UniformMatrix4fv(GLint location, const GLfloat* values);

} // namespace glstate
