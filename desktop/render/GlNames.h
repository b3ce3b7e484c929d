// OpenGL names (programs, shaders, textures, buffers, vertex arrays, framebuffers) held by move-only
// handles that free them with their own deleter, so that no name is freed twice or forgotten. The GL
// context they were made in must still be current when they go.
#pragma once

#include <utility>

namespace desktop::render {

namespace gl {
void DeleteProgram(unsigned name);
void DeleteShader(unsigned name);
void DeleteTexture(unsigned name);
void DeleteBuffer(unsigned name);
void DeleteVertexArray(unsigned name);
void DeleteFramebuffer(unsigned name);
} // namespace gl

template <void (*Delete)(unsigned)>
class GlName {
public:
    GlName() = default;
    explicit GlName(unsigned name) : name(name) {}
    GlName(GlName&& other) noexcept : name(std::exchange(other.name, 0)) {}
    GlName& operator=(GlName&& other) noexcept {
        if (this != &other) {
            Reset();
            name = std::exchange(other.name, 0);
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;
    ~GlName() { Reset(); }

    unsigned Get() const { return name; }
    explicit operator bool() const { return name != 0; }
    void Reset() {
        if (name) Delete(name);
        name = 0;
    }

private:
    unsigned name = 0;
};

using GlProgram = GlName<gl::DeleteProgram>;
using GlShader = GlName<gl::DeleteShader>;
using GlTexture = GlName<gl::DeleteTexture>;
using GlBuffer = GlName<gl::DeleteBuffer>;
using GlVertexArray = GlName<gl::DeleteVertexArray>;
using GlFramebuffer = GlName<gl::DeleteFramebuffer>;

} // namespace desktop::render
