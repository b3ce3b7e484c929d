#include "desktop/render/Shaders.h"

#include "desktop/render/Frame.h"

namespace desktop::render::shaders {

std::string Prelude() {
    const auto constant = [](const char* name, int value) {
        return "const int " + std::string(name) + " = " + std::to_string(value) + ";\n";
    };
    return "#version 330 core\n" + constant("MaxLights", MaxLights) +
           constant("LightPoint", static_cast<int>(LightKind::Point)) +
           constant("LightSpot", static_cast<int>(LightKind::Spot)) +
           constant("LightDirectional", static_cast<int>(LightKind::Directional)) +
           constant("OcclusionSamples", OcclusionSamples);
}

std::string CompositeStages(bool grade, bool finish) {
    const auto flag = [](const char* name, bool on) {
        return "const bool " + std::string(name) + (on ? " = true;\n" : " = false;\n");
    };
    return flag("Grade", grade) + flag("Finish", finish);
}

const char* const SceneVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * world;
}
)";

const char* const SceneFragment = R"(in vec3 vWorld;
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform vec3 uCamera;
uniform int uLightCount;
uniform int uLightType[MaxLights];
uniform vec3 uLightPosition[MaxLights];
uniform vec3 uLightDirection[MaxLights];
uniform vec3 uLightColor[MaxLights];
uniform float uLightRange[MaxLights];
uniform float uLightCos[MaxLights];
uniform float uFogDensity; // 0: no fog
uniform vec3 uFogColor;
layout(location = 0) out vec4 outColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = uCamera - vWorld;
    // Planes and quads are seen from both sides.
    if (dot(n, toEye) < 0.0) n = -n;
    vec3 lit = uAmbient;
    for (int i = 0; i < uLightCount; ++i) {
        vec3 l;
        float falloff = 1.0;
        if (uLightType[i] == LightDirectional) {
            l = -uLightDirection[i];
        } else {
            vec3 d = uLightPosition[i] - vWorld;
            float distance = length(d);
            l = d / max(distance, 1e-4);
            float x = clamp(1.0 - (distance * distance) / (uLightRange[i] * uLightRange[i]), 0.0, 1.0);
            falloff = x * x;
            if (uLightType[i] == LightSpot) {
                float c = dot(-l, uLightDirection[i]);
                falloff *= smoothstep(uLightCos[i], mix(uLightCos[i], 1.0, 0.25), c);
            }
        }
        lit += uLightColor[i] * falloff * max(dot(n, l), 0.0);
    }
    vec3 color = uColor.rgb * lit + uEmission;
    if (uFogDensity > 0.0) color = mix(uFogColor, color, exp(-uFogDensity * length(toEye)));
    outColor = vec4(color, uColor.a);
}
)";

const char* const UiVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
uniform mat4 uMatrix;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

const char* const UiFragment = R"(in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uTextured;
layout(location = 0) out vec4 outColor;
void main() {
    vec4 color = uColor;
    if (uTextured == 1) color.a *= texture(uTexture, vUv).r;
    outColor = color;
}
)";

const char* const FullScreenVertex = R"(out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const OcclusionFragment = R"(in vec2 vUv;
uniform sampler2D uDepth;
uniform mat4 uProjection; // a symmetric perspective: only its four non-trivial terms are used
uniform vec2 uTexel; // one pixel of the depth buffer
uniform float uRadius; // m
// Per sample: its direction before the pixel's turn (x, y, scaled by its distance from the axis), its
// height along the normal, and its share of the radius. Worked out once on the CPU, so that a pixel
// pays for one sine and one cosine instead of two per sample.
uniform vec4 uKernel[OcclusionSamples];
layout(location = 0) out vec4 outOcclusion;
// The eye-space point at a depth-buffer position, solved from the projection's terms (cheaper than the
// inverse matrix, which the software renderer would pay for at every sample).
vec3 ViewAt(vec2 uv) {
    float depth = texture(uDepth, uv).r;
    float z = -uProjection[3][2] / (depth * 2.0 - 1.0 + uProjection[2][2]);
    vec2 ndc = uv * 2.0 - 1.0;
    return vec3(-z * ndc.x / uProjection[0][0], -z * ndc.y / uProjection[1][1], z);
}
float Hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
void main() {
    // On a depth texel's centre: an occlusion target smaller than the depth buffer puts its pixel
    // centres on the depth texels' edges, where the nearest texel flips by rounding and the normal
    // below with it, in bands across a far flat ceiling.
    vec2 uv0 = (floor(vUv / uTexel) + 0.5) * uTexel;
    float depth = texture(uDepth, uv0).r;
    if (depth >= 1.0) { outOcclusion = vec4(1.0); return; }
    vec3 p = ViewAt(uv0);
    // The normal from the neighbours on the nearer side, so that edges do not smear.
    vec3 dx1 = ViewAt(uv0 + vec2(uTexel.x, 0.0)) - p, dx2 = p - ViewAt(uv0 - vec2(uTexel.x, 0.0));
    vec3 dy1 = ViewAt(uv0 + vec2(0.0, uTexel.y)) - p, dy2 = p - ViewAt(uv0 - vec2(0.0, uTexel.y));
    vec3 dx = abs(dx1.z) < abs(dx2.z) ? dx1 : dx2;
    vec3 dy = abs(dy1.z) < abs(dy2.z) ? dy1 : dy2;
    vec3 n = normalize(cross(dx, dy));
    if (dot(n, p) > 0.0) n = -n;
    vec3 t = normalize(abs(n.y) < 0.9 ? cross(n, vec3(0.0, 1.0, 0.0)) : cross(n, vec3(1.0, 0.0, 0.0)));
    vec3 b = cross(n, t);
    float angle = Hash(gl_FragCoord.xy) * 6.2831853;
    vec2 turn = vec2(cos(angle), sin(angle));
    float occluded = 0.0;
    for (int i = 0; i < OcclusionSamples; ++i) {
        vec4 k = uKernel[i];
        vec3 h = vec3(turn.x * k.x - turn.y * k.y, turn.y * k.x + turn.x * k.y, k.z);
        vec3 s = p + (t * h.x + b * h.y + n * h.z) * uRadius * k.w;
        vec2 uv = vec2(uProjection[0][0] * s.x, uProjection[1][1] * s.y) / -s.z * 0.5 + 0.5;
        float sceneZ = ViewAt(uv).z;
        float range = smoothstep(0.0, 1.0, uRadius / max(abs(p.z - sceneZ), 1e-4));
        occluded += (sceneZ >= s.z + 0.01 ? 1.0 : 0.0) * range;
    }
    float open = 1.0 - occluded / float(OcclusionSamples);
    outOcclusion = vec4(open * open);
}
)";

const char* const CompositeFragment = R"(in vec2 vUv;
// Grade: the scene, its occlusion and the colour adjustments, one pixel for each of the scene's (the
// target is the scene's size). Finish: the vignette and grain at the output's pixels, over the graded
// picture in uScene (or over the colour just graded, when both run in one pass).
uniform sampler2D uScene;
uniform sampler2D uOcclusion;
uniform int uOcclusionOn;
uniform vec2 uOcclusionTexel;
uniform float uExposure;   // EV
uniform float uContrast;   // -100..100
uniform vec3 uFilter;
uniform float uHueShift;   // degrees
uniform float uSaturation; // -100..100
uniform int uSplitToning;
uniform vec3 uShadows;
uniform vec3 uHighlights;
uniform float uBalance;    // -100..100
uniform int uFullScreenPass;
uniform float uTime;
uniform vec4 uViewport;    // the output rectangle in pixels: x, y, width, height
layout(location = 0) out vec4 outColor;
float Luma(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }
vec3 SoftLight(vec3 a, vec3 b) { return (1.0 - 2.0 * b) * a * a + 2.0 * b * a; }
vec3 HueShift(vec3 c, float degrees) {
    // Rotation about the grey axis.
    float a = radians(degrees);
    vec3 k = vec3(0.57735);
    return c * cos(a) + cross(k, c) * sin(a) + k * dot(k, c) * (1.0 - cos(a));
}
float Hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
// The scene pixel under this one, graded and encoded.
vec3 Graded() {
    vec3 c = texelFetch(uScene, ivec2(gl_FragCoord.xy), 0).rgb;
    if (uOcclusionOn == 1) {
        vec2 o = uOcclusionTexel;
        float ao = texture(uOcclusion, vUv + vec2(-o.x, -o.y)).r + texture(uOcclusion, vUv + vec2(o.x, -o.y)).r +
                   texture(uOcclusion, vUv + vec2(-o.x, o.y)).r + texture(uOcclusion, vUv + vec2(o.x, o.y)).r;
        c *= ao * 0.25;
    }
    c *= exp2(uExposure) * uFilter;
    c = max(vec3(0.0), (c - 0.18) * (1.0 + uContrast / 100.0) + 0.18);
    if (uHueShift != 0.0) c = max(vec3(0.0), HueShift(c, uHueShift));
    c = max(vec3(0.0), mix(vec3(Luma(c)), c, 1.0 + uSaturation / 100.0));
    c = pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2));
    if (uSplitToning == 1) {
        float pivot = clamp(0.5 - uBalance / 200.0, 0.0, 1.0);
        float h = smoothstep(pivot - 0.35, pivot + 0.35, Luma(c));
        c = mix(SoftLight(c, uShadows), c, h);
        c = mix(c, SoftLight(c, uHighlights), h);
    }
    return c;
}
void main() {
    vec3 c;
    if (Grade) c = Graded();
    else c = texture(uScene, vUv).rgb;
    if (Finish && uFullScreenPass == 1) {
        vec2 p = (gl_FragCoord.xy - uViewport.xy) / uViewport.zw - 0.5;
        c *= 1.0 - smoothstep(0.35, 0.85, length(p)) * 0.6;
        c += (Hash(gl_FragCoord.xy + fract(uTime) * 97.0) - 0.5) * 0.06;
    }
    outColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

} // namespace desktop::render::shaders
