// The shaders' text (GLSL ES 3.00, nothing a WebGL2 context lacks) and their building.
#include "gl/Shaders.h"
#include <GLES3/gl3.h>
#include <string>

namespace voltikon::gfx {

// The fixed studio light (sky, ground, key and fill) is smooth over every surface, so it is worked out per
// vertex with a distant viewer; the scene's own lights, which are near and small, are worked out per pixel.
// Lighting is in linear colour (gamma 2: squares in, square root out) with a soft shoulder at the top, so lit
// lamps saturate gently instead of clipping to white. The maths avoids pow, exp and lane-indexed uniform
// arrays: a software renderer spends most of a frame in these shaders.
//
// Builds of the mesh shader differ by what a draw needs, since a software renderer pays on every pixel for
// every line a build has, whether a branch skips it or not:
//   LIGHTS 0, 1, 2 or 4: how many scene lights reach the part (or the screen tile of a large part);
//   FLAT: a box or plane, whose faces keep one normal (bar a box's narrow rounded edges); with a distant
//         viewer the key highlight is then the same all over a face and is worked out per vertex, exactly,
//         and without a picture the whole studio light (colour times light, plus highlight) comes per
//         vertex, leaving only the spot per pixel;
//   TEXTURED: the material has a picture;
//   BATCHED: one draw holds many parts, each vertex naming its part (aPart, from uFirstRow on), whose place,
//         material and lights are a row of the uParts table (see kPartTexels); the vertex shader reads them
//         and hands the fragment shader what it needs as values constant over a triangle;
//   TILED (with BATCHED, LIGHTS 4): a large part's lights are those of the screen tile the pixel lies in
//         (see splitIntoTiles), four indices into the uLights table per tile in its row, so that the part
//         takes the same lights in one draw as tile by tile.
extern const char* const kLitVs = R"(
#if defined(FLAT) && !defined(TEXTURED)
#define STUDIO_PER_VERTEX
#endif
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
#ifdef BATCHED
layout(location = 3) in float aPart;
uniform highp sampler2D uParts;
uniform int uFirstRow;
flat out vec4 vPartColor;
flat out vec4 vPartLook; // emission, highlight sharpness
flat out float vPartSpec;
#ifdef TILED
flat out int vRow;
#elif LIGHTS > 0
flat out vec4 vLightPos[LIGHTS];
flat out vec3 vLightColor[LIGHTS];
#endif
#else
uniform mat4 uModel;
uniform mat3 uNormalMat;
#endif
uniform mat4 uViewProj;
uniform vec3 uKeyDir;
uniform vec3 uKeyColor;
uniform vec3 uFillDir;
uniform vec3 uFillColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uUp;
#ifdef FLAT
uniform vec3 uKeyHalf;
#ifndef BATCHED
uniform float uSpecK;
#endif
#endif
#ifdef STUDIO_PER_VERTEX
#ifndef BATCHED
uniform vec4 uColor;
uniform float uSpecAmount;
#endif
out vec3 vStudio;
#else
#ifdef FLAT
out vec3 vKeySpec;
#endif
out vec3 vAmbient;
#endif
#if LIGHTS > 0
out vec3 vWorld;
#endif
#if LIGHTS > 0 || !defined(FLAT)
out vec3 vNormal;
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
#ifdef BATCHED
    int row = uFirstRow + int(aPart);
#define PART(i) texelFetch(uParts, ivec2(i, row), 0)
    mat4 uModel = mat4(PART(0), PART(1), PART(2), PART(3));
    mat3 uNormalMat = mat3(PART(4).xyz, PART(5).xyz, PART(6).xyz);
    vec4 uColor = PART(7);
    vec4 look = PART(8);
    float uSpecK = look.w;
    float uSpecAmount = PART(9).x;
    vPartColor = uColor;
    vPartLook = look;
    vPartSpec = uSpecAmount;
#ifdef TILED
    vRow = row;
#elif LIGHTS > 0
    for (int i = 0; i < LIGHTS; ++i) {
        vLightPos[i] = PART(10 + i);
        vLightColor[i] = PART(14 + i).xyz;
    }
#endif
#endif
    vec4 w = uModel * vec4(aPos, 1.0);
    vec3 n = normalize(uNormalMat * aNormal);
#if LIGHTS > 0
    vWorld = w.xyz;
#endif
#if LIGHTS > 0 || !defined(FLAT)
    vNormal = n;
#endif
#ifdef TEXTURED
    vUv = aUv;
#endif
    float nk = dot(n, uKeyDir);
    vec3 ambient = mix(uGround, uSky, dot(n, uUp) * 0.5 + 0.5) + uKeyColor * max((nk + 0.35) * (1.0 / 1.35), 0.0) +
                   uFillColor * max(dot(n, uFillDir), 0.0);
#ifdef FLAT
    float t = clamp(1.0 - uSpecK * (1.0 - dot(n, uKeyHalf)), 0.0, 1.0);
    t *= t;
    vec3 keySpec = uKeyColor * (t * t);
#endif
#ifdef STUDIO_PER_VERTEX
    vStudio = uColor.rgb * ambient + keySpec * uSpecAmount;
#else
#ifdef FLAT
    vKeySpec = keySpec;
#endif
    vAmbient = ambient;
#endif
    gl_Position = uViewProj * w;
}
)";

extern const char* const kLitFs = R"(
precision highp float;
#if defined(FLAT) && !defined(TEXTURED)
#define STUDIO_PER_VERTEX
#endif
#if LIGHTS > 0
in vec3 vWorld;
#endif
#if LIGHTS > 0 || !defined(FLAT)
in vec3 vNormal;
#endif
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
#ifdef STUDIO_PER_VERTEX
in vec3 vStudio;
#else
#ifdef FLAT
in vec3 vKeySpec;
#else
uniform vec3 uKeyHalf;
uniform vec3 uKeyColor;
#endif
in vec3 vAmbient;
#endif
#ifdef BATCHED
flat in vec4 vPartColor;
flat in vec4 vPartLook;
flat in float vPartSpec;
#define uColor vPartColor
#define uEmission vPartLook.xyz
#define uSpecK vPartLook.w
#define uSpecAmount vPartSpec
#ifdef TILED
flat in int vRow;
uniform highp sampler2D uParts;
uniform highp sampler2D uLights; // row 0 a dark light, then the frame's: position and 1 / reach, colour
uniform vec3 uCellX;             // the tiles' inner edges, in the pixels drawn
uniform vec4 uCellY;
uniform float uCellY4;
#define uLightPos tilePos
#define uLightColor tileColor
#elif LIGHTS > 0
flat in vec4 vLightPos[LIGHTS];
flat in vec3 vLightColor[LIGHTS];
#define uLightPos vLightPos
#define uLightColor vLightColor
#endif
#else
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uSpecK;
uniform float uSpecAmount;
#if LIGHTS > 0
uniform vec4 uLightPos[LIGHTS];
uniform vec3 uLightColor[LIGHTS];
#endif
#endif
uniform vec3 uViewDir;
uniform vec2 uInvScreen;
out vec4 fragColor;
// Close to pow(x, 4k) near x = 1, where a highlight lives.
float highlight(float x) {
    float t = clamp(1.0 - uSpecK * (1.0 - x), 0.0, 1.0);
    t *= t;
    return t * t;
}
#if LIGHTS > 0
// Beyond its reach a light adds nothing; no early return, which a software renderer would only mask.
void pointLight(vec4 pos, vec3 color, vec3 n, inout vec3 light, inout vec3 specular) {
    vec3 d = pos.xyz - vWorld;
    float dd = dot(d, d);
    float att = max(1.0 - dd * pos.w * pos.w, 0.0);
    att *= att;
    vec3 l = d * inversesqrt(max(dd, 1e-8));
    light += color * (att * max((dot(n, l) + 0.25) * (1.0 / 1.25), 0.0));
    specular += color * (att * highlight(dot(n, normalize(l + uViewDir))));
}
#endif
void main() {
#ifdef TILED
    vec2 fc = gl_FragCoord.xy;
    int cell = int(dot(step(uCellX, vec3(fc.x)), vec3(1.0))) +
               4 * int(dot(step(uCellY, vec4(fc.y)), vec4(1.0)) + step(uCellY4, fc.y));
    vec4 which = texelFetch(uParts, ivec2(PART_CELLS + cell, vRow), 0);
    vec4 tilePos[4];
    vec3 tileColor[4];
    for (int i = 0; i < 4; ++i) {
        tilePos[i] = texelFetch(uLights, ivec2(0, int(which[i])), 0);
        tileColor[i] = texelFetch(uLights, ivec2(1, int(which[i])), 0).xyz;
    }
#endif
    vec4 base = uColor;
#ifdef TEXTURED
    vec4 t = texture(uTex, vUv);
    base *= vec4(t.rgb * t.rgb, t.a);
#endif
    // The studio light falls off towards the screen's edges like a soft spotlight on the machine.
    vec2 q = (gl_FragCoord.xy * uInvScreen - vec2(0.5, 0.52)) * vec2(1.7, 1.4);
    float spot = 1.05 - 0.5 * min(dot(q, q), 1.0);
#ifdef STUDIO_PER_VERTEX
    vec3 light = vec3(0.0);
    vec3 specular = vec3(0.0);
#elif defined(FLAT)
    vec3 light = vAmbient * spot;
    vec3 specular = vKeySpec * spot;
#else
    vec3 light = vAmbient * spot;
    vec3 n = normalize(vNormal);
    vec3 specular = uKeyColor * (highlight(dot(n, uKeyHalf)) * spot);
#endif
#if defined(FLAT) && LIGHTS > 0
    vec3 n = normalize(vNormal); // one normal across a face, but a box's rounded edges bend it
#endif
    // Spelled out with constant indices: a software renderer reads a uniform array indexed by a loop counter
    // lane by lane.
#if LIGHTS > 0
    pointLight(uLightPos[0], uLightColor[0], n, light, specular);
#endif
#if LIGHTS > 1
    pointLight(uLightPos[1], uLightColor[1], n, light, specular);
#endif
#if LIGHTS > 2
    pointLight(uLightPos[2], uLightColor[2], n, light, specular);
    pointLight(uLightPos[3], uLightColor[3], n, light, specular);
#endif
#ifdef STUDIO_PER_VERTEX
    vec3 c = vStudio * spot + uEmission;
#if LIGHTS > 0
    c += base.rgb * light + specular * uSpecAmount;
#endif
#else
    vec3 c = base.rgb * light + specular * uSpecAmount + uEmission;
#endif
    vec3 over = max(c - 0.8, 0.0);
    c = min(c, vec3(0.8)) + over / (1.0 + over * 5.0);
    fragColor = vec4(sqrt(c) * base.a, base.a);
}
)";

// A contact shadow: black, darkest where the part meets the panel (u = 0) and gone at its spread (u = 1).
// Worked out from the interpolated u rather than read from a picture, whose mip level would follow the
// screen derivatives and so differ at the edge of a partly redrawn rectangle.
// BATCHED as the mesh shader's: the place is the row's first four texels, the strength its colour's alpha.
extern const char* const kShadowVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
#ifdef BATCHED
layout(location = 3) in float aPart;
uniform highp sampler2D uParts;
uniform int uFirstRow;
flat out float vStrength;
#else
uniform mat4 uModel;
#endif
uniform mat4 uViewProj;
out float vFade;
void main() {
#ifdef BATCHED
    int row = uFirstRow + int(aPart);
#define PART(i) texelFetch(uParts, ivec2(i, row), 0)
    mat4 uModel = mat4(PART(0), PART(1), PART(2), PART(3));
    vStrength = PART(7).w;
#endif
    vFade = aUv.x;
    gl_Position = uViewProj * (uModel * vec4(aPos, 1.0));
}
)";

extern const char* const kShadowFs = R"(
precision mediump float;
in float vFade;
#ifdef BATCHED
flat in float vStrength;
#define uStrength vStrength
#else
uniform float uStrength;
#endif
out vec4 fragColor;
void main() {
    float t = 1.0 - vFade;
    fragColor = vec4(0.0, 0.0, 0.0, uStrength * t * t);
}
)";

extern const char* const kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aParams;
layout(location = 3) in float aMode;
layout(location = 4) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vParams;
out float vMode;
out vec4 vColor;
void main() {
    vUv = aUv;
    vParams = aParams;
    vMode = aMode;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One build per kind of quad (MODE): 0 picture, 1 glyph coverage, 2 rounded box (params: half size, corner
// radius, ring width or 0). Separate builds, because a software renderer pays for every branch of a shader
// on every pixel.
extern const char* const kUiFs = R"(
precision highp float;
in vec2 vUv;
in vec4 vParams;
in float vMode;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
#if MODE == 0
    fragColor = texture(uTex, vUv) * vColor;
#elif MODE == 1
    fragColor = vColor * texture(uTex, vUv).r;
#else
    vec2 q = abs(vUv) - vParams.xy + vParams.z;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vParams.z;
    if (vParams.w > 0.0) d = abs(d + vParams.w * 0.5) - vParams.w * 0.5;
    fragColor = vColor * clamp(0.5 - d, 0.0, 1.0);
#endif
}
)";

extern const char* const kText3dVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

extern const char* const kText3dFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uAtlas, vUv).r; }
)";

// A soft halo around a light, drawn as a camera-facing square and added to what lies behind it.
// Every light's square in one draw: each corner carries its light's centre, radius and colour.
extern const char* const kGlowVs = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterRadius;
layout(location = 2) in vec3 aGlowColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUpAxis;
out vec2 vLocal;
flat out vec3 vGlowColor;
void main() {
    vLocal = aCorner;
    vGlowColor = aGlowColor;
    vec3 p = aCenterRadius.xyz + (uRight * aCorner.x + uUpAxis * aCorner.y) * aCenterRadius.w;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

extern const char* const kGlowFs = R"(#version 300 es
precision mediump float;
in vec2 vLocal;
flat in vec3 vGlowColor;
out vec4 fragColor;
void main() {
    float f = max(1.0 - dot(vLocal, vLocal), 0.0);
    float f2 = f * f;
    float a = f2 * f * (0.45 + 0.55 * f2 * f2 * f2);
    fragColor = vec4(vGlowColor * a, 0.0);
}
)";

// The backdrop: the camera's colour, lighter in the middle and darker towards the edges.
extern const char* const kBackVs = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
out vec2 vPos;
void main() {
    vPos = aCorner;
    gl_Position = vec4(aCorner, 1.0, 1.0);
}
)";

extern const char* const kBackFs = R"(#version 300 es
precision mediump float;
in vec2 vPos;
uniform vec3 uBack;
uniform float uAspect;
out vec4 fragColor;
void main() {
    vec2 p = vec2(vPos.x * uAspect, vPos.y + 0.15);
    float r2 = dot(p, p);
    vec3 c = uBack * (1.3 - 0.55 * r2) + vec3(0.012);
    // A little noise hides the steps of a dark gradient in 8 bits.
    float noise = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
    fragColor = vec4(c + (noise - 0.5) / 255.0, 1.0);
}
)";

// The finished frame onto the window, pixel for pixel. A draw rather than a blit: a software renderer builds
// its blitter's shader for the window's pixel format on the first frame, which cost more than this one does.
extern const char* const kPresentVs = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
void main() { gl_Position = vec4(aCorner, 0.0, 1.0); }
)";

extern const char* const kPresentFs = R"(#version 300 es
precision mediump float;
uniform sampler2D uFrame;
out vec4 fragColor;
void main() { fragColor = texelFetch(uFrame, ivec2(gl_FragCoord.xy), 0); }
)";

static GLuint compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        GLsizei len = 0;
        glGetShaderInfoLog(s, sizeof log, &len, log);
        error = std::string("shader does not compile: ") + std::string(log, std::size_t(len));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* vs, const char* fs, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        GLsizei len = 0;
        glGetProgramInfoLog(p, sizeof log, &len, log);
        error = std::string("shaders do not link: ") + std::string(log, std::size_t(len));
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

} // namespace voltikon::gfx
