// The yardstick for the drawn frame: a plain OpenGL 3.3 program that draws one captured frame
// description's work (its meshes, lights, fog and screen rectangles, then one full-screen pass at the
// output size) with the simplest shaders that do it: every mesh lit per pixel by every light, no
// occlusion, no colour grading. It has no engine around it: the frame is built once, and each draw
// is only the GL calls.
#pragma once

#include "desktop/render/Frame.h"
#include "desktop/render/Meshes.h"
#include "desktop/render/Shaders.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RenderReference {
public:
    // The game's light limit and light kinds, as its shaders are given them.
    static constexpr int MaxLights = desktop::render::shaders::MaxLights;

    // False with `error` when a shader does not build.
    bool Build(std::string& error) {
        scene = Link(SceneVertex, SceneFragment, error);
        if (!scene) return false;
        ui = Link(UiVertex, UiFragment, error);
        if (!ui) return false;
        pass = Link(PassVertex, PassFragment, error);
        if (!pass) return false;
        for (const auto kind :
             {desktop::render::Mesh::Cube, desktop::render::Mesh::Sphere, desktop::render::Mesh::Capsule,
              desktop::render::Mesh::Cylinder, desktop::render::Mesh::Plane, desktop::render::Mesh::Quad}) {
            const desktop::render::MeshData data = desktop::render::MakeMesh(kind);
            Shape& s = shapes[kind];
            glGenVertexArrays(1, &s.vao);
            glBindVertexArray(s.vao);
            glGenBuffers(2, s.buffers.data());
            glBindBuffer(GL_ARRAY_BUFFER, s.buffers[0]);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(data.vertices.size() * sizeof(data.vertices[0])),
                         data.vertices.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.buffers[1]);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                         data.indices.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(data.vertices[0]), nullptr);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(data.vertices[0]),
                                  reinterpret_cast<void*>(sizeof(engine::Vec3)));
            s.count = static_cast<int>(data.indices.size());
        }
        glGenVertexArrays(1, &uiVao);
        glBindVertexArray(uiVao);
        glGenBuffers(1, &uiVbo);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              reinterpret_cast<void*>(2 * sizeof(float)));
        glGenVertexArrays(1, &emptyVao);
        glBindVertexArray(0);
        return glGetError() == GL_NO_ERROR;
    }

    RenderReference() = default;
    RenderReference(const RenderReference&) = delete;
    RenderReference& operator=(const RenderReference&) = delete;
    ~RenderReference() {
        for (auto& [kind, s] : shapes) {
            glDeleteVertexArrays(1, &s.vao);
            glDeleteBuffers(2, s.buffers.data());
        }
        glDeleteVertexArrays(1, &uiVao);
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteBuffers(1, &uiVbo);
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &color);
        glDeleteTextures(1, &depth);
        for (const unsigned p : {scene, ui, pass})
            glDeleteProgram(p);
    }

    // Takes the frame's work once: what each draw then draws.
    void Capture(const desktop::render::Frame& frame) {
        width = frame.width;
        height = frame.height;
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        viewProjection = glm::perspective(glm::radians(frame.camera.fieldOfView), aspect,
                                          frame.camera.nearClip, frame.camera.farClip) *
                         frame.camera.view;
        camera = frame.camera.position;
        ambient = Linear(frame.ambient);
        fogDensity = frame.fog.on ? frame.fog.density : 0;
        fogColor = Linear(frame.fog.color);
        lightCount = std::min(static_cast<int>(frame.lights.size()), MaxLights);
        for (int i = 0; i < lightCount; ++i) {
            const auto& l = frame.lights[static_cast<std::size_t>(i)];
            const auto k = static_cast<std::size_t>(i);
            lightType[k] = static_cast<int>(l.kind);
            lightPosition[k] = l.position;
            lightDirection[k] = glm::normalize(l.direction);
            lightColor[k] = Linear(l.color);
            lightRange[k] = l.range;
            lightCos[k] = l.cosHalfAngle;
        }
        items = frame.items;
        std::sort(items.begin(), items.end(), [&](const auto& a, const auto& b) {
            return glm::distance(engine::Vec3(a.model[3]), camera) <
                   glm::distance(engine::Vec3(b.model[3]), camera);
        });
        std::erase_if(items, [](const auto& item) { return item.color.a <= 0; });
        rectangles.clear();
        for (const auto& r : frame.screenUi) {
            const auto c = r.color;
            const auto corner = [&](int i) {
                rectangles.insert(rectangles.end(), {r.corners[i].x, r.corners[i].y, c.r, c.g, c.b, c.a});
            };
            for (const int i : {0, 1, 2, 0, 2, 3})
                corner(i);
        }
        if (!fbo || targetWidth != width || targetHeight != height) MakeTarget();
    }

    void Draw() const {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glUseProgram(scene);
        glUniformMatrix4fv(Uniform(scene, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(Uniform(scene, "uCamera"), 1, glm::value_ptr(camera));
        glUniform3fv(Uniform(scene, "uAmbient"), 1, glm::value_ptr(ambient));
        glUniform1f(Uniform(scene, "uFogDensity"), fogDensity);
        glUniform3fv(Uniform(scene, "uFogColor"), 1, glm::value_ptr(fogColor));
        glUniform1i(Uniform(scene, "uLightCount"), lightCount);
        glUniform1iv(Uniform(scene, "uLightType"), lightCount, lightType.data());
        glUniform3fv(Uniform(scene, "uLightPosition"), lightCount, glm::value_ptr(lightPosition[0]));
        glUniform3fv(Uniform(scene, "uLightDirection"), lightCount, glm::value_ptr(lightDirection[0]));
        glUniform3fv(Uniform(scene, "uLightColor"), lightCount, glm::value_ptr(lightColor[0]));
        glUniform1fv(Uniform(scene, "uLightRange"), lightCount, lightRange.data());
        glUniform1fv(Uniform(scene, "uLightCos"), lightCount, lightCos.data());
        const int model = Uniform(scene, "uModel"), normal = Uniform(scene, "uNormalMatrix"),
                  tint = Uniform(scene, "uColor"), glow = Uniform(scene, "uEmission");
        for (const auto& item : items) {
            const auto found = shapes.find(item.mesh);
            if (found == shapes.end()) continue;
            const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
            glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(item.model));
            glUniformMatrix3fv(normal, 1, GL_FALSE, glm::value_ptr(normalMatrix));
            const engine::Vec3 c = Linear(item.color), e = Linear(item.emission);
            glUniform4f(tint, c.x, c.y, c.z, item.color.a);
            glUniform3fv(glow, 1, glm::value_ptr(e));
            glBindVertexArray(found->second.vao);
            glDrawElements(GL_TRIANGLES, found->second.count, GL_UNSIGNED_INT, nullptr);
        }
        glDisable(GL_DEPTH_TEST);
        // The one full-screen pass: the scene to the output with gamma, vignette and grain.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glUseProgram(pass);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, color);
        glUniform1i(Uniform(pass, "uScene"), 0);
        glUniform2f(Uniform(pass, "uSize"), static_cast<float>(width), static_cast<float>(height));
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        // The screen's rectangles, blended over.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(ui);
        const glm::mat4 ortho =
            glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
        glUniformMatrix4fv(Uniform(ui, "uMatrix"), 1, GL_FALSE, glm::value_ptr(ortho));
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(rectangles.size() * sizeof(float)),
                     rectangles.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<int>(rectangles.size() / 6));
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }

    std::size_t Meshes() const { return items.size(); }
    std::size_t Rectangles() const { return rectangles.size() / 36; }
    int Lights() const { return lightCount; }

private:
    struct Shape {
        unsigned vao = 0;
        std::array<unsigned, 2> buffers{};
        int count = 0;
    };

    static float ToLinear(float c) { return std::pow(std::max(0.0f, c), 2.2f); }
    static engine::Vec3 Linear(engine::Color c) { return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)}; }
    static int Uniform(unsigned program, const char* name) { return glGetUniformLocation(program, name); }

    static unsigned Compile(unsigned kind, const char* source, std::string& error) {
        const unsigned shader = glCreateShader(kind);
        const std::string text = desktop::render::shaders::Prelude() + source;
        const char* parts[] = {text.c_str()};
        glShaderSource(shader, 1, parts, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetShaderInfoLog(shader, sizeof log, nullptr, log);
            error = std::string("a reference shader does not compile: ") + log;
        }
        return shader;
    }
    static unsigned Link(const char* vertex, const char* fragment, std::string& error) {
        const unsigned v = Compile(GL_VERTEX_SHADER, vertex, error);
        const unsigned f = Compile(GL_FRAGMENT_SHADER, fragment, error);
        const unsigned program = glCreateProgram();
        glAttachShader(program, v);
        glAttachShader(program, f);
        glLinkProgram(program);
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok || !error.empty()) {
            if (error.empty()) error = "a reference program does not link";
            glDeleteProgram(program);
            return 0;
        }
        return program;
    }

    void MakeTarget() {
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &color);
        glDeleteTextures(1, &depth);
        const auto texture = [&](unsigned& t, GLint internal, GLenum format, GLenum type) {
            glGenTextures(1, &t);
            glBindTexture(GL_TEXTURE_2D, t);
            glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, type, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        };
        texture(color, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT);
        texture(depth, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        targetWidth = width;
        targetHeight = height;
    }

    static constexpr const char* SceneVertex = R"(layout(location = 0) in vec3 aPosition;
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
    static constexpr const char* SceneFragment = R"(in vec3 vWorld;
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
uniform float uFogDensity;
uniform vec3 uFogColor;
out vec4 outColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = uCamera - vWorld;
    if (dot(n, toEye) < 0.0) n = -n;
    vec3 lit = uAmbient;
    for (int i = 0; i < uLightCount; ++i) {
        vec3 l = -uLightDirection[i];
        float falloff = 1.0;
        if (uLightType[i] != LightDirectional) {
            vec3 d = uLightPosition[i] - vWorld;
            float distance = length(d);
            l = d / max(distance, 1e-4);
            float x = clamp(1.0 - distance * distance / (uLightRange[i] * uLightRange[i]), 0.0, 1.0);
            falloff = x * x;
            if (uLightType[i] == LightSpot) falloff *= smoothstep(uLightCos[i], mix(uLightCos[i], 1.0, 0.25), dot(-l, uLightDirection[i]));
        }
        lit += uLightColor[i] * falloff * max(dot(n, l), 0.0);
    }
    vec3 color = uColor.rgb * lit + uEmission;
    if (uFogDensity > 0.0) color = mix(uFogColor, color, exp(-uFogDensity * length(toEye)));
    outColor = vec4(color, uColor.a);
}
)";
    static constexpr const char* UiVertex = R"(layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uMatrix;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 0.0, 1.0);
}
)";
    static constexpr const char* UiFragment = R"(in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";
    static constexpr const char* PassVertex = R"(out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
    static constexpr const char* PassFragment = R"(in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uSize;
out vec4 outColor;
void main() {
    vec3 c = pow(clamp(texture(uScene, vUv).rgb, 0.0, 1.0), vec3(1.0 / 2.2));
    c *= 1.0 - smoothstep(0.35, 0.85, length(gl_FragCoord.xy / uSize - 0.5)) * 0.6;
    c += (fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) - 0.5) * 0.06;
    outColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

    unsigned scene = 0, ui = 0, pass = 0;
    std::map<desktop::render::Mesh, Shape> shapes;
    unsigned uiVao = 0, uiVbo = 0, emptyVao = 0;
    unsigned fbo = 0, color = 0, depth = 0;
    int targetWidth = 0, targetHeight = 0;
    int width = 1, height = 1;
    glm::mat4 viewProjection{1};
    engine::Vec3 camera{0}, ambient{0}, fogColor{0};
    float fogDensity = 0;
    int lightCount = 0;
    std::array<int, MaxLights> lightType{};
    std::array<engine::Vec3, MaxLights> lightPosition{}, lightDirection{}, lightColor{};
    std::array<float, MaxLights> lightRange{}, lightCos{};
    std::vector<desktop::render::DrawItem> items;
    std::vector<float> rectangles;
};

} // namespace bench
