/*
 * Holds the GLSL text of the scene, shadow, sky, UI, line and particle programs, paired up by name
 * in a table. The depth program writes the sun's view of the scene, and the lit program looks its
 * own points up in that picture, so both need the same uLightViewProj. Attribute locations are
 * fixed in the text, and the vertex buffers must be laid out to match them. Including the header
 * matters here: its extern declarations give these const pointers external linkage, which they
 * would otherwise lack.
 */
#include "platform/render/Shaders.h"

namespace kerbside::shaders {

// The model matrix arrives as four columns in locations 4 to 7, and iLightmapST follows in 8. An
// ST vector is scale in xy and offset in zw: with uTexST (2, 2, 0.5, 0) a u of 0.25 becomes 1.0.
// vNormal leaves here at any length, and the fragment stage normalises it.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iLightmapST;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uTexST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec2 vLmUv;
out vec4 vColor;
// Exact per part: a smoothness at a threshold must not flicker across a face.
flat out float vSmoothness;
out vec4 vShadowPos;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(model) * aNormal;
    vUv = aUv * uTexST.xy + uTexST.zw;
    // Lightmaps lie over the map from above.
    vLmUv = world.xz * iLightmapST.xy + iLightmapST.zw;
    vColor = aColor;
    vSmoothness = aColor.a;
    vShadowPos = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// The w of uLightColor picks the lamp kind: between 0.5 and 1.5 is a cone, above 1.5 is a lamp
// already baked, anything else shines all round. A cone whose uLightDir.w is 0.8 is dark at that
// cosine and full at 0.85. Falloff reaches zero at the range in uLightPos.w; at half of it att is
// 0.75 squared, about 0.56. Covers need uUseLightmap too, since up stays 0 without it. Linear fog
// from 50 to 150 keeps half the colour at distance 100. The arrays hold kMaxLights entries, so
// change both together and keep uLightCount within them.
const char* const kLitFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec2 vLmUv;
in vec4 vColor;
flat in float vSmoothness;
in vec4 vShadowPos;
uniform sampler2D uMainTex;
uniform sampler2D uLightmap;
uniform sampler2D uCover;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uEmissionFromAlpha;
uniform float uSmoothness;
uniform int uSmoothAlpha;
uniform int uUnlit;
uniform int uUseLightmap;
uniform int uUseCover;
uniform vec4 uCoverST;
uniform int uShadows;
uniform float uShadowTexel;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform int uLightCount;
uniform vec4 uLightPos[32];
uniform vec4 uLightColor[32];
uniform vec4 uLightDir[32];
uniform int uFogMode;
uniform vec3 uFogParams;
uniform vec3 uFogColor;
out vec4 fragColor;

float ShadowFactor(vec3 n) {
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) {
        return 1.0;
    }
    float bias = 0.0015 + 0.002 * (1.0 - clamp(dot(n, -uSunDir), 0.0, 1.0));
    float sum = 0.0;
    for (int x = -1; x <= 1; ++x) {
        for (int y = -1; y <= 1; ++y) {
            sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z - bias));
        }
    }
    // Shadows fade out towards the edge of the shadowed area.
    vec2 edge = min(p.xy, 1.0 - p.xy);
    float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
    return mix(1.0, sum / 9.0, fade);
}

void main() {
    vec4 tex = texture(uMainTex, vUv);
    vec4 albedo = uColor * vColor * tex;
    if (uEmissionFromAlpha != 0) {
        albedo.a = uColor.a * vColor.a;
    }
    vec3 color;
    if (uUnlit != 0) {
        color = albedo.rgb;
    } else {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) {
            n = -n;
        }
        vec3 l = -uSunDir;
        float ndl = max(dot(n, l), 0.0);
        float shadow = uShadows != 0 ? ShadowFactor(n) : 1.0;
        // Lightmaps and covers are seen from above, so they hold only for faces turned up.
        float up = uUseLightmap != 0 ? smoothstep(0.5, 0.85, n.y) : 0.0;
        float smoothness = uSmoothAlpha != 0 ? vSmoothness : uSmoothness;
        float wet = 0.0;
        if (uUseCover != 0 && up > 0.0) {
            vec2 cover = texture(uCover, vWorld.xz * uCoverST.xy + uCoverST.zw).rg * up;
            wet = cover.g;
            // Wet ground darkens and shines; snow whitens and dulls.
            albedo.rgb *= 1.0 - 0.5 * cover.g;
            smoothness = mix(smoothness, 0.9, cover.g);
            albedo.rgb = mix(albedo.rgb, vec3(0.9, 0.92, 0.96), cover.r);
            smoothness = mix(smoothness, 0.08, cover.r);
        }
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        vec3 light = ambient + uSunColor * ndl * shadow;
        if (up > 0.0) {
            vec4 baked = texture(uLightmap, vLmUv);
            light = mix(light, baked.rgb * 2.0 + uSunColor * ndl * min(shadow, baked.a), up);
        }
        vec3 v = normalize(uCameraPos - vWorld);
        vec3 h = normalize(l + v);
        float shininess = mix(8.0, 96.0, smoothness);
        vec3 specular = uSunColor * pow(max(dot(n, h), 0.0), shininess) * smoothness * 0.6 *
                        ndl * shadow;
        for (int i = 0; i < uLightCount; ++i) {
            vec3 d = uLightPos[i].xyz - vWorld;
            float dist = length(d);
            float range = uLightPos[i].w;
            float k = clamp(1.0 - (dist * dist) / (range * range), 0.0, 1.0);
            float att = k * k;
            vec3 ld = d / max(dist, 1e-4);
            if (uLightColor[i].w > 0.5 && uLightColor[i].w < 1.5) {
                float c = dot(-ld, uLightDir[i].xyz);
                att *= smoothstep(uLightDir[i].w, mix(uLightDir[i].w, 1.0, 0.25), c);
            }
            // Half-wrapped lighting keeps low-poly shapes readable under lamps.
            float wrap = max(dot(n, ld) * 0.75 + 0.25, 0.0);
            // A lamp already in the lightmaps adds only what they lack: light on walls and
            // moving things, and its gleam.
            float diffuse = uLightColor[i].w > 1.5 ? 1.0 - up : 1.0;
            light += uLightColor[i].rgb * att * wrap * diffuse;
            if (smoothness > 0.3) {
                // Wet ground smears a lamp's gleam into a long, soft streak.
                float gleam = pow(max(dot(n, normalize(ld + v)), 0.0), mix(shininess, 20.0, wet));
                specular += uLightColor[i].rgb * att * gleam * smoothness * (1.0 + 1.2 * wet);
            }
        }
        // Wet ground mirrors the sky at a glancing look.
        float fresnel = pow(1.0 - max(dot(n, v), 0.0), 5.0);
        specular += uAmbientSky * fresnel * wet * 0.8;
        color = albedo.rgb * light + specular;
    }
    float emissionMask = uEmissionFromAlpha != 0 ? tex.a : 1.0;
    color += uEmission * emissionMask;
    if (uFogMode != 0) {
        float dist = length(vWorld - uCameraPos);
        float f;
        if (uFogMode == 1) {
            f = clamp((uFogParams.y - dist) / max(uFogParams.y - uFogParams.x, 1e-3), 0.0, 1.0);
        } else if (uFogMode == 2) {
            f = exp(-uFogParams.z * dist);
        } else {
            float e = uFogParams.z * dist;
            f = exp(-e * e);
        }
        color = mix(uFogColor, color, f);
    }
    fragColor = vec4(color, albedo.a);
}
)";

// Uses the same locations for position and model matrix as the lit program, so one vertex setup
// can feed both. The order of the transforms must stay equal to the lit one too, or surfaces would
// be compared with depths that are not their own.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    gl_Position = uLightViewProj * model * vec4(aPos, 1.0);
}
)";

// The body is empty because the depth value is written without any shader output; the stage is
// still there because OpenGL ES links no program without one.
const char* const kDepthFragment = R"(
void main() {
}
)";

// Takes positions already in clip space. With z equal to w the depth comes out as 1.0, the far
// plane, so over a freshly cleared depth buffer the sky passes only a test that accepts equal
// depth.
const char* const kSkyVertex = R"(
layout(location = 0) in vec2 aPos;
out vec2 vNdc;
void main() {
    vNdc = aPos;
    gl_Position = vec4(aPos, 1.0, 1.0);
}
)";

// Each pixel's far-plane point is turned back into world space, and the direction to it from the
// camera picks the colour. The split at y = 0 also keeps pow away from negative bases, which GLSL
// leaves undefined; the ground tint is complete at y = -1/3. uSunSize is an angle in radians and
// must not be 0, or the smoothstep edges of the disc coincide. At night the directions are cut
// into cells, and about 0.35% of them, those hashing to 0.9965 or more, hold a star.
const char* const kSkyFragment = R"(
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunSize;
uniform int uNight;
uniform int uFog;
uniform vec3 uFogColor;
out vec4 fragColor;

float Hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    float y = dir.y;
    vec3 color;
    if (y >= 0.0) {
        color = mix(uHorizon, uTop, pow(y, 0.55));
    } else {
        color = mix(uHorizon, uGround, pow(min(-y * 3.0, 1.0), 0.6));
    }
    vec3 toSun = -uSunDir;
    float s = max(dot(dir, toSun), 0.0);
    if (uNight == 0) {
        float disc = smoothstep(cos(uSunSize), cos(uSunSize * 0.8), s);
        color += uSunColor * (pow(s, 48.0) * 0.35 + pow(s, 6.0) * 0.12);
        color = mix(color, vec3(1.0, 0.98, 0.9), disc * step(0.0, y));
    } else {
        vec3 cell = floor(dir * 220.0);
        float h = Hash(cell);
        float star = step(0.9965, h) * smoothstep(0.0, 0.15, y) * (0.5 + 0.5 * Hash(cell + 7.0));
        color += vec3(star);
        float moon = smoothstep(cos(uSunSize * 0.9), cos(uSunSize * 0.7), s);
        color += vec3(0.05, 0.06, 0.08) * pow(s, 12.0);
        color = mix(color, vec3(0.9, 0.92, 1.0), moon * step(0.0, y));
    }
    if (uFog != 0) {
        float haze = 1.0 - smoothstep(0.0, 0.3, abs(y));
        color = mix(color, uFogColor, haze * 0.85);
    }
    fragColor = vec4(color, 1.0);
}
)";

// aPos is in the units of uScreen, with (0, 0) at the bottom left: on an 800 by 600 screen (400,
// 300) lands at the centre. The page travels as a float, and adding 0.5 before the truncating
// int() makes 1.9999 come out as 2. An integer passed between stages has to be flat.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aPage;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out int vPage;
void main() {
    vUv = aUv;
    vColor = aColor;
    vPage = int(aPage + 0.5);
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The branches stand in for uTex[vPage], because GLSL ES 3.0 lets a sampler array be indexed only
// by constant expressions. Page 3 and anything other than 0 to 2 takes the last texture. A change
// to kUiTextures needs the array size and a branch here changed with it.
const char* const kUiFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
flat in int vPage;
// One draw takes several textures (sprite atlas, glyph pages); each triangle names its own.
uniform sampler2D uTex[4];
out vec4 fragColor;
void main() {
    vec4 tex;
    if (vPage == 0) {
        tex = texture(uTex[0], vUv);
    } else if (vPage == 1) {
        tex = texture(uTex[1], vUv);
    } else if (vPage == 2) {
        tex = texture(uTex[2], vUv);
    } else {
        tex = texture(uTex[3], vUv);
    }
    fragColor = tex * vColor;
}
)";

// Positions are already in world space, so there is no model matrix.
const char* const kLineVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kLineFragment = R"(
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// Drops are never respawned: mod wraps each one into a box of size uArea centred on the camera.
// With a camera x of 100 and an area of 20 the box starts at 90, and a drop at 5 becomes mod(-85,
// 20) + 90 = 105. Components of uArea must therefore not be 0. Rain is stretched along uVelocity,
// which must have a length to be normalised, while snow stands upright and faces along
// uCameraRight. The seed's w varies speed and sway, so neighbours do not move in step.
const char* const kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iSeed;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraRight;
uniform vec3 uArea;
uniform vec3 uVelocity;
uniform float uTime;
uniform float uSize;
uniform int uSnow;
out vec2 vCorner;
out float vFade;
void main() {
    float speed = 0.8 + 0.4 * iSeed.w;
    vec3 p = iSeed.xyz * uArea + uVelocity * speed * uTime;
    if (uSnow != 0) {
        p.x += sin(uTime * 1.3 + iSeed.w * 6.283) * 0.4;
        p.z += cos(uTime * 1.1 + iSeed.w * 4.0) * 0.4;
    }
    vec3 origin = uCameraPos - uArea * 0.5;
    p = mod(p - origin, uArea) + origin;
    vec3 along = uSnow != 0 ? vec3(0.0, 1.0, 0.0) : normalize(uVelocity);
    float len = uSnow != 0 ? uSize : max(uSize * 25.0, 0.3);
    vec3 side = normalize(cross(along, p - uCameraPos));
    if (uSnow != 0) {
        side = uCameraRight;
    }
    vec3 world = p + side * aCorner.x * uSize + along * aCorner.y * len;
    vCorner = aCorner;
    // A drop brushing the lens would fill a strip of the screen: fade out the nearest ones.
    vFade = smoothstep(1.0, 3.0, length(p - uCameraPos));
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Snow is a round dot that fades to nothing at distance 1 from the quad's centre. Rain fades
// towards its sides and is dimmer at the trailing end: on the centre line a is 0.5 at y = -1 and,
// once clamped, 1 from y = 0 upwards.
const char* const kParticleFragment = R"(
precision mediump float;
in vec2 vCorner;
in float vFade;
uniform vec4 uColor;
uniform highp int uSnow;  // as in the vertex stage, where int is highp
out vec4 fragColor;
void main() {
    float a;
    if (uSnow != 0) {
        a = clamp(1.0 - dot(vCorner, vCorner), 0.0, 1.0);
    } else {
        a = (1.0 - abs(vCorner.x)) * (0.5 + 0.5 * vCorner.y + 0.5);
    }
    fragColor = vec4(uColor.rgb, uColor.a * clamp(a, 0.0, 1.0) * vFade);
}
)";

// The line break belongs to the result: a #version directive runs to the end of its line and must
// come before any other code in the source.
const char* VersionLine(bool es) {
    return es ? "#version 300 es\n" : "#version 330 core\n";
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Its entries point at the strings above and copy no text.
const std::vector<Pair>& All() {
    static const std::vector<Pair> all{
        {"lit", kLitVertex, kLitFragment},    {"depth", kDepthVertex, kDepthFragment},
        {"sky", kSkyVertex, kSkyFragment},    {"ui", kUiVertex, kUiFragment},
        {"line", kLineVertex, kLineFragment}, {"particle", kParticleVertex, kParticleFragment},
    };
    return all;
}

}  // namespace kerbside::shaders
