#pragma once
// The renderer's shaders, in the GLSL subset shared by GL 3.3 core and GLES 3.0 (the version
// line is added by ShaderProgram). Lighting of the sun and the ambient is per vertex (cheap on
// any GPU); point lights, shadows, the dissolve and fog's blend are per pixel.

namespace shaders {

inline const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uShadowMat;
uniform vec4 uColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uCamPos;
uniform vec3 uFog;   // start, 1 / (end - start), on
out vec4 vAlbedo;
out vec3 vAmbient;
out vec3 vSun;
out float vFog;
out vec3 vObjPos;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadow;
void main() {
    vec4 wp = uModel * vec4(aPos, 1.0);
    vec3 n = normalize(uNormalMat * aNormal);
    vAlbedo = aColor * uColor;
    vAmbient = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
    vSun = uSunColor * max(dot(n, uSunDir), 0.0);
    float d = distance(wp.xyz, uCamPos);
    vFog = uFog.z * clamp((d - uFog.x) * uFog.y, 0.0, 1.0);
    vObjPos = aPos;
    vWorldPos = wp.xyz;
    vNormal = n;
    vUv = aUv;
    vShadow = uShadowMat * wp;
    gl_Position = uViewProj * wp;
}
)";

inline const char* const kLitFragment = R"(
in vec4 vAlbedo;
in vec3 vAmbient;
in vec3 vSun;
in float vFog;
in vec3 vObjPos;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadow;
uniform vec3 uEmission;
uniform vec3 uCamPos;
uniform float uCutoff;
uniform float uEdgeWidth;
uniform vec3 uEdgeColor;
uniform int uPointCount;
uniform vec4 uPointPos[8];     // position, range
uniform vec4 uPointColor[8];   // colour times intensity
uniform vec4 uPointDir[8];     // spot direction, cosine of the half angle (-2 for a point light)
uniform vec3 uFogColor;
uniform vec3 uReflect;
uniform float uUnlit;
uniform int uShadowMode;
uniform sampler2D uShadowMap;
uniform vec2 uShadowTexel;
uniform sampler2D uTex;
uniform float uHasTex;
layout(location = 0) out vec4 oColor;

float hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float noise(vec3 x) {
    vec3 i = floor(x);
    vec3 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(hash(i), hash(i + vec3(1.0, 0.0, 0.0)), f.x),
                   mix(hash(i + vec3(0.0, 1.0, 0.0)), hash(i + vec3(1.0, 1.0, 0.0)), f.x), f.y),
               mix(mix(hash(i + vec3(0.0, 0.0, 1.0)), hash(i + vec3(1.0, 0.0, 1.0)), f.x),
                   mix(hash(i + vec3(0.0, 1.0, 1.0)), hash(i + vec3(1.0, 1.0, 1.0)), f.x), f.y), f.z);
}
float sunShadow() {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float lit = 0.0;
    float bias = 0.002;
    lit += texture(uShadowMap, p.xy + vec2(-0.5, -0.5) * uShadowTexel).r < p.z - bias ? 0.0 : 1.0;
    lit += texture(uShadowMap, p.xy + vec2(0.5, -0.5) * uShadowTexel).r < p.z - bias ? 0.0 : 1.0;
    lit += texture(uShadowMap, p.xy + vec2(-0.5, 0.5) * uShadowTexel).r < p.z - bias ? 0.0 : 1.0;
    lit += texture(uShadowMap, p.xy + vec2(0.5, 0.5) * uShadowTexel).r < p.z - bias ? 0.0 : 1.0;
    return lit * 0.25;
}
void main() {
    vec4 albedo = vAlbedo;
    if (uHasTex > 0.5) albedo *= texture(uTex, vUv);
    vec3 emission = uEmission;
    if (uCutoff > 0.0) {
        // The dissolve: a noise pattern fixed to the body eats it away as _Cutoff rises.
        float n = noise(vObjPos * 5.0) * 0.65 + noise(vObjPos * 17.0) * 0.35;
        if (n < uCutoff) discard;
        if (n < uCutoff + uEdgeWidth) emission += uEdgeColor * 2.5;
    }
    vec3 col;
    if (uUnlit > 0.5) {
        col = albedo.rgb;
    } else {
        vec3 n = normalize(vNormal);
        float shadow = uShadowMode == 1 ? sunShadow() : 1.0;
        vec3 light = vAmbient + vSun * shadow;
        for (int i = 0; i < 8; ++i) {
            if (i >= uPointCount) break;
            vec3 L = uPointPos[i].xyz - vWorldPos;
            float d = length(L);
            float range = uPointPos[i].w;
            if (d >= range) continue;
            L /= max(d, 0.0001);
            float att = 1.0 - d / range;
            att *= att;
            // Wrapped: faces turned a little away from a flash still catch some of it.
            float ndl = max(dot(n, L) * 0.75 + 0.25, 0.0);
            float spot = 1.0;
            if (uPointDir[i].w > -1.5) spot = smoothstep(uPointDir[i].w, uPointDir[i].w + 0.08, dot(-L, uPointDir[i].xyz));
            light += uPointColor[i].rgb * (att * ndl * spot);
        }
        vec3 v = normalize(uCamPos - vWorldPos);
        float fresnel = pow(1.0 - max(dot(n, v), 0.0), 4.0);
        col = albedo.rgb * light + uReflect * fresnel;
    }
    col += emission;
    col = mix(col, uFogColor, vFog);
    oColor = vec4(col, albedo.a);
}
)";

inline const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline const char* const kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
layout(location = 0) out vec4 oColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCamPos);
    vec3 col;
    if (dir.y >= 0.0) col = mix(uHorizon, uZenith, pow(dir.y, 0.6));
    else col = mix(uHorizon, uGround, clamp(-dir.y * 10.0, 0.0, 1.0));
    float s = max(dot(dir, uSunDir), 0.0);
    col += uSunColor * (pow(s, 400.0) * 1.5 + pow(s, 12.0) * 0.18);
    oColor = vec4(col, 1.0);
}
)";

// Camera-facing quads of particles and the discs of blob shadows.
inline const char* const kQuadVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline const char* const kQuadFragment = R"(
in vec4 vColor;
in vec2 vUv;
uniform float uAdditive;
layout(location = 0) out vec4 oColor;
void main() {
    float d = length(vUv * 2.0 - 1.0);
    float a = vColor.a * (1.0 - smoothstep(0.35, 1.0, d));
    if (a <= 0.003) discard;
    oColor = uAdditive > 0.5 ? vec4(vColor.rgb * a, 1.0) : vec4(vColor.rgb, a);
}
)";

inline const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

inline const char* const kDepthFragment = R"(
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

// The frame-time overlay: flat coloured 2D shapes in pixels from the top-left corner.
inline const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

inline const char* const kOverlayFragment = R"(
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() { oColor = vColor; }
)";

} // namespace shaders
