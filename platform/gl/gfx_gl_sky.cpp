// The OpenGL device's backdrop: the sky's triangles, drawn with a program
// that reads one texel a pixel, before anything else of the frame.
#include "platform/gl/gfx_gl_device.h"

void GLDEVICE::CreateSkyObjects()
{
    glGenSamplers(1, &skySampler);
    glSamplerParameteri(skySampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(skySampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Around the horizon the image repeats; up and down it ends.
    glSamplerParameteri(skySampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(skySampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindSampler(SKY_TEXTURE_UNIT, skySampler);
    glGenVertexArrays(1, &arraySky);
    glGenBuffers(1, &bufferSky);
    glBindVertexArray(arraySky);
    glBindBuffer(GL_ARRAY_BUFFER, bufferSky);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(SKYVERTEX), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SKYVERTEX), reinterpret_cast<void*>(8));
    glBindVertexArray(0);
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
    glUseProgram(programSky.program);
    program3DInUse = false;
    glUniform2f(programSky.targetSize, float(backBufferWidth), float(backBufferHeight));
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glActiveTexture(GL_TEXTURE0 + SKY_TEXTURE_UNIT);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLTEXTURE*>(image)->name);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(arraySky);
    glBindBuffer(GL_ARRAY_BUFFER, bufferSky);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * sizeof(SKYVERTEX)), vertices, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(count));
    glBindVertexArray(0);
    ApplyAllRenderStates();
}
