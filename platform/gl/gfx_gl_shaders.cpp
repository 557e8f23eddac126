// SPDX-License-Identifier: GPL-3.0-or-later
// The programs of the OpenGL device: the 3D ones do what the
// fixed-function pipeline did (per-vertex lighting by directional lights,
// one modulating texture stage, linear fog); the 2D one draws sprites and
// text in back-buffer pixels.
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/gl/gfx_gl_device.h"
#include "platform/gl/gfx_gl_state.h"

namespace {

// Lighting is per vertex in world space, by the enabled lights packed to
// the front of the arrays. Normals go through the world
// matrix unnormalised unless asked; vertices without normals read the
// attribute's default, a zero normal, and so take the emissive and ambient
// terms only. Specular travels apart from the diffuse
// colour and is added after the texture stage.
const char* const VERTEX_3D = R"(#version 330 core
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inUv;

uniform mat4 world;
uniform mat4 worldViewProjection;
uniform vec4 viewDepth;
uniform bool remapDepth;
uniform vec3 eyePosition;
uniform bool lighting;
uniform bool normalizeNormals;
uniform bool specularEnable;
uniform vec4 materialDiffuse;
uniform vec4 materialAmbient;
uniform vec4 materialSpecular;
uniform vec4 materialEmissive;
uniform float materialPower;
uniform int lightCount;
uniform vec3 lightDirection[8];
uniform vec3 lightDiffuse[8];
uniform vec3 lightSpecular[8];
uniform vec3 lightAmbient[8];
uniform vec3 hemisphereSky;
uniform vec3 hemisphereGround;

out vec4 diffuseColour;
out vec3 specularColour;
out vec2 uv;
out float eyeDepth;

void main()
{
    vec4 worldPosition = world * vec4(inPosition, 1.0);
    gl_Position = worldViewProjection * vec4(inPosition, 1.0);
    if (remapDepth)
        gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;
    eyeDepth = dot(worldPosition, viewDepth);
    uv = inUv;
    specularColour = vec3(0.0);
    if (!lighting) {
        diffuseColour = vec4(1.0);
        return;
    }
    vec3 normal = (world * vec4(inNormal, 0.0)).xyz;
    if (normalizeNormals && dot(normal, normal) > 0.0)
        normal = normalize(normal);
    vec3 toEye = eyePosition - worldPosition.xyz;
    toEye = dot(toEye, toEye) > 0.0 ? normalize(toEye) : vec3(0.0);
    vec3 colour = materialEmissive.rgb;
    // A face turned from every light still shows its shape: the sky above
    // lights it warm, the ground below dim.
    if (dot(normal, normal) > 0.0) {
        float up = 0.5 + 0.5 * normalize(normal).y;
        colour += materialDiffuse.rgb * mix(hemisphereGround, hemisphereSky, up);
    }
    for (int i = 0; i < lightCount; ++i) {
        colour += materialAmbient.rgb * lightAmbient[i];
        if (dot(lightDirection[i], lightDirection[i]) == 0.0)
            continue;
        vec3 toLight = -normalize(lightDirection[i]);
        colour += materialDiffuse.rgb * lightDiffuse[i] * max(dot(normal, toLight), 0.0);
        if (specularEnable && materialPower > 0.0) {
            vec3 halfway = normalize(toLight + toEye);
            specularColour += materialSpecular.rgb * lightSpecular[i] *
                              pow(max(dot(normal, halfway), 0.0), materialPower);
        }
    }
    diffuseColour = vec4(clamp(colour, 0.0, 1.0), clamp(materialDiffuse.a, 0.0, 1.0));
    specularColour = clamp(specularColour, 0.0, 1.0);
}
)";

// Stage operations and arguments carry the device's own values: disable 1,
// select the first argument 2, modulate 4; the current colour 1, the
// texture 2. Built eight ways: with and without fog, with and without the
// specular highlight, and for any stage or for the one nearly every mesh
// uses, the texture modulating the colour and its alpha. A software
// rasteriser works through every branch of a shader for every pixel,
// whatever the uniforms: the built-in cases save it the ones they cannot
// take.
const char* const FRAGMENT_3D = R"(
in vec4 diffuseColour;
in vec3 specularColour;
in vec2 uv;
in float eyeDepth;

uniform sampler2D stageTexture;
uniform bool hasTexture;
uniform int colourOp;
uniform int colourArg1;
uniform int colourArg2;
uniform int alphaOp;
uniform int alphaArg1;
uniform int alphaArg2;
uniform float fogEnd;
uniform float fogRange;
uniform vec3 fogColour;

out vec4 fragment;

vec4 Argument(int which, vec4 texel)
{
    return which == 2 ? texel : diffuseColour;
}

vec4 Combine(int op, vec4 first, vec4 second)
{
    return op == 4 ? first * second : first;
}

void main()
{
#ifdef MODULATE
    vec4 result = texture(stageTexture, uv) * diffuseColour;
#else
    vec4 texel = hasTexture ? texture(stageTexture, uv) : vec4(1.0);
    vec4 result = diffuseColour;
    if (colourOp != 1) {
        result.rgb = Combine(colourOp, Argument(colourArg1, texel), Argument(colourArg2, texel)).rgb;
        if (alphaOp != 1)
            result.a = Combine(alphaOp, Argument(alphaArg1, texel), Argument(alphaArg2, texel)).a;
    }
#endif
#ifdef SPECULAR
    result.rgb = min(result.rgb + specularColour, vec3(1.0));
#endif
#ifdef FOG
    float visible = clamp((fogEnd - eyeDepth) / fogRange, 0.0, 1.0);
    result.rgb = mix(fogColour, result.rgb, visible);
#endif
    fragment = result;
}
)";

// Sprites come in world space with their lit colour worked out by the
// device, the same value the 3D program gives a vertex without a normal.
const char* const VERTEX_SPRITE = R"(
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inUv;
layout(location = 2) in vec4 inColour;
layout(location = 3) in float inSoftEdge;

uniform mat4 viewProjection;
uniform vec4 viewDepth;
uniform bool remapDepth;

out vec2 uv;
out vec4 colour;
#if defined(FOG) || defined(SOFT)
out float eyeDepth;
#endif
#ifdef SOFT
out float softEdge;
#endif

void main()
{
    gl_Position = viewProjection * vec4(inPosition, 1.0);
    if (remapDepth)
        gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;
#if defined(FOG) || defined(SOFT)
    eyeDepth = dot(vec4(inPosition, 1.0), viewDepth);
#endif
#ifdef SOFT
    softEdge = inSoftEdge;
#endif
    uv = inUv;
    colour = inColour;
}
)";

const char* const FRAGMENT_SPRITE = R"(
in vec2 uv;
in vec4 colour;
#if defined(FOG) || defined(SOFT)
in float eyeDepth;
#endif
#ifdef SOFT
in float softEdge;
uniform sampler2D sceneDepth;
// The viewport's corner and size in window pixels.
uniform vec4 depthViewport;
// Eye depth = y / (window depth - x), from the projection.
uniform vec2 depthFromWindow;
#endif
#ifdef FOG
uniform float fogEnd;
uniform float fogRange;
uniform vec3 fogColour;
#endif

uniform sampler2D stageTexture;
uniform float discardBelow;

out vec4 fragment;

void main()
{
    vec4 result = texture(stageTexture, uv) * colour;
#ifdef SOFT
    if (softEdge > 0.0) {
        float window = texture(sceneDepth, (gl_FragCoord.xy - depthViewport.xy) / depthViewport.zw).r;
        float behind = depthFromWindow.y / (window - depthFromWindow.x);
        result.a *= clamp((behind - eyeDepth) / softEdge, 0.0, 1.0);
    }
#endif
    // Blended by so little alpha, a pixel would round back to what it was:
    // leaving it saves the blend, where nothing else is written.
    if (result.a < discardBelow)
        discard;
#ifdef FOG
    float visible = clamp((fogEnd - eyeDepth) / fogRange, 0.0, 1.0);
    result.rgb = mix(fogColour, result.rgb, visible);
#endif
    fragment = result;
}
)";

const char* const VERTEX_2D = R"(#version 330 core
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inUv;
layout(location = 2) in vec4 inColour;

uniform vec2 targetSize;

out vec2 uv;
out vec4 colour;

void main()
{
    gl_Position = vec4(inPosition.x / targetSize.x * 2.0 - 1.0, 1.0 - inPosition.y / targetSize.y * 2.0, 0.0, 1.0);
    uv = inUv;
    colour = inColour;
}
)";

const char* const FRAGMENT_2D = R"(#version 330 core
in vec2 uv;
in vec4 colour;

uniform sampler2D image;

out vec4 fragment;

void main()
{
    fragment = texture(image, uv) * colour;
}
)";

const char* const VERTEX_SKY = R"(#version 330 core
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inUv;

uniform vec2 targetSize;

out vec2 uv;

void main()
{
    gl_Position = vec4(inPosition.x / targetSize.x * 2.0 - 1.0, 1.0 - inPosition.y / targetSize.y * 2.0, 0.0, 1.0);
    uv = inUv;
}
)";

// One texture read a pixel: everything else was worked out at the corners.
const char* const FRAGMENT_SKY = R"(#version 330 core
in vec2 uv;

uniform sampler2D sky;

out vec4 fragment;

void main()
{
    fragment = vec4(texture(sky, uv).rgb, 1.0);
}
)";

// The viewport's four corners as a strip, the picture's on them.
const char* const VERTEX_PICTURE = R"(#version 330 core
out vec2 uv;

void main()
{
    vec2 corner = vec2((gl_VertexID & 1) == 1 ? 1.0 : -1.0, gl_VertexID >= 2 ? 1.0 : -1.0);
    gl_Position = vec4(corner, 0.0, 1.0);
    uv = corner * 0.5 + 0.5;
}
)";

const char* const FRAGMENT_PICTURE = R"(#version 330 core
in vec2 uv;

uniform sampler2D picture;

out vec4 fragment;

void main()
{
    fragment = texture(picture, uv);
}
)";

GLuint CompileShader(GLenum kind, const char* source)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled)
        return shader;
    char log[1024] = "";
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "orbiant3d: shader: %s\n", log);
    glDeleteShader(shader);
    return 0;
}

GLuint CompileShader(GLenum kind, const char* header, const char* source)
{
    std::string text = std::string(header) + source;
    return CompileShader(kind, text.c_str());
}

// The first lines of a program's variant: the version, and a #define for
// each name switched on.
std::string VersionAndDefines(std::initializer_list<std::pair<const char*, bool>> switches)
{
    std::string header = "#version 330 core\n";
    for (const auto& [name, on] : switches)
        if (on)
            header += std::string("#define ") + name + "\n";
    return header;
}

GLuint LinkShaders(GLuint vertex, GLuint fragment)
{
    GLuint program = 0;
    if (vertex && fragment) {
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            char log[1024] = "";
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            std::fprintf(stderr, "orbiant3d: shader program: %s\n", log);
            glDeleteProgram(program);
            program = 0;
        }
    }
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return program;
}

GLuint LinkProgram(const char* vertexSource, const char* fragmentSource)
{
    return LinkShaders(CompileShader(GL_VERTEX_SHADER, vertexSource), CompileShader(GL_FRAGMENT_SHADER, fragmentSource));
}

// A program whose one image is read through the texture unit given, where
// its sampler stays; 0 when it does not link.
GLuint LinkProgramSampling(const char* vertexSource, const char* fragmentSource, const char* image, GLint unit)
{
    GLuint program = LinkProgram(vertexSource, fragmentSource);
    if (!program)
        return 0;
    glstate::UseProgram(program);
    glstate::Uniform1i(glGetUniformLocation(program, image), unit);
    return program;
}

}  // namespace

bool BuildProgram3D(PROGRAM3D& p, bool modulate, bool fog, bool specular)
{
    p.attempted = true;
    std::string header = VersionAndDefines({{"SPECULAR", specular}, {"MODULATE", modulate}, {"FOG", fog}});
    // Each variant compiles the vertex shader anew: one compiled shader
    // linked into all eight took Mesa twice as long.
    p.program = LinkShaders(CompileShader(GL_VERTEX_SHADER, VERTEX_3D),
                            CompileShader(GL_FRAGMENT_SHADER, header.c_str(), FRAGMENT_3D));
    if (!p.program)
        return false;
    auto at = [&](const char* name) { return glGetUniformLocation(p.program, name); };
    p.world = at("world");
    p.worldViewProjection = at("worldViewProjection");
    p.viewDepth = at("viewDepth");
    p.remapDepth = at("remapDepth");
    p.eyePosition = at("eyePosition");
    p.lighting = at("lighting");
    p.normalizeNormals = at("normalizeNormals");
    p.specularEnable = at("specularEnable");
    p.materialDiffuse = at("materialDiffuse");
    p.materialAmbient = at("materialAmbient");
    p.materialSpecular = at("materialSpecular");
    p.materialEmissive = at("materialEmissive");
    p.materialPower = at("materialPower");
    p.lightCount = at("lightCount");
    p.lightDirection = at("lightDirection");
    p.lightDiffuse = at("lightDiffuse");
    p.lightSpecular = at("lightSpecular");
    p.lightAmbient = at("lightAmbient");
    p.hemisphereSky = at("hemisphereSky");
    p.hemisphereGround = at("hemisphereGround");
    p.hasTexture = at("hasTexture");
    p.colourOp = at("colourOp");
    p.colourArg1 = at("colourArg1");
    p.colourArg2 = at("colourArg2");
    p.alphaOp = at("alphaOp");
    p.alphaArg1 = at("alphaArg1");
    p.alphaArg2 = at("alphaArg2");
    p.fogEnd = at("fogEnd");
    p.fogRange = at("fogRange");
    p.fogColour = at("fogColour");
    glstate::UseProgram(p.program);
    glstate::Uniform1i(at("stageTexture"), 0);
    return true;
}

bool BuildProgram2D(PROGRAM2D& p)
{
    // The 2D layer samples on its own unit, away from stage 0's filters.
    p.program = LinkProgramSampling(VERTEX_2D, FRAGMENT_2D, "image", 1);
    if (!p.program)
        return false;
    p.targetSize = glGetUniformLocation(p.program, "targetSize");
    return true;
}

bool BuildProgramSky(PROGRAMSKY& p)
{
    p.program = LinkProgramSampling(VERTEX_SKY, FRAGMENT_SKY, "sky", GLint(SKY_TEXTURE_UNIT));
    if (!p.program)
        return false;
    p.targetSize = glGetUniformLocation(p.program, "targetSize");
    return true;
}

GLuint BuildProgramPicture()
{
    return LinkProgramSampling(VERTEX_PICTURE, FRAGMENT_PICTURE, "picture", GLint(PICTURE_TEXTURE_UNIT));
}

bool BuildProgramSprite(PROGRAMSPRITE& p, bool fog, bool soft)
{
    p.attempted = true;
    std::string header = VersionAndDefines({{"FOG", fog}, {"SOFT", soft}});
    p.program = LinkShaders(CompileShader(GL_VERTEX_SHADER, header.c_str(), VERTEX_SPRITE),
                            CompileShader(GL_FRAGMENT_SHADER, header.c_str(), FRAGMENT_SPRITE));
    if (!p.program)
        return false;
    auto at = [&](const char* name) { return glGetUniformLocation(p.program, name); };
    p.viewProjection = at("viewProjection");
    p.viewDepth = at("viewDepth");
    p.remapDepth = at("remapDepth");
    p.fogEnd = at("fogEnd");
    p.fogRange = at("fogRange");
    p.fogColour = at("fogColour");
    p.depthViewport = at("depthViewport");
    p.depthFromWindow = at("depthFromWindow");
    p.discardBelow = at("discardBelow");
    glstate::UseProgram(p.program);
    glstate::Uniform1i(at("stageTexture"), 0);
    glstate::Uniform1i(at("sceneDepth"), DEPTH_COPY_UNIT);
    return true;
}
