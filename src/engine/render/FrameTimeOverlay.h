#pragma once
// The frame-time overlay (F3): frames per second, the median and 99th-percentile frame times,
// what the renderer drew, and a bar per recent frame against the 90 fps budget.
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/GlRenderer.h"
#include "engine/render/ShaderProgram.h"

class FrameTimeOverlay {
public:
    static constexpr int kHistory = 240;        // frames kept
    static constexpr float kBudgetMs = 1000.0f / 90.0f;
    // A frame paced to the cap lands on the budget give or take the pacing sleep's jitter; only
    // one that overshoots it by more than a tenth came late enough for a player to see.
    static bool IsLate(float milliseconds) { return milliseconds > kBudgetMs * 1.1f; }

    ~FrameTimeOverlay();
    void ReleaseGpu();   // while the GL context is still current
    bool visible = false;

    void AddFrame(float milliseconds);
    int frameCount() const { return count_; }
    // Over the frames kept: the p-th percentile (0..100, nearest rank) of frame time [ms].
    float Percentile(float p) const;
    float FramesPerSecond() const;   // from the mean of the last 60 frames
    std::string Text(const GlRenderer::Stats* stats) const;
    void Draw(int width, int height, const GlRenderer::Stats* stats);

private:
    struct Vertex {
        float x, y;
        uint8_t color[4];
    };
    void Rect(float x, float y, float w, float h, const uint8_t color[4]);
    std::array<float, kHistory> ms_{};
    int count_ = 0, next_ = 0;
    mutable std::vector<float> sorted_;
    std::vector<Vertex> vertices_;
    std::vector<char> textScratch_;
    ShaderProgram program_;
    bool ready_ = false, failed_ = false;
    GLuint vao_ = 0, vbo_ = 0;
    GLint screen_ = -1;
};
