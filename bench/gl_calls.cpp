// SPDX-License-Identifier: GPL-3.0-or-later
// What the OpenGL device asks of the driver in a frame, on the attract screen,
// in play at full load (see fullload.h) and with the pause menu or the
// options screen open over it: the state calls and how many of
// them set what is already set, the uniform calls and how many change
// nothing or go to location -1, the draw calls, the uploads (buffer and
// texture data) and the clears of the stencil buffer, which nothing uses. A driver on real hardware pays for each call, whatever a
// software renderer makes of them. Counted by wrapping libepoxy's function
// pointers once the device has drawn, so the device itself pays nothing for
// it. Run it under Xvfb (xvfb-run -s "-screen 0 1024x768x24"). With
// ORB_FRAME_FOLDER set, it writes a frame of each screen there
// (gl_calls_<screen>.png), so two builds' pictures can be compared.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "fullload.h"
#include "game/menu.h"
#include "windowed.h"

namespace {

struct COUNTS {
    double state = 0, stateRedundant = 0;
    double uniform = 0, uniformUnchanged = 0, uniformNoLocation = 0;
    double draws = 0, uploads = 0;
    double stencilClears = 0;
};

COUNTS g_Counts;

// What the driver holds, as far as these calls have set it; what has not
// been seen yet counts as changed.
struct SEEN {
    std::map<std::vector<int64_t>, std::vector<int64_t>> states;
    std::map<std::pair<GLuint, GLint>, std::vector<char>> uniforms;
    GLuint program = 0;
    GLuint unit = 0;
    GLuint vertexArray = 0;
    GLuint arrayBuffer = 0;
};

SEEN g_Seen;

void CountState(std::vector<int64_t> key, std::vector<int64_t> value)
{
    g_Counts.state += 1;
    auto [at, added] = g_Seen.states.try_emplace(std::move(key), value);
    if (!added && at->second == value)
        g_Counts.stateRedundant += 1;
    at->second = std::move(value);
}

void CountUniform(GLint location, const void* data, size_t bytes)
{
    g_Counts.uniform += 1;
    if (location == -1) {
        g_Counts.uniformNoLocation += 1;
        return;
    }
    std::vector<char> value(static_cast<const char*>(data), static_cast<const char*>(data) + bytes);
    auto [at, added] = g_Seen.uniforms.try_emplace({g_Seen.program, location}, value);
    if (!added && at->second == value)
        g_Counts.uniformUnchanged += 1;
    at->second = std::move(value);
}

// A deleted object's name may come back for a new one: nothing bound is
// known any more.
void ForgetBindings() { g_Seen.states.clear(); }

enum KEY : int64_t {
    K_CAP,
    K_BLEND,
    K_DEPTHMASK,
    K_DEPTHFUNC,
    K_CULL,
    K_FRONT,
    K_POLYGON,
    K_PROGRAM,
    K_UNIT,
    K_TEXTURE,
    K_SAMPLER,
    K_BUFFER,
    K_ARRAY,
    K_FRAMEBUFFER,
    K_VIEWPORT,
    K_SCISSOR,
    K_CLEARCOLOUR,
    K_STENCILMASK,
    K_ATTRIBON,
    K_ATTRIB,
    K_TEXPARAM,
    K_SAMPLERPARAM,
    K_PIXELSTORE,
};

// Each wrapper counts, then calls the driver's own function.
#define WRAP(name, params, args, ...)                                                                                  \
    decltype(epoxy_##name) real_##name;                                                                                \
    void GLAPIENTRY wrap_##name params                                                                                 \
    {                                                                                                                  \
        __VA_ARGS__;                                                                                                   \
        real_##name args;                                                                                              \
    }

#define I(x) int64_t(x)

WRAP(glEnable, (GLenum cap), (cap), CountState({K_CAP, I(cap)}, {1}))
WRAP(glDisable, (GLenum cap), (cap), CountState({K_CAP, I(cap)}, {0}))
WRAP(glBlendFunc, (GLenum s, GLenum d), (s, d), CountState({K_BLEND}, {I(s), I(d)}))
WRAP(glDepthMask, (GLboolean on), (on), CountState({K_DEPTHMASK}, {I(on)}))
WRAP(glDepthFunc, (GLenum f), (f), CountState({K_DEPTHFUNC}, {I(f)}))
WRAP(glCullFace, (GLenum f), (f), CountState({K_CULL}, {I(f)}))
WRAP(glFrontFace, (GLenum f), (f), CountState({K_FRONT}, {I(f)}))
WRAP(glPolygonMode, (GLenum f, GLenum m), (f, m), CountState({K_POLYGON, I(f)}, {I(m)}))
WRAP(glUseProgram, (GLuint p), (p), (g_Seen.program = p, CountState({K_PROGRAM}, {I(p)})))
WRAP(glActiveTexture, (GLenum u), (u), (g_Seen.unit = u, CountState({K_UNIT}, {I(u)})))
WRAP(glBindTexture, (GLenum t, GLuint n), (t, n), CountState({K_TEXTURE, I(g_Seen.unit), I(t)}, {I(n)}))
WRAP(glBindSampler, (GLuint u, GLuint s), (u, s), CountState({K_SAMPLER, I(u)}, {I(s)}))
// The element array's binding belongs to the vertex array.
WRAP(glBindBuffer, (GLenum t, GLuint b), (t, b),
     ((t == GL_ARRAY_BUFFER ? void(g_Seen.arrayBuffer = b) : void()),
      CountState({K_BUFFER, I(t), t == GL_ELEMENT_ARRAY_BUFFER ? I(g_Seen.vertexArray) : 0}, {I(b)})))
WRAP(glBindVertexArray, (GLuint a), (a), (g_Seen.vertexArray = a, CountState({K_ARRAY}, {I(a)})))
WRAP(glBindFramebuffer, (GLenum t, GLuint f), (t, f),
     (t == GL_FRAMEBUFFER ? (CountState({K_FRAMEBUFFER, GL_READ_FRAMEBUFFER}, {I(f)}),
                             g_Seen.states[{K_FRAMEBUFFER, GL_DRAW_FRAMEBUFFER}] = {I(f)}, void())
                          : CountState({K_FRAMEBUFFER, I(t)}, {I(f)})))
WRAP(glViewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h), CountState({K_VIEWPORT}, {x, y, w, h}))
WRAP(glScissor, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h), CountState({K_SCISSOR}, {x, y, w, h}))
WRAP(glClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a),
     CountState({K_CLEARCOLOUR}, {I(r * 1e6), I(g * 1e6), I(b * 1e6), I(a * 1e6)}))
WRAP(glStencilMask, (GLuint m), (m), CountState({K_STENCILMASK}, {I(m)}))
WRAP(glEnableVertexAttribArray, (GLuint i), (i), CountState({K_ATTRIBON, I(g_Seen.vertexArray), I(i)}, {1}))
WRAP(glVertexAttribPointer, (GLuint i, GLint n, GLenum t, GLboolean norm, GLsizei stride, const void* p),
     (i, n, t, norm, stride, p),
     CountState({K_ATTRIB, I(g_Seen.vertexArray), I(i)},
                {I(g_Seen.arrayBuffer), n, I(t), I(norm), stride, I(reinterpret_cast<intptr_t>(p))}))
WRAP(glTexParameteri, (GLenum t, GLenum p, GLint v), (t, p, v),
     CountState({K_TEXPARAM, I(g_Seen.unit), I(t), I(p)}, {v}))
WRAP(glSamplerParameteri, (GLuint s, GLenum p, GLint v), (s, p, v), CountState({K_SAMPLERPARAM, I(s), I(p)}, {v}))
WRAP(glPixelStorei, (GLenum p, GLint v), (p, v), CountState({K_PIXELSTORE, I(p)}, {v}))

WRAP(glUniform1i, (GLint l, GLint v), (l, v), CountUniform(l, &v, sizeof v))
WRAP(glUniform1f, (GLint l, GLfloat v), (l, v), CountUniform(l, &v, sizeof v))
WRAP(glUniform2f, (GLint l, GLfloat a, GLfloat b), (l, a, b), {
    GLfloat v[] = {a, b};
    CountUniform(l, v, sizeof v);
})
WRAP(glUniform3f, (GLint l, GLfloat a, GLfloat b, GLfloat c), (l, a, b, c), {
    GLfloat v[] = {a, b, c};
    CountUniform(l, v, sizeof v);
})
WRAP(glUniform4f, (GLint l, GLfloat a, GLfloat b, GLfloat c, GLfloat d), (l, a, b, c, d), {
    GLfloat v[] = {a, b, c, d};
    CountUniform(l, v, sizeof v);
})
WRAP(glUniform3fv, (GLint l, GLsizei n, const GLfloat* v), (l, n, v),
     CountUniform(l, v, sizeof(GLfloat) * 3 * size_t(n)))
WRAP(glUniformMatrix4fv, (GLint l, GLsizei n, GLboolean t, const GLfloat* v), (l, n, t, v),
     CountUniform(l, v, sizeof(GLfloat) * 16 * size_t(n) + t))

WRAP(glDrawArrays, (GLenum m, GLint f, GLsizei n), (m, f, n), g_Counts.draws += 1)
WRAP(glDrawElements, (GLenum m, GLsizei n, GLenum t, const void* i), (m, n, t, i), g_Counts.draws += 1)
WRAP(glDrawElementsBaseVertex, (GLenum m, GLsizei n, GLenum t, const void* i, GLint b), (m, n, t, i, b),
     g_Counts.draws += 1)

WRAP(glClear, (GLbitfield mask), (mask), g_Counts.stencilClears += (mask & GL_STENCIL_BUFFER_BIT) != 0)

WRAP(glBufferData, (GLenum t, GLsizeiptr n, const void* d, GLenum u), (t, n, d, u), g_Counts.uploads += 1)
WRAP(glBufferSubData, (GLenum t, GLintptr o, GLsizeiptr n, const void* d), (t, o, n, d), g_Counts.uploads += 1)
WRAP(glTexImage2D, (GLenum t, GLint l, GLint f, GLsizei w, GLsizei h, GLint b, GLenum pf, GLenum ty, const void* d),
     (t, l, f, w, h, b, pf, ty, d), g_Counts.uploads += 1)
WRAP(glTexSubImage2D, (GLenum t, GLint l, GLint x, GLint y, GLsizei w, GLsizei h, GLenum pf, GLenum ty, const void* d),
     (t, l, x, y, w, h, pf, ty, d), g_Counts.uploads += 1)

WRAP(glDeleteTextures, (GLsizei n, const GLuint* v), (n, v), ForgetBindings())
WRAP(glDeleteBuffers, (GLsizei n, const GLuint* v), (n, v), ForgetBindings())
WRAP(glDeleteVertexArrays, (GLsizei n, const GLuint* v), (n, v), ForgetBindings())
WRAP(glDeleteFramebuffers, (GLsizei n, const GLuint* v), (n, v), ForgetBindings())
WRAP(glDeleteSamplers, (GLsizei n, const GLuint* v), (n, v), ForgetBindings())
WRAP(glDeleteProgram, (GLuint p), (p), (ForgetBindings(), g_Seen.uniforms.clear()))

// libepoxy's pointer may still lead to its own resolver, which would call
// the wrapper again: the wrapper goes straight to the driver.
#define INSTALL(name)                                                                                                  \
    real_##name = reinterpret_cast<decltype(epoxy_##name)>(SDL_GL_GetProcAddress(#name));                              \
    epoxy_##name = wrap_##name;

void InstallCounters()
{
    INSTALL(glEnable)
    INSTALL(glDisable)
    INSTALL(glBlendFunc) INSTALL(glDepthMask) INSTALL(glDepthFunc) INSTALL(glCullFace) INSTALL(glFrontFace)
        INSTALL(glPolygonMode) INSTALL(glUseProgram) INSTALL(glActiveTexture) INSTALL(glBindTexture)
            INSTALL(glBindSampler) INSTALL(glBindBuffer) INSTALL(glBindVertexArray) INSTALL(glBindFramebuffer)
                INSTALL(glViewport) INSTALL(glScissor) INSTALL(glClearColor) INSTALL(glStencilMask)
                    INSTALL(glEnableVertexAttribArray) INSTALL(glVertexAttribPointer) INSTALL(glTexParameteri)
                        INSTALL(glSamplerParameteri) INSTALL(glPixelStorei) INSTALL(glUniform1i) INSTALL(glUniform1f)
                            INSTALL(glUniform2f) INSTALL(glUniform3f) INSTALL(glUniform4f) INSTALL(glUniform3fv)
                                INSTALL(glUniformMatrix4fv) INSTALL(glDrawArrays) INSTALL(glDrawElements)
                                    INSTALL(glDrawElementsBaseVertex) INSTALL(glClear) INSTALL(glBufferData) INSTALL(glBufferSubData)
                                        INSTALL(glTexImage2D) INSTALL(glTexSubImage2D) INSTALL(glDeleteTextures)
                                            INSTALL(glDeleteBuffers) INSTALL(glDeleteVertexArrays)
                                                INSTALL(glDeleteFramebuffers) INSTALL(glDeleteSamplers)
                                                    INSTALL(glDeleteProgram)
}

// Installed once per program; each benchmark's world starts from what its
// first frame sets.
void StartCounting()
{
    static bool installed = false;
    if (!installed)
        InstallCounters();
    installed = true;
    g_Seen = {};
}

template <typename STEP> void CountFrames(benchmark::State& state, STEP step)
{
    StartCounting();
    // The first frame tells what the driver holds; the ones after are counted.
    step();
    g_Counts = {};
    int frames = 0;
    for (auto _ : state) {
        step();
        ++frames;
    }
    auto report = [&](const char* name, double value) { state.counters[name] = value / frames; };
    report("state", g_Counts.state);
    report("state_redundant", g_Counts.stateRedundant);
    report("uniform", g_Counts.uniform);
    report("uniform_unchanged", g_Counts.uniformUnchanged);
    report("uniform_to_-1", g_Counts.uniformNoLocation);
    report("draws", g_Counts.draws);
    report("uploads", g_Counts.uploads);
    report("stencil_clears", g_Counts.stencilClears);
}

void DrawStep()
{
    FULLLOAD::BeforeStep();
    FULLLOAD::Step();
    g_Renderer->ApplyView();
    g_Renderer->DrawFrame();
    DestroyPass();
}

// A paused game draws only now and then: this frame is drawn here.
void SaveFrame(const char* screen)
{
    const char* folder = std::getenv("ORB_FRAME_FOLDER");
    GFXDEVICE* device = RendererDevice();
    if (!folder || !device)
        return;
    device->CaptureNextFrame();
    DrawStep();
    std::string path = std::string(folder) + "/gl_calls_" + screen + ".png";
    SaveImagePng(device->CapturedFrame(), path.c_str());
}

void AttractCalls(benchmark::State& state)
{
    WithoutAudioDevice();
    GAMEFOLDER folder(ORB_GAME_DIR);
    GAMEHARNESS game({.window = true});
    if (SkippedWithoutDevice(state))
        return;
    // The camera settles and the table shows.
    game.Run(120);
    SaveFrame("attract");
    CountFrames(state, DrawStep);
}

// In play at full load, with a screen opened over it or none.
void PlayCalls(benchmark::State& state, void (*open)(), const char* screen)
{
    WithoutAudioDevice();
    GAMEFOLDER folder(ORB_GAME_DIR);
    GAMEHARNESS game({.window = true});
    if (SkippedWithoutDevice(state))
        return;
    FULLLOAD world(game);
    if (!open) {
        SaveFrame(screen);
        CountFrames(state, [&] {
            world.Refill();
            DrawStep();
        });
        return;
    }
    // The pilot's buttons would work the screen: the player lets go.
    game.SetButtons(0);
    game.SetMotion(0, 0);
    open();
    game.Run(30);
    SaveFrame(screen);
    CountFrames(state, DrawStep);
}

} // namespace

BENCHMARK(AttractCalls)->Iterations(120)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlayCalls, play, nullptr, "play")->Iterations(120)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlayCalls, pause_menu, OpenPauseMenu, "pause_menu")->Iterations(120)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlayCalls, options, OpenOptions, "options")->Iterations(120)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
