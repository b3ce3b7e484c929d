#include "desktop/render/GlNames.h"

#include <epoxy/gl.h>

namespace desktop::render::gl {

void DeleteProgram(unsigned name) {
    glDeleteProgram(name);
}
void DeleteShader(unsigned name) {
    glDeleteShader(name);
}
void DeleteTexture(unsigned name) {
    glDeleteTextures(1, &name);
}
void DeleteBuffer(unsigned name) {
    glDeleteBuffers(1, &name);
}
void DeleteVertexArray(unsigned name) {
    glDeleteVertexArrays(1, &name);
}
void DeleteFramebuffer(unsigned name) {
    glDeleteFramebuffers(1, &name);
}

} // namespace desktop::render::gl
