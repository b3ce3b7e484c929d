#include "desktop/render/GlBackend.h"

#include "desktop/render/Meshes.h"
#include "desktop/render/Shaders.h"
#include "desktop/render/TextRaster.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <tuple>

namespace desktop::render {
namespace {

constexpr std::array AllMeshes{Mesh::Cube,     Mesh::Sphere, Mesh::Capsule,
                               Mesh::Cylinder, Mesh::Plane,  Mesh::Quad};

// Designer colours are sRGB; light is added up in linear values.
float ToLinear(float c) {
    return std::pow(std::max(0.0f, c), 2.2f);
}
Vec3 Linear(Color c) {
    return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)};
}
Vec3 Rgb(Color c) {
    return {c.r, c.g, c.b};
}

// `stages` comes between the prelude and the source: the constants that pick a program's variant.
GlShader Compile(unsigned kind, const char* source, const std::string& stages, std::string& error) {
    GlShader shader(glCreateShader(kind));
    const std::string prelude = shaders::Prelude();
    const char* parts[] = {prelude.c_str(), stages.c_str(), source};
    glShaderSource(shader.Get(), 3, parts, nullptr);
    glCompileShader(shader.Get());
    GLint ok = 0;
    glGetShaderiv(shader.Get(), GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader.Get(), sizeof log, nullptr, log);
        error = std::string("a shader does not compile: ") + log;
        return {};
    }
    return shader;
}

GlProgram Link(const char* vertex, const char* fragment, std::string& error, const std::string& stages = {}) {
    const GlShader v = Compile(GL_VERTEX_SHADER, vertex, {}, error);
    if (!v) return {};
    const GlShader f = Compile(GL_FRAGMENT_SHADER, fragment, stages, error);
    if (!f) return {};
    GlProgram program(glCreateProgram());
    glAttachShader(program.Get(), v.Get());
    glAttachShader(program.Get(), f.Get());
    glLinkProgram(program.Get());
    GLint ok = 0;
    glGetProgramiv(program.Get(), GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program.Get(), sizeof log, nullptr, log);
        error = std::string("a shader program does not link: ") + log;
        return {};
    }
    return program;
}

GlTexture MakeTexture(GLint internal, int w, int h, GLenum format, GLenum type, GLint filter) {
    unsigned texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return GlTexture(texture);
}

GlFramebuffer MakeFramebuffer() {
    unsigned fbo = 0;
    glGenFramebuffers(1, &fbo);
    return GlFramebuffer(fbo);
}
GlBuffer MakeBuffer() {
    unsigned buffer = 0;
    glGenBuffers(1, &buffer);
    return GlBuffer(buffer);
}
GlVertexArray MakeVertexArray() {
    unsigned vao = 0;
    glGenVertexArrays(1, &vao);
    return GlVertexArray(vao);
}

TextRaster::LineAlign LinesOf(HorizontalAlign align) {
    switch (align) {
    case HorizontalAlign::Center:
        return TextRaster::LineAlign::Center;
    case HorizontalAlign::Right:
        return TextRaster::LineAlign::Right;
    case HorizontalAlign::Left:
        break;
    }
    return TextRaster::LineAlign::Left;
}

// How much a light reaches a point, to pick the strongest when an object has more around it than the
// shader takes.
float Reach(const LightItem& light, Vec3 at) {
    const float strength = light.color.r + light.color.g + light.color.b;
    if (light.kind == LightKind::Directional) return strength * 1e6f;
    const float d = glm::length(light.position - at);
    const float x = std::max(0.0f, 1 - (d * d) / (light.range * light.range));
    return strength * x * x;
}

} // namespace

std::unique_ptr<GlBackend> GlBackend::Create(std::string& error) {
    std::unique_ptr<GlBackend> backend(new GlBackend());
    if (!backend->Build(error)) return nullptr;
    return backend;
}

bool GlBackend::BuildPrograms(std::string& error) {
    sceneProgram.id = Link(shaders::SceneVertex, shaders::SceneFragment, error);
    if (!sceneProgram.id) return false;
    uiProgram.id = Link(shaders::UiVertex, shaders::UiFragment, error);
    if (!uiProgram.id) return false;
    occlusionProgram.id = Link(shaders::FullScreenVertex, shaders::OcclusionFragment, error);
    if (!occlusionProgram.id) return false;
    for (const auto& [program, grade, finish] :
         {std::tuple(&compositeProgram, true, true), std::tuple(&gradeProgram, true, false),
          std::tuple(&finishProgram, false, true)}) {
        program->id = Link(shaders::FullScreenVertex, shaders::CompositeFragment, error,
                           shaders::CompositeStages(grade, finish));
        if (!program->id) return false;
    }
    ResolveUniforms();
    UploadOcclusionKernel();
    return true;
}

void GlBackend::UploadOcclusionKernel() {
    // Points in the hemisphere over the surface, spread by the golden angle, nearer the centre first.
    constexpr float GoldenAngle = 2.3999632f;
    std::array<glm::vec4, shaders::OcclusionSamples> kernel{};
    for (int i = 0; i < shaders::OcclusionSamples; ++i) {
        const float f = (static_cast<float>(i) + 0.5f) / static_cast<float>(shaders::OcclusionSamples);
        const float a = static_cast<float>(i) * GoldenAngle, r = std::sqrt(f);
        kernel[static_cast<std::size_t>(i)] = {std::cos(a) * r, std::sin(a) * r, std::sqrt(1 - f),
                                               0.1f + 0.9f * f};
    }
    glUseProgram(occlusionProgram.id.Get());
    glUniform4fv(occlusionProgram.at.kernel, shaders::OcclusionSamples, glm::value_ptr(kernel[0]));
    glUseProgram(0);
}

void GlBackend::ResolveUniforms() {
    const auto in = [](const GlProgram& program) {
        return [id = program.Get()](const char* name) { return glGetUniformLocation(id, name); };
    };
    const auto scene = in(sceneProgram.id);
    sceneProgram.at = {.viewProjection = scene("uViewProjection"),
                       .camera = scene("uCamera"),
                       .ambient = scene("uAmbient"),
                       .fogDensity = scene("uFogDensity"),
                       .fogColor = scene("uFogColor"),
                       .model = scene("uModel"),
                       .normalMatrix = scene("uNormalMatrix"),
                       .color = scene("uColor"),
                       .emission = scene("uEmission"),
                       .lightCount = scene("uLightCount"),
                       .lightType = scene("uLightType"),
                       .lightPosition = scene("uLightPosition"),
                       .lightDirection = scene("uLightDirection"),
                       .lightColor = scene("uLightColor"),
                       .lightRange = scene("uLightRange"),
                       .lightCos = scene("uLightCos")};
    const auto ui = in(uiProgram.id);
    uiProgram.at = {.matrix = ui("uMatrix"),
                    .texture = ui("uTexture"),
                    .color = ui("uColor"),
                    .textured = ui("uTextured")};
    const auto occlusion = in(occlusionProgram.id);
    occlusionProgram.at = {.depth = occlusion("uDepth"),
                           .projection = occlusion("uProjection"),
                           .texel = occlusion("uTexel"),
                           .radius = occlusion("uRadius"),
                           .kernel = occlusion("uKernel")};
    for (Program<CompositeUniforms>* program : {&compositeProgram, &gradeProgram, &finishProgram}) {
        const auto composite = in(program->id);
        program->at = {.scene = composite("uScene"),
                       .occlusion = composite("uOcclusion"),
                       .occlusionOn = composite("uOcclusionOn"),
                       .occlusionTexel = composite("uOcclusionTexel"),
                       .exposure = composite("uExposure"),
                       .contrast = composite("uContrast"),
                       .filter = composite("uFilter"),
                       .hueShift = composite("uHueShift"),
                       .saturation = composite("uSaturation"),
                       .splitToning = composite("uSplitToning"),
                       .shadows = composite("uShadows"),
                       .highlights = composite("uHighlights"),
                       .balance = composite("uBalance"),
                       .fullScreenPass = composite("uFullScreenPass"),
                       .time = composite("uTime"),
                       .viewport = composite("uViewport")};
    }
}

bool GlBackend::Build(std::string& error) {
    if (!BuildPrograms(error)) return false;
    for (Mesh kind : AllMeshes) {
        const MeshData data = MakeMesh(kind);
        MeshBuffers& m = meshes[kind];
        m.vao = MakeVertexArray();
        glBindVertexArray(m.vao.Get());
        m.vbo = MakeBuffer();
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo.Get());
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshData::Vertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        m.ibo = MakeBuffer();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo.Get());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex),
                              reinterpret_cast<void*>(offsetof(MeshData::Vertex, normal)));
        m.count = static_cast<int>(data.indices.size());
        for (const MeshData::Vertex& v : data.vertices) {
            m.radius = std::max(m.radius, glm::length(v.position));
            m.extent = glm::max(m.extent, glm::abs(v.position));
        }
        m.closed = kind != Mesh::Plane && kind != Mesh::Quad;
    }
    uiVao = MakeVertexArray();
    glBindVertexArray(uiVao.Get());
    uiVbo = MakeBuffer();
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo.Get());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    emptyVao = MakeVertexArray();
    glBindVertexArray(0);
    if (glGetError() != GL_NO_ERROR) {
        error = "the renderer's buffers could not be made";
        return false;
    }
    return true;
}

GlBackend::~GlBackend() = default;

void GlBackend::EnsureTargets(const Frame& frame) {
    const int w = frame.SceneWidth(), h = frame.SceneHeight();
    if (scene.width != w || scene.height != h) {
        scene = Target{};
        scene.width = w;
        scene.height = h;
        scene.color = MakeTexture(GL_RGBA16F, w, h, GL_RGBA, GL_HALF_FLOAT, GL_LINEAR);
        scene.depth =
            MakeTexture(GL_DEPTH_COMPONENT24, w, h, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST);
        scene.fbo = MakeFramebuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo.Get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene.color.Get(), 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, scene.depth.Get(), 0);
    }
    // Occlusion changes slowly across a surface and the composite's blur hides its steps, so it is worked
    // out at a half to a quarter of the scene's size: no fewer than about 180 rows, which keeps the dark
    // line where a floor meets a wall.
    const int divisor = std::clamp(h / 180, 2, 4);
    const int ow = std::max(1, w / divisor), oh = std::max(1, h / divisor);
    if (frame.ambientOcclusion && (occlusion.width != ow || occlusion.height != oh))
        occlusion = ColourTarget(ow, oh, GL_R8, GL_RED);
    // A scene drawn at another size than the output is graded at its own size first (Composite).
    if ((w != frame.width || h != frame.height) && (graded.width != w || graded.height != h))
        graded = ColourTarget(w, h, GL_RGBA8, GL_RGBA);
}

// A target of one 8-bit colour texture, filtered when read.
GlBackend::Target GlBackend::ColourTarget(int w, int h, int internalFormat, unsigned format) {
    Target target;
    target.width = w;
    target.height = h;
    target.color = MakeTexture(internalFormat, w, h, format, GL_UNSIGNED_BYTE, GL_LINEAR);
    target.fbo = MakeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo.Get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color.Get(), 0);
    return target;
}

void GlBackend::Draw(const Frame& frame, TextRaster& text) {
    ++frameNumber;
    EnsureTargets(frame);
    const float aspect = static_cast<float>(frame.width) / static_cast<float>(frame.height);
    const Mat4 projection = glm::perspective(glm::radians(frame.camera.fieldOfView), aspect,
                                             frame.camera.nearClip, frame.camera.farClip);
    DrawScene(frame, projection, text);
    if (frame.ambientOcclusion && frame.camera.present) DrawOcclusion(projection);
    Composite(frame);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawUi(frame.screenUi,
           glm::ortho(0.0f, static_cast<float>(frame.width), 0.0f, static_cast<float>(frame.height), -1.0f,
                      1.0f),
           false, text);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    // Texts no longer drawn lose their glyphs.
    std::erase_if(glyphs, [this](const auto& entry) { return entry.second.lastFrame != frameNumber; });
}

void GlBackend::UploadLights(const Frame& frame, const DrawItem& item, float radius) {
    // Only the lights that reach the item's bounding sphere: a point or spot light adds nothing beyond
    // its range, and the software renderer pays for each light at every pixel.
    const Vec3 at(item.model[3]);
    lightOrder.clear();
    for (int i = 0; i < static_cast<int>(frame.lights.size()); ++i) {
        const LightItem& l = frame.lights[static_cast<std::size_t>(i)];
        if (l.kind == LightKind::Directional || glm::length(l.position - at) < l.range + radius)
            lightOrder.push_back(i);
    }
    if (lightOrder.size() > static_cast<std::size_t>(shaders::MaxLights)) {
        std::partial_sort(lightOrder.begin(), lightOrder.begin() + shaders::MaxLights, lightOrder.end(),
                          [&](int a, int b) {
                              return Reach(frame.lights[static_cast<std::size_t>(a)], at) >
                                     Reach(frame.lights[static_cast<std::size_t>(b)], at);
                          });
        lightOrder.resize(shaders::MaxLights);
    }
    if (lightsUploaded && lightOrder == uploadedLights) return;
    lightsUploaded = true;
    uploadedLights = lightOrder;
    const int count = std::min(static_cast<int>(lightOrder.size()), shaders::MaxLights);
    std::array<int, shaders::MaxLights> type{};
    std::array<Vec3, shaders::MaxLights> position{}, direction{}, color{};
    std::array<float, shaders::MaxLights> range{}, cosine{};
    for (int i = 0; i < count; ++i) {
        const LightItem& l = frame.lights[static_cast<std::size_t>(lightOrder[static_cast<std::size_t>(i)])];
        const auto k = static_cast<std::size_t>(i);
        type[k] = static_cast<int>(l.kind);
        position[k] = l.position;
        direction[k] = glm::normalize(l.direction);
        color[k] = Linear(l.color);
        range[k] = l.range;
        cosine[k] = l.cosHalfAngle;
    }
    glUniform1i(sceneProgram.at.lightCount, count);
    glUniform1iv(sceneProgram.at.lightType, count, type.data());
    glUniform3fv(sceneProgram.at.lightPosition, count, glm::value_ptr(position[0]));
    glUniform3fv(sceneProgram.at.lightDirection, count, glm::value_ptr(direction[0]));
    glUniform3fv(sceneProgram.at.lightColor, count, glm::value_ptr(color[0]));
    glUniform1fv(sceneProgram.at.lightRange, count, range.data());
    glUniform1fv(sceneProgram.at.lightCos, count, cosine.data());
}

void GlBackend::DrawScene(const Frame& frame, const Mat4& projection, TextRaster& text) {
    glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo.Get());
    glViewport(0, 0, scene.width, scene.height);
    const Vec3 clear = Linear(frame.clearColor);
    glClearColor(clear.x, clear.y, clear.z, 1);
    glClearDepth(1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!frame.camera.present) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    const Mat4 viewProjection = projection * frame.camera.view;
    // How far from the camera the near plane reaches, at its corners.
    const float aspect = static_cast<float>(frame.width) / static_cast<float>(frame.height);
    const float tanHalf = std::tan(glm::radians(frame.camera.fieldOfView) * 0.5f);
    const float nearReach = frame.camera.nearClip * std::sqrt(1 + tanHalf * tanHalf * (1 + aspect * aspect));
    glUseProgram(sceneProgram.id.Get());
    glUniformMatrix4fv(sceneProgram.at.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(sceneProgram.at.camera, 1, glm::value_ptr(frame.camera.position));
    const Vec3 ambient = Linear(frame.ambient);
    glUniform3fv(sceneProgram.at.ambient, 1, glm::value_ptr(ambient));
    glUniform1f(sceneProgram.at.fogDensity, frame.fog.on ? frame.fog.density : 0.0f);
    const Vec3 fog = Linear(frame.fog.color);
    glUniform3fv(sceneProgram.at.fogColor, 1, glm::value_ptr(fog));
    lightsUploaded = false; // the lights may have moved since the last frame
    // Nearest first, so that the depth test skips the shading of what is hidden (the software renderer
    // pays for every shaded pixel); see-through surfaces are drawn after, farthest first.
    drawOrder.clear();
    drawDepth.clear();
    for (const DrawItem& item : frame.items) {
        drawOrder.push_back(static_cast<int>(drawOrder.size()));
        drawDepth.push_back(glm::distance(Vec3(item.model[3]), frame.camera.position));
    }
    std::sort(drawOrder.begin(), drawOrder.end(), [this, &frame](int a, int b) {
        const auto i = static_cast<std::size_t>(a), j = static_cast<std::size_t>(b);
        const bool clearA = frame.items[i].color.a < 1, clearB = frame.items[j].color.a < 1;
        if (clearA != clearB) return clearB;
        return clearA ? drawDepth[i] > drawDepth[j] : drawDepth[i] < drawDepth[j];
    });
    // Opaque surfaces first, then see-through ones blended over them.
    for (const bool seeThrough : {false, true}) {
        if (seeThrough) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        for (const int index : drawOrder) {
            const DrawItem& item = frame.items[static_cast<std::size_t>(index)];
            if ((item.color.a < 1) != seeThrough || item.color.a <= 0) continue;
            const auto found = meshes.find(item.mesh);
            if (found == meshes.end()) continue;
            const float scale = std::max({glm::length(Vec3(item.model[0])), glm::length(Vec3(item.model[1])),
                                          glm::length(Vec3(item.model[2]))});
            UploadLights(frame, item, found->second.radius * scale);
            const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
            glUniformMatrix4fv(sceneProgram.at.model, 1, GL_FALSE, glm::value_ptr(item.model));
            glUniformMatrix3fv(sceneProgram.at.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
            const Vec3 color = Linear(item.color);
            glUniform4f(sceneProgram.at.color, color.x, color.y, color.z, item.color.a);
            const Vec3 emission = Linear(item.emission);
            glUniform3fv(sceneProgram.at.emission, 1, glm::value_ptr(emission));
            // A closed shape's far side is hidden behind its near side: the software renderer need not
            // shade it first where it comes first in the mesh.
            const unsigned hidden = seeThrough ? GL_NONE : HiddenSide(item, found->second, frame, nearReach);
            if (hidden == GL_NONE) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
                glCullFace(hidden);
            }
            glBindVertexArray(found->second.vao.Get());
            glDrawElements(GL_TRIANGLES, found->second.count, GL_UNSIGNED_INT, nullptr);
        }
    }
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawUi(frame.worldUi, viewProjection, true, text);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

unsigned GlBackend::HiddenSide(const DrawItem& item, const MeshBuffers& mesh, const Frame& frame,
                               float nearReach) const {
    if (!mesh.closed) return GL_NONE;
    const glm::mat3 linear(item.model);
    const float det = glm::determinant(linear);
    if (std::abs(det) < 1e-12f) return GL_NONE;
    // The camera in the mesh's own space, and how far the near plane reaches there along each axis (a
    // row of the inverse turns a world offset into that axis's offset).
    const glm::mat3 inverse = glm::inverse(linear);
    const Vec3 camera = inverse * (frame.camera.position - Vec3(item.model[3]));
    const glm::mat3 rows = glm::transpose(inverse);
    bool outside = false;
    for (int axis = 0; axis < 3; ++axis)
        outside = outside || std::abs(camera[axis]) > mesh.extent[axis] + glm::length(rows[axis]) * nearReach;
    if (!outside) return GL_NONE;
    // The engine's world is left-handed and GL's eye space right-handed, so the view turns a triangle
    // wound outward the other way on the screen; a mirrored item (a negative scale) turns it back.
    const bool turned = (det < 0) != (glm::determinant(glm::mat3(frame.camera.view)) < 0);
    return turned ? GL_FRONT : GL_BACK;
}

void GlBackend::DrawOcclusion(const Mat4& projection) {
    glBindFramebuffer(GL_FRAMEBUFFER, occlusion.fbo.Get());
    glViewport(0, 0, occlusion.width, occlusion.height);
    glUseProgram(occlusionProgram.id.Get());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene.depth.Get());
    glUniform1i(occlusionProgram.at.depth, 0);
    glUniformMatrix4fv(occlusionProgram.at.projection, 1, GL_FALSE, glm::value_ptr(projection));
    glUniform2f(occlusionProgram.at.texel, 1.0f / static_cast<float>(scene.width),
                1.0f / static_cast<float>(scene.height));
    glUniform1f(occlusionProgram.at.radius, 0.5f);
    glBindVertexArray(emptyVao.Get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GlBackend::Composite(const Frame& frame) {
    const bool occlusionOn = frame.ambientOcclusion && frame.camera.present;
    const bool oneStage = scene.width == frame.width && scene.height == frame.height;
    // The grading, at the scene's size: into the output itself when that is the same size.
    const Program<CompositeUniforms>& grade = oneStage ? compositeProgram : gradeProgram;
    glBindFramebuffer(GL_FRAMEBUFFER, oneStage ? 0 : graded.fbo.Get());
    glViewport(0, 0, scene.width, scene.height);
    glUseProgram(grade.id.Get());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene.color.Get());
    glUniform1i(grade.at.scene, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, occlusionOn ? occlusion.color.Get() : 0);
    glUniform1i(grade.at.occlusion, 1);
    glUniform1i(grade.at.occlusionOn, occlusionOn ? 1 : 0);
    glUniform2f(grade.at.occlusionTexel, 0.5f / static_cast<float>(std::max(1, occlusion.width)),
                0.5f / static_cast<float>(std::max(1, occlusion.height)));
    const PostValues& p = frame.post;
    glUniform1f(grade.at.exposure, p.exposure);
    glUniform1f(grade.at.contrast, std::clamp(p.contrast, -100.0f, 100.0f));
    const Vec3 filter = Rgb(p.colorFilter);
    glUniform3fv(grade.at.filter, 1, glm::value_ptr(filter));
    glUniform1f(grade.at.hueShift, p.hueShift);
    glUniform1f(grade.at.saturation, std::clamp(p.saturation, -100.0f, 100.0f));
    glUniform1i(grade.at.splitToning, p.splitToning ? 1 : 0);
    const Vec3 shadows = Rgb(p.shadows), highlights = Rgb(p.highlights);
    glUniform3fv(grade.at.shadows, 1, glm::value_ptr(shadows));
    glUniform3fv(grade.at.highlights, 1, glm::value_ptr(highlights));
    glUniform1f(grade.at.balance, std::clamp(p.balance, -100.0f, 100.0f));
    const auto finishUniforms = [&](const Program<CompositeUniforms>& program) {
        glUniform1i(program.at.fullScreenPass, frame.fullScreenPass ? 1 : 0);
        glUniform1f(program.at.time, frame.time);
        glUniform4f(program.at.viewport, 0, 0, static_cast<float>(frame.width),
                    static_cast<float>(frame.height));
    };
    if (oneStage) finishUniforms(grade);
    glBindVertexArray(emptyVao.Get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    if (!oneStage) {
        // The finish scales the graded picture to the output, with the grain at the output's pixels.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, frame.width, frame.height);
        glUseProgram(finishProgram.id.Get());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, graded.color.Get());
        glUniform1i(finishProgram.at.scene, 0);
        finishUniforms(finishProgram);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glActiveTexture(GL_TEXTURE0);
}

GlBackend::Glyphs* GlBackend::GlyphsFor(const UiItem& item, int pixelSize, int wrap, TextRaster& text) {
    Glyphs& g = glyphs[item.key];
    g.lastFrame = frameNumber;
    if (g.texture && g.text == item.text && g.pixelSize == pixelSize && g.wrap == wrap &&
        g.lines == item.horizontal) {
        ++glyphCounts.hits;
        return &g;
    }
    ++glyphCounts.rasterised;
    const GlyphImage image = text.Render(item.text, pixelSize, wrap, LinesOf(item.horizontal));
    g.text = item.text;
    g.pixelSize = pixelSize;
    g.wrap = wrap;
    g.lines = item.horizontal;
    g.width = image.width;
    g.height = image.height;
    if (!g.texture) g.texture = MakeTexture(GL_R8, 1, 1, GL_RED, GL_UNSIGNED_BYTE, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, g.texture.Get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (image.width > 0 && image.height > 0)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, image.width, image.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                     image.alpha.data());
    return image.width > 0 && image.height > 0 ? &g : nullptr;
}

void GlBackend::DrawUi(const std::vector<UiItem>& items, const Mat4& matrix, bool linear, TextRaster& text) {
    if (items.empty()) return;
    // Every rectangle goes into one buffer first: the software renderer waits for the draws that read a
    // buffer before it can be filled again.
    uiVertices.clear();
    uiDraws.clear();
    for (const UiItem& item : items) {
        if (item.size.x <= 0 || item.size.y <= 0) continue;
        // A point of the rectangle, in its own units from the bottom-left, in the item's space.
        const auto at = [&](float x, float y) {
            return item.corners[0] + (item.corners[3] - item.corners[0]) * (x / item.size.x) +
                   (item.corners[1] - item.corners[0]) * (y / item.size.y);
        };
        float x0 = 0, y0 = 0, x1 = item.size.x, y1 = item.size.y;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        unsigned texture = 0;
        if (!item.text.empty()) {
            // World text is drawn from glyphs of at least 32 pixels so that it stays sharp up close.
            const int pixelSize =
                static_cast<int>(std::lround(linear ? std::max(32.0f, item.fontSize) : item.fontSize));
            const float unitsPerPixel = item.fontSize / static_cast<float>(pixelSize);
            const int wrap = static_cast<int>(item.size.x / unitsPerPixel);
            Glyphs* g = GlyphsFor(item, pixelSize, wrap, text);
            if (!g) continue;
            const float w = static_cast<float>(g->width) * unitsPerPixel,
                        h = static_cast<float>(g->height) * unitsPerPixel;
            const float tx = item.horizontal == HorizontalAlign::Left     ? 0
                             : item.horizontal == HorizontalAlign::Center ? (item.size.x - w) * 0.5f
                                                                          : item.size.x - w;
            const float ty = item.vertical == VerticalAlign::Top      ? item.size.y - h
                             : item.vertical == VerticalAlign::Middle ? (item.size.y - h) * 0.5f
                                                                      : 0;
            // Clipped to the rectangle.
            x0 = std::max(0.0f, tx);
            x1 = std::min(item.size.x, tx + w);
            y0 = std::max(0.0f, ty);
            y1 = std::min(item.size.y, ty + h);
            if (x1 <= x0 || y1 <= y0) continue;
            u0 = (x0 - tx) / w;
            u1 = (x1 - tx) / w;
            v0 = (ty + h - y0) / h; // the glyph image's first row is its top
            v1 = (ty + h - y1) / h;
            texture = g->texture.Get();
        }
        const Vec3 a = at(x0, y0), b = at(x0, y1), c = at(x1, y1), d = at(x1, y0);
        const int first = static_cast<int>(uiVertices.size() / 5);
        uiVertices.insert(uiVertices.end(),
                          {a.x, a.y, a.z, u0, v0, b.x, b.y, b.z, u0, v1, c.x, c.y, c.z, u1, v1,
                           a.x, a.y, a.z, u0, v0, c.x, c.y, c.z, u1, v1, d.x, d.y, d.z, u1, v0});
        const Vec3 color = linear ? Linear(item.color) : Rgb(item.color);
        uiDraws.push_back({first, texture, {color.x, color.y, color.z, item.color.a}});
    }
    if (uiDraws.empty()) return;
    glUseProgram(uiProgram.id.Get());
    glUniformMatrix4fv(uiProgram.at.matrix, 1, GL_FALSE, glm::value_ptr(matrix));
    glUniform1i(uiProgram.at.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao.Get());
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo.Get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(float)),
                 uiVertices.data(), GL_STREAM_DRAW);
    for (const UiDraw& draw : uiDraws) {
        if (draw.texture) glBindTexture(GL_TEXTURE_2D, draw.texture);
        glUniform4f(uiProgram.at.color, draw.color.r, draw.color.g, draw.color.b, draw.color.a);
        glUniform1i(uiProgram.at.textured, draw.texture ? 1 : 0);
        glDrawArrays(GL_TRIANGLES, draw.first, 6);
    }
}

PixelImage GlBackend::ReadFramebuffer(int width, int height) const {
    PixelImage image;
    image.width = std::max(0, width);
    image.height = std::max(0, height);
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(image.height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    for (int y = 0; y < image.height; ++y)
        std::copy_n(bottomUp.data() + static_cast<std::size_t>(image.height - 1 - y) * row, row,
                    image.rgba.data() + static_cast<std::size_t>(y) * row);
    return image;
}

} // namespace desktop::render
