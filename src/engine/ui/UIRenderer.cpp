/*
 * Turns the UI's draw list into GL draw calls. The constructor builds three programs that share
 * one vertex shader, and records the vertex layout in a vertex array. Each Draw rebuilds the mesh
 * from the items, copies it into one growing buffer, then walks the batches in order and switches
 * program only when the kind of batch changes. Texture makes GL textures on first use and keeps
 * them by sprite or font pointer until the destructor deletes them. A GL context must be current
 * for construction, drawing and destruction.
 */
#include "engine/ui/UIRenderer.h"

#include <epoxy/gl.h>

#include <string>

#include "engine/render/ShaderProgram.h"
#include "engine/ui/Font.h"
#include "platform/Debug.h"

namespace {
// Pixels become clip coordinates with y pointing up: on a 1280 wide screen x = 960 gives 960 /
// 1280 * 2 - 1 = 0.5, and y = 0 is the bottom edge.
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in vec2 aMode;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
out vec4 vOutline;
out vec2 vMode;
void main() {
    vUV = aUV;
    vColor = aColor;
    vOutline = aOutline;
    vMode = aMode;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Three fragment programs, chosen per batch: a software rasteriser runs every path of a
// branching shader for every pixel, and the screen-wide fades and panels are flat colour.
const char* kFragmentPicture = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUV) * vColor; }
)";

const char* kFragmentFlat = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// The glyph's border lies where the sampled distance is 0.5. fwidth makes the soft band follow the
// on-screen scale, and the 0.004 floor keeps smoothstep's two limits apart where the distance is
// constant. With edge = 0.2 the outline reaches out to distance 0.3.
const char* kFragmentText = R"(
in vec2 vUV;
in vec4 vColor;
in vec4 vOutline;
in vec2 vMode;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    float d = texture(uTex, vUV).r;
    float w = max(fwidth(d) * 0.75, 0.004);
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    float edge = vMode.y;
    if (edge > 0.0) {
        float outer = smoothstep(0.5 - edge - w, 0.5 - edge + w, d);
        vec4 c = mix(vOutline, vColor, fill);
        fragColor = vec4(c.rgb, c.a * outer);
    } else {
        fragColor = vec4(vColor.rgb, vColor.a * fill);
    }
}
)";

} // namespace

// If one program fails to build, all are released and no buffers are made. The text program is
// built last, so ok() can judge all three by its id alone.
UIRenderer::UIRenderer() {
    const char* names[kPrograms] = {"ui picture", "ui flat", "ui text"};
    const char* fragments[kPrograms] = {kFragmentPicture, kFragmentFlat, kFragmentText};
    for (int i = 0; i < kPrograms; ++i) {
        Program& p = programs_[i];
        std::string error;
        if (!p.shader.Build(names[i], kVertex, fragments[i], error)) {
            Debug::LogError("ui: " + error);
            for (Program& q : programs_) q.shader.Release();
            return;
        }
        // The flat program has no uTex, which is why Draw tests p.tex before setting it.
        p.screen = p.shader.Uniform("uScreen");
        p.tex = p.shader.Uniform("uTex");
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array remembers vbo_ along with these offsets, so Draw may resize the buffer's
    // storage without setting the attributes again.
    const GLsizei stride = sizeof(UIVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UIVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UIVertex, outline)));
    glEnableVertexAttribArray(4);
    // Reads mode and edge as one vec2, so the two fields must stay next to each other in UIVertex.
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, mode)));
    glBindVertexArray(0);
}

UIRenderer::~UIRenderer() {
    for (auto& [s, id] : sprites_) glDeleteTextures(1, &id);
    for (auto& [f, t] : fonts_) glDeleteTextures(1, &t.id);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Leaves the wanted texture bound, which is what Draw relies on; it ignores the returned id.
unsigned UIRenderer::Texture(const UIBatch& b) {
    if (b.font) {
        FontTex& t = fonts_[b.font];
        if (!t.id) {
            glGenTextures(1, &t.id);
            glBindTexture(GL_TEXTURE_2D, t.id);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glBindTexture(GL_TEXTURE_2D, t.id);
        // The whole atlas is sent again when the font's version differs from the uploaded one, and
        // otherwise the texture is only bound.
        if (t.version != b.font->atlasVersion()) {
            // Rows of one-byte texels are tightly packed; GL's default alignment of 4 would
            // misread widths that are not a multiple of 4.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                         b.font->atlas().data());
            t.version = b.font->atlasVersion();
        }
        return t.id;
    }
    // A sprite's pixels are uploaded once; later draws only bind the texture.
    auto it = sprites_.find(b.sprite);
    if (it != sprites_.end()) {
        glBindTexture(GL_TEXTURE_2D, it->second);
        return it->second;
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, b.sprite->width, b.sprite->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 b.sprite->Pixels().data());
    sprites_[b.sprite] = id;
    return id;
}

void UIRenderer::Draw(const std::vector<UIService::DrawItem>& items, int width, int height, const InputField* focused) {
    if (!ok() || width <= 0 || height <= 0) return;
    mesh_.Build(items, focused);
    if (mesh_.vertices.empty()) return;
    // These three switches are put back at the end; the blend function and the viewport stay as
    // set here.
    GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE), blend = glIsEnabled(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.75, where the
    // colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    size_t bytes = mesh_.vertices.size() * sizeof(UIVertex);
    // Grows to twice the need and never shrinks, so a slowly growing UI does not reallocate each
    // frame.
    if (bytes > capacity_) {
        capacity_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), mesh_.vertices.data());
    int current = -1;
    for (auto& b : mesh_.batches) {
        if (!b.count) continue;
        int kind = b.font ? kText : b.flat ? kFlat : kPicture;
        // Batches are not sorted by kind: with no depth test, their order decides what covers
        // what.
        if (kind != current) {
            const Program& p = programs_[kind];
            p.shader.Use();
            glUniform2f(p.screen, static_cast<float>(width), static_cast<float>(height));
            if (p.tex >= 0) glUniform1i(p.tex, 0);
            current = kind;
        }
        if (kind != kFlat) Texture(b);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    }
    glBindVertexArray(0);
    glUseProgram(0);
    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (!blend) glDisable(GL_BLEND);
}
