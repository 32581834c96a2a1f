/*
 * Keeps the last 240 frame times in a ring and draws them as a bar graph with a line or two of
 * figures beneath. AddFrame fills the ring; Percentile and FramesPerSecond read it, Text words the
 * results, and Draw turns graph and text into one list of coloured triangles for a single draw
 * call. The GL objects are made at the first visible Draw, so a context must be current there as
 * well as at release.
 */
#include "engine/render/FrameTimeOverlay.h"

#include <stb_easy_font.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstddef>

#include "engine/render/ShaderSources.h"
#include "platform/Debug.h"

FrameTimeOverlay::~FrameTimeOverlay() { ReleaseGpu(); }

// The names go back to 0 so that the destructor, which calls this again, deletes no buffer twice.
// With ready_ false the next Draw rebuilds everything, unless failed_ is set, which stays.
void FrameTimeOverlay::ReleaseGpu() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    vbo_ = vao_ = 0;
    program_.Release();
    ready_ = false;
}

void FrameTimeOverlay::AddFrame(float milliseconds) {
    // next_ is the slot to overwrite, so in a full ring it is also the oldest frame.
    ms_[static_cast<size_t>(next_)] = milliseconds;
    next_ = (next_ + 1) % kHistory;
    count_ = std::min(count_ + 1, kHistory);
}

float FrameTimeOverlay::Percentile(float p) const {
    if (count_ == 0) return 0;
    // A ring that is not yet full occupies slots 0 to count_ - 1, and a full one all of them, so
    // the first count_ entries are right either way.
    sorted_.assign(ms_.begin(), ms_.begin() + count_);
    std::sort(sorted_.begin(), sorted_.end());
    // Nearest rank: the smallest value with at least p % of the frames at or below it.
    size_t rank = static_cast<size_t>(std::ceil(std::clamp(p, 0.0f, 100.0f) / 100.0f * static_cast<float>(count_)));
    // P99 of 240 frames has rank ceil(237.6) = 238, index 237. The lower clamp is for p = 0, whose
    // rank 0 would index before the start.
    return sorted_[std::clamp<size_t>(rank, 1, static_cast<size_t>(count_)) - 1];
}

float FrameTimeOverlay::FramesPerSecond() const {
    int n = std::min(count_, 60);
    if (n == 0) return 0;
    float sum = 0;
    // Walks back from the newest frame; adding kHistory keeps the index from going negative. Sixty
    // frames of 10 ms sum to 600 and give 100 FPS.
    for (int i = 1; i <= n; ++i) sum += ms_[static_cast<size_t>((next_ - i + kHistory) % kHistory)];
    return sum > 0 ? 1000.0f * static_cast<float>(n) / sum : 0;
}

std::string FrameTimeOverlay::Text(const GlRenderer::Stats* s) const {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%.0f FPS   P50 %.1f MS   P99 %.1f MS", FramesPerSecond(), Percentile(50), Percentile(99));
    std::string t = buf;
    if (s) {
        std::snprintf(buf, sizeof buf, "\nTRIS %d   DRAWS %d   CULLED %d   BATCHES %d   PARTICLES %d   LIGHTS %d",
                      s->triangles, s->drawCalls, s->renderersCulled, s->staticBatches, s->particles, s->pointLights);
        t += buf;
    }
    return t;
}

void FrameTimeOverlay::Rect(float x, float y, float w, float h, const uint8_t c[4]) {
    const float xs[6] = {x, x + w, x + w, x, x + w, x};
    const float ys[6] = {y, y, y + h, y, y + h, y + h};
    for (int i = 0; i < 6; ++i) vertices_.push_back({xs[i], ys[i], {c[0], c[1], c[2], c[3]}});
}

void FrameTimeOverlay::Draw(int width, int height, const GlRenderer::Stats* stats) {
    if (!visible || failed_) return;
    if (!ready_) {
        std::string error;
        if (!program_.Build("overlay", shaders::kOverlayVertex, shaders::kOverlayFragment, error)) {
            Debug::LogError("render: the frame-time overlay is off: " + error);
            failed_ = true;
            return;
        }
        screen_ = program_.Uniform("uScreen");
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
        glBindVertexArray(0);
        // An stb_easy_font quad takes 4 vertices of 16 bytes, so this holds 1024 quads; the font
        // stops when the buffer is full.
        textScratch_.resize(64 * 1024);
        ready_ = true;
    }
    vertices_.clear();
    // Whole steps keep the pixel font even: 1080 rows give 3, 720 give 2, and small windows stay
    // at 1.
    const float scale = std::max(1.0f, std::round(static_cast<float>(height) / 360.0f));
    const uint8_t panel[4] = {0, 0, 0, 150};
    const uint8_t bar[4] = {110, 220, 110, 230};
    const uint8_t slow[4] = {240, 90, 60, 240};
    const uint8_t line[4] = {255, 255, 255, 120};
    float graphW = kHistory * scale, graphH = 40 * scale;
    Rect(4 * scale, 4 * scale, graphW + 8 * scale, graphH + 34 * scale, panel);
    // One bar per frame, oldest on the left; the line is the 90 fps budget at half height.
    float x0 = 8 * scale, yBase = 8 * scale + graphH;
    for (int i = 0; i < count_; ++i) {
        float ms = ms_[static_cast<size_t>((next_ - count_ + i + kHistory) % kHistory)];
        // A frame on budget reaches half height; one of twice the budget or more is cut off at the
        // top.
        float h = std::min(graphH, ms / (2 * kBudgetMs) * graphH);
        Rect(x0 + static_cast<float>(i) * scale, yBase - h, scale, h, IsLate(ms) ? slow : bar);
    }
    Rect(x0, yBase - graphH * 0.5f, graphW, std::max(1.0f, scale * 0.5f), line);
    std::string text = Text(stats);
    unsigned char white[4] = {255, 255, 255, 255};
    int quads = stb_easy_font_print(0, 0, text.data(), white, textScratch_.data(), static_cast<int>(textScratch_.size()));
    // stb_easy_font writes quads of 4 vertices: x, y, z floats and 4 colour bytes.
    struct EasyVertex {
        float x, y, z;
        unsigned char c[4];
    };
    auto* ev = reinterpret_cast<const EasyVertex*>(textScratch_.data());
    float tx = x0, ty = yBase + 6 * scale;
    for (int q = 0; q < quads; ++q) {
        const EasyVertex* v = ev + q * 4;
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k : order)
            vertices_.push_back({tx + v[k].x * scale, ty + v[k].y * scale, {v[k].c[0], v[k].c[1], v[k].c[2], v[k].c[3]}});
    }

    program_.Use();
    glUniform2f(screen_, static_cast<float>(width), static_cast<float>(height));
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glDisable(GL_BLEND);
    // Culling stays off here; GlRenderer::RenderFrame turns it on again itself.
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}
