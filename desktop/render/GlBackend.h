// The thin half of the renderer: draws a frame description with OpenGL 3.3 core into the current
// context's default framebuffer, and reads its pixels back. It knows nothing of components; its GPU
// copies are the built-in meshes, the offscreen targets and one glyph texture per text, dropped when a
// frame no longer draws it.
#pragma once

#include "desktop/render/Frame.h"
#include "desktop/render/GlNames.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace desktop::render {

class TextRaster;

// The default framebuffer's pixels, RGBA, top row first.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // (0, 0) is the top-left pixel.
    const std::uint8_t* At(int x, int y) const {
        return rgba.data() +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                   4;
    }
};

class GlBackend {
public:
    // Needs a current 3.3 core context; nullptr with `error` when a program does not build.
    static std::unique_ptr<GlBackend> Create(std::string& error);
    ~GlBackend();
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    void Draw(const Frame& frame, TextRaster& text);
    // The default framebuffer's pixels, `width` x `height` from its bottom-left.
    PixelImage ReadFramebuffer(int width, int height) const;

    // Sizes of the last frame's offscreen targets (render scale, occlusion), for tests.
    int SceneTargetWidth() const { return scene.width; }
    int SceneTargetHeight() const { return scene.height; }
    std::size_t GlyphTextureCount() const { return glyphs.size(); }
    // How often a text's glyphs came from the cache, and how often they were rasterised, for tests.
    struct GlyphCounts {
        std::uint64_t hits = 0;
        std::uint64_t rasterised = 0;
    };
    const GlyphCounts& GlyphCacheCounts() const { return glyphCounts; }

private:
    // Each program's uniform locations, looked up once when it is linked.
    struct SceneUniforms {
        int viewProjection, camera, ambient, fogDensity, fogColor;
        int model, normalMatrix, color, emission;
        int lightCount, lightType, lightPosition, lightDirection, lightColor, lightRange, lightCos;
    };
    struct UiUniforms {
        int matrix, texture, color, textured;
    };
    struct OcclusionUniforms {
        int depth, projection, texel, radius, kernel;
    };
    struct CompositeUniforms {
        int scene, occlusion, occlusionOn, occlusionTexel;
        int exposure, contrast, filter, hueShift, saturation;
        int splitToning, shadows, highlights, balance;
        int fullScreenPass, time, viewport;
    };
    template <class Uniforms>
    struct Program {
        GlProgram id;
        Uniforms at{};
    };
    struct MeshBuffers {
        GlVertexArray vao;
        GlBuffer vbo, ibo;
        int count = 0;
        float radius = 0;    // m, the farthest vertex from the mesh's origin
        Vec3 extent{0};      // half its bounding box, about its origin
        bool closed = false; // seen only from outside, so its far side can be culled
    };
    struct Target {
        GlFramebuffer fbo;
        GlTexture color, depth;
        int width = 0, height = 0;
    };
    struct Glyphs {
        std::string text;
        int pixelSize = 0;
        int wrap = 0;
        HorizontalAlign lines = HorizontalAlign::Left; // how the lines sit against each other
        GlTexture texture;
        int width = 0, height = 0;
        std::uint64_t lastFrame = 0;
    };

    GlBackend() = default;
    bool Build(std::string& error);
    bool BuildPrograms(std::string& error);
    void ResolveUniforms();
    void UploadOcclusionKernel();
    void EnsureTargets(const Frame& frame);
    static Target ColourTarget(int w, int h, int internalFormat, unsigned format); // GL enums
    void DrawScene(const Frame& frame, const Mat4& projection, TextRaster& text);
    void DrawOcclusion(const Mat4& projection);
    void Composite(const Frame& frame);
    void DrawUi(const std::vector<UiItem>& items, const Mat4& matrix, bool linear, TextRaster& text);
    // Which side of a mesh's triangles the depth test need not see: its far side, unless the camera is
    // inside it or near enough that the near plane cuts into it; GL_NONE for none.
    unsigned HiddenSide(const DrawItem& item, const MeshBuffers& mesh, const Frame& frame,
                        float nearReach) const;
    // The lights that reach an item whose mesh lies within `radius` of its origin.
    void UploadLights(const Frame& frame, const DrawItem& item, float radius);
    Glyphs* GlyphsFor(const UiItem& item, int pixelSize, int wrap, TextRaster& text);

    Program<SceneUniforms> sceneProgram;
    Program<UiUniforms> uiProgram;
    Program<OcclusionUniforms> occlusionProgram;
    // The composite in one pass, and its two stages for a scene drawn at another size than the output.
    Program<CompositeUniforms> compositeProgram, gradeProgram, finishProgram;
    std::map<Mesh, MeshBuffers> meshes;
    GlVertexArray emptyVao;
    GlVertexArray uiVao;
    GlBuffer uiVbo;
    Target scene, occlusion, graded;
    std::map<std::uintptr_t, Glyphs> glyphs;
    GlyphCounts glyphCounts;
    std::uint64_t frameNumber = 0;
    // Buffers kept between frames
    struct UiDraw {
        int first = 0;        // vertex
        unsigned texture = 0; // glyphs; 0 for a flat rectangle
        Color color;
    };
    std::vector<int> lightOrder;
    std::vector<int> uploadedLights; // the lights the scene program holds now
    bool lightsUploaded = false;
    std::vector<int> drawOrder;
    std::vector<float> drawDepth;
    std::vector<float> uiVertices;
    std::vector<UiDraw> uiDraws;
};

} // namespace desktop::render
