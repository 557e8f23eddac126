// SPDX-License-Identifier: GPL-3.0-or-later
// The OpenGL device's backdrop: the sky's triangles, drawn with a program
// that reads one texel a pixel, before anything else of the frame.
#include "platform/gl/gfx_gl_device.h"
#include "platform/gl/gfx_gl_state.h"

void GLDEVICE::CreateSkyObjects()
{
    // Around the horizon the image repeats; up and down it ends.
    skySampler = MakeLinearSampler(SKY_TEXTURE_UNIT, GL_REPEAT);
    glGenVertexArrays(1, &arraySky);
    glGenBuffers(1, &bufferSky);
    glstate::BindVertexArray(arraySky);
    glstate::BindArrayBuffer(bufferSky);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(SKYVERTEX), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SKYVERTEX), reinterpret_cast<void*>(8));
    glstate::BindVertexArray(0);
}

void GLDEVICE::DeleteSkyObjects()
{
    glDeleteBuffers(1, &bufferSky);
    glDeleteVertexArrays(1, &arraySky);
    glDeleteSamplers(1, &skySampler);
    glDeleteProgram(programSky.program);
}

void GLDEVICE::DrawSky(TEXTURE* image, const SKYVERTEX* vertices, uint32_t count)
{
    if (!image || !vertices || count < 3 || In2D())
        return;
    FlushSprites();
    glstate::UseProgram(programSky.program);
    program3DInUse = false;
    glstate::Uniform2f(programSky.targetSize, float(backBufferWidth), float(backBufferHeight));
    glstate::OpaqueFill();
    glstate::ActiveTexture(GL_TEXTURE0 + SKY_TEXTURE_UNIT);
    glstate::BindTexture(static_cast<GLTEXTURE*>(image)->name);
    glstate::ActiveTexture(GL_TEXTURE0);
    glstate::BindVertexArray(arraySky);
    glstate::BindArrayBuffer(bufferSky);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * sizeof(SKYVERTEX)), vertices, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(count));
    glstate::BindVertexArray(0);
    ApplyAllRenderStates();
}
