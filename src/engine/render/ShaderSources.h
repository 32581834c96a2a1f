/*
 * Holds the GLSL text for lit surfaces, the sky, the sun's disc, soft quads, depth-only drawing
 * and the 2D overlay. Each vertex string pairs with the fragment string after it, and both stages
 * must be built with the same defines so that their ins and outs agree. Vertex slots stay fixed: 0
 * position or direction, 1 normal, 2 colour, 3 texture coordinates. With no per-pixel variant on,
 * the lit vertex stage finishes the colour, fog included; otherwise it passes the parts on
 * separately. LIGHT_SLOTS must be defined with either light variant; a light of range 10 at
 * distance 5 has att 0.5, squared to a quarter.
 */
#pragma once
// The renderer's shaders, in the GLSL subset shared by GL 3.3 core and GLES 3.0 (the version
// line and any variant defines are added by ShaderProgram). Sun, ambient, reflection and fog
// are per vertex (cheap on any GPU, and a software rasteriser shades every pixel itself);
// point lights, shadows and the dissolve are per pixel, in variants only the draws that need
// them pay for.

namespace shaders {

// Lit surfaces. Variants by define, so the common case interpolates little: POINT_LIGHTS (per
// pixel) or VERTEX_LIGHTS, over LIGHT_SLOTS slots; SHADOWS (the sun's shadow map), DISSOLVE
// ("_Cutoff" above 0), TEXTURE; WORLD_SPACE for static batches baked in world space.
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
uniform vec3 uEmission;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uCamPos;
uniform vec3 uReflect;
uniform float uUnlit;
uniform vec3 uFog;   // start, 1 / (end - start), on
uniform vec3 uFogColor;
#if defined(TEXTURE) || defined(SHADOWS) || defined(POINT_LIGHTS) || defined(DISSOLVE)
#define PIXEL_FOG
#endif
#ifdef VERTEX_LIGHTS
// Without the per-pixel variant, point and spot lights light the vertices. The loop runs over
// a fixed number of slots (the lights that reach the draw) with no branches: a software rasteriser
// runs every vertex lane through every path, and a loop it can unroll costs a fraction of one
// that breaks and continues.
uniform vec4 uPointPos[LIGHT_SLOTS];     // position, 1 / range
uniform vec4 uPointColor[LIGHT_SLOTS];   // colour times intensity
uniform vec4 uPointDir[LIGHT_SLOTS];     // spot direction, cosine of the half angle (-2 for a point light)
vec3 vertexPointLights(vec3 p, vec3 n) {
    vec3 light = vec3(0.0);
    for (int i = 0; i < LIGHT_SLOTS; ++i) {
        vec3 L = uPointPos[i].xyz - p;
        float inv = inversesqrt(max(dot(L, L), 1e-8));
        float att = max(1.0 - dot(L, L) * inv * uPointPos[i].w, 0.0);
        L *= inv;
        float ndl = max(dot(n, L) * 0.75 + 0.25, 0.0);
        // A point light's cosine of -2 leaves the smoothstep at 1 in every direction.
        float spot = smoothstep(uPointDir[i].w, uPointDir[i].w + 0.08, dot(-L, uPointDir[i].xyz));
        light += uPointColor[i].rgb * (att * att * ndl * spot);
    }
    return light;
}
#endif
out vec4 vColor;
#ifdef PIXEL_FOG
out float vFog;
#endif
#ifdef TEXTURE
out vec2 vUv;
out vec3 vAdd;
#endif
#ifdef SHADOWS
out vec3 vSunLit;
out vec4 vShadow;
#endif
#ifdef POINT_LIGHTS
out vec3 vWorldPos;
out vec3 vNormal;
out vec3 vAlbedo;
#endif
#ifdef DISSOLVE
out vec3 vObjPos;
#endif
void main() {
#ifdef WORLD_SPACE
    vec4 wp = vec4(aPos, 1.0);
    vec3 n = aNormal;
#else
    vec4 wp = uModel * vec4(aPos, 1.0);
    vec3 n = normalize(uNormalMat * aNormal);
#endif
    vec4 albedo = aColor * uColor;
    bool unlit = uUnlit > 0.5;
    vec3 sun = unlit ? vec3(0.0) : uSunColor * max(dot(n, uSunDir), 0.0);
    vec3 light = unlit ? vec3(1.0) : mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
#ifndef SHADOWS
    light += sun;
#endif
#ifdef VERTEX_LIGHTS
    if (!unlit) light += vertexPointLights(wp.xyz, n);
#endif
    // One length serves the view direction and the fog; the fourth power is two squares
    // (pow is exp2 and log2 on a software rasteriser, for every vertex).
    vec3 toEye = uCamPos - wp.xyz;
    float d = length(toEye);
    vec3 v = toEye / max(d, 1e-6);
    float rim = 1.0 - max(dot(n, v), 0.0);
    rim *= rim;
    float fresnel = rim * rim;
    vec3 add = uEmission + (unlit ? vec3(0.0) : uReflect * fresnel);
#ifdef TEXTURE
    vColor = vec4(albedo.rgb * light, albedo.a);
    vAdd = add;
    vUv = aUv;
#else
    vColor = vec4(albedo.rgb * light + add, albedo.a);
#endif
#ifdef SHADOWS
    vSunLit = albedo.rgb * sun;
    vShadow = uShadowMat * wp;
#endif
#ifdef POINT_LIGHTS
    vWorldPos = wp.xyz;
    vNormal = n;
    vAlbedo = unlit ? vec3(0.0) : albedo.rgb;
#endif
#ifdef DISSOLVE
    vObjPos = aPos;
#endif
    float fog = uFog.z * clamp((d - uFog.x) * uFog.y, 0.0, 1.0);
#ifdef PIXEL_FOG
    vFog = fog;
#else
    // Nothing is added per pixel: fog the colour here and the pixel only copies it.
    vColor.rgb = mix(vColor.rgb, uFogColor, fog);
#endif
    gl_Position = uViewProj * wp;
}
)";

// Adds up what the vertex stage left for the pixel, in a fixed order: the texture tints the lit
// colour before vAdd, so emission and reflection keep their own colour; then come shadowed sun,
// point lights and the dissolve edge; fog is last and covers them all. The PIXEL_FOG condition
// must match the one in kLitVertex, or vFog exists on one side only. sunShadow averages four taps,
// so three lit ones give 0.75; outside the map counts as lit. With uCutoff 0.4 and uEdgeWidth 0.1,
// noise of 0.35 is discarded and 0.45 glows.
inline const char* const kLitFragment = R"(
#if defined(TEXTURE) || defined(SHADOWS) || defined(POINT_LIGHTS) || defined(DISSOLVE)
#define PIXEL_FOG
#endif
in vec4 vColor;
#ifdef PIXEL_FOG
in float vFog;
#endif
#ifdef TEXTURE
in vec2 vUv;
in vec3 vAdd;
uniform sampler2D uTex;
#endif
#ifdef SHADOWS
in vec3 vSunLit;
in vec4 vShadow;
uniform sampler2D uShadowMap;
uniform vec2 uShadowTexel;
#endif
#ifdef POINT_LIGHTS
in vec3 vWorldPos;
in vec3 vNormal;
in vec3 vAlbedo;
uniform vec4 uPointPos[LIGHT_SLOTS];     // position, 1 / range
uniform vec4 uPointColor[LIGHT_SLOTS];   // colour times intensity
uniform vec4 uPointDir[LIGHT_SLOTS];     // spot direction, cosine of the half angle (-2 for a point light)
#endif
#ifdef DISSOLVE
in vec3 vObjPos;
uniform float uCutoff;
uniform float uEdgeWidth;
uniform vec3 uEdgeColor;
#endif
uniform vec3 uFogColor;
layout(location = 0) out vec4 oColor;

#ifdef DISSOLVE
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
#endif
#ifdef SHADOWS
float sunShadow() {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.002;
    float lit = 0.0;
    lit += texture(uShadowMap, p.xy + vec2(-0.5, -0.5) * uShadowTexel).r < p.z - bias ? 0.0 : 1.0;
    lit += texture(uShadowMap, p.xy + vec2(0.5, -0.5) * uShadowTexel).r < p.z - bias ? 0.0 : 1.0;
    lit += texture(uShadowMap, p.xy + vec2(-0.5, 0.5) * uShadowTexel).r < p.z - bias ? 0.0 : 1.0;
    lit += texture(uShadowMap, p.xy + vec2(0.5, 0.5) * uShadowTexel).r < p.z - bias ? 0.0 : 1.0;
    return lit * 0.25;
}
#endif
#ifdef POINT_LIGHTS
vec3 pointLights() {
    vec3 n = normalize(vNormal);
    vec3 light = vec3(0.0);
    // Fixed slots and no branches, as in the vertex stage.
    for (int i = 0; i < LIGHT_SLOTS; ++i) {
        vec3 L = uPointPos[i].xyz - vWorldPos;
        float inv = inversesqrt(max(dot(L, L), 1e-8));
        float att = max(1.0 - dot(L, L) * inv * uPointPos[i].w, 0.0);
        L *= inv;
        // Wrapped: faces turned a little away from a flash still catch some of it.
        float ndl = max(dot(n, L) * 0.75 + 0.25, 0.0);
        float spot = smoothstep(uPointDir[i].w, uPointDir[i].w + 0.08, dot(-L, uPointDir[i].xyz));
        light += uPointColor[i].rgb * (att * att * ndl * spot);
    }
    return light;
}
#endif
void main() {
    vec3 col = vColor.rgb;
    float alpha = vColor.a;
    vec3 texel = vec3(1.0);
#ifdef TEXTURE
    vec4 t = texture(uTex, vUv);
    texel = t.rgb;
    alpha *= t.a;
    col = col * texel + vAdd;
#endif
#ifdef SHADOWS
    col += vSunLit * texel * sunShadow();
#endif
#ifdef POINT_LIGHTS
    col += vAlbedo * texel * pointLights();
#endif
#ifdef DISSOLVE
    // The dissolve: a noise pattern fixed to the body eats it away as _Cutoff rises.
    float n = noise(vObjPos * 5.0) * 0.65 + noise(vObjPos * 17.0) * 0.35;
    if (n < uCutoff) discard;
    if (n < uCutoff + uEdgeWidth) col += uEdgeColor * 2.5;
#endif
#ifdef PIXEL_FOG
    col = mix(col, uFogColor, vFog);
#endif
    oColor = vec4(col, alpha);
}
)";

// The sky: a low dome around the eye whose vertices carry its colours (the gradient from the
// horizon to the zenith, the band below the horizon, the sun's glow), so its pixels only copy
// an interpolated colour; a software rasteriser pays per pixel for anything more, over half
// the screen. The sun's small disc is a quad of its own, added on top.
inline const char* const kSkyVertex = R"(
layout(location = 0) in vec3 aDir;
uniform mat4 uViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec3 vColor;
void main() {
    vec3 dir = normalize(aDir);
    vec3 col = dir.y >= 0.0 ? mix(uHorizon, uZenith, sqrt(dir.y)) : mix(uHorizon, uGround, clamp(-dir.y * 10.0, 0.0, 1.0));
    float s = max(dot(dir, uSunDir), 0.0);
    float s4 = s * s;
    s4 *= s4;
    col += uSunColor * (s4 * s4 * s4 * 0.18);   // s to the 12th
    vColor = col;
    // A direction, not a point: only the camera's rotation and lens move it; on the far plane.
    vec4 p = uViewProj * vec4(aDir, 0.0);
    gl_Position = p.xyww;
}
)";

// The colour is linear between vertices, so how smooth the square-root gradient and the sun's glow
// look depends on how finely the dome is divided, not on this stage.
inline const char* const kSkyFragment = R"(
in vec3 vColor;
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(vColor, 1.0); }
)";

// Reads no vertex attributes: the corners come from gl_VertexID, so the draw must be a strip of
// four vertices starting at 0. Ids 0 to 3 give (-1,-1), (1,-1), (-1,1) and (1,1). The offset of
// 0.06 on a unit direction is about 3.4 degrees, provided uSunRight and uSunUp are unit vectors at
// right angles to it. Writing w as z puts the depth at exactly 1, as for the sky, so a strict
// less-than test against a buffer cleared to 1 would reject it.
inline const char* const kSunVertex = R"(
uniform mat4 uViewProj;
uniform vec3 uSunDir;
uniform vec3 uSunRight;
uniform vec3 uSunUp;
out vec3 vDir;
void main() {
    // Four corners around the sun's direction, a few degrees out; drawn as a strip.
    vec2 c = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
    vDir = uSunDir + (uSunRight * c.x + uSunUp * c.y) * 0.06;
    vec4 p = uViewProj * vec4(vDir, 0.0);
    gl_Position = p.xyww;
}
)";

// The normalize makes the disc round: the corners are offset at right angles to the sun, so
// without it the dot product would be 1 over the whole square. The two cosines are about 2.6 and
// 1.6 degrees, so the disc fades out inside the quad's 3.4 and the square's edges are black, which
// adds nothing when blended additively.
inline const char* const kSunFragment = R"(
in vec3 vDir;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
layout(location = 0) out vec4 oColor;
void main() {
    float s = dot(normalize(vDir), uSunDir);
    oColor = vec4(uSunColor * (smoothstep(0.9990, 0.9996, s) * 1.5), 1.0);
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

// Turns the square into a soft disc: d is 0 in the middle and 1 at the middle of an edge, so the
// corners vanish. Alpha is full up to d 0.35 and half at 0.675. The discard drops pixels too faint
// to show in eight bits. The two outputs need different blending: additive colour is already
// multiplied by its alpha and carries alpha 1, while the other is plain colour for ordinary alpha
// blending.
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

// Takes only the position, from the same slot 0 as the lit shader, so the same meshes can feed
// both. There is no WORLD_SPACE variant here: geometry already baked in world space needs an
// identity uModel.
inline const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

// The depth comes from gl_Position, so the colour is a mere constant. Nothing is discarded, so a
// half-dissolved surface still writes its whole shape.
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

// Keeps the vertex alpha for blending. The vertex stage before it flips y, so on a 1280 by 720
// screen the pixel position (640, 0) lands at (0, 1), the middle of the top edge.
inline const char* const kOverlayFragment = R"(
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() { oColor = vColor; }
)";

} // namespace shaders
