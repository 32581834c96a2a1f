#pragma once
// Reading a drawn frame back for the window tests: a last pass on the window copies the frame's
// pixels once the test asks for the next shot.
#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "engine/render/WindowService.h"

struct CapturedFrame {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;   // bottom row first, as UI coordinates count
    const uint8_t* At(int x, int y) const { return &rgba[static_cast<size_t>((y * w + x) * 4)]; }
    // The share of the pixels inside a screen rectangle whose red, green and blue are all above
    // the given levels (text drawn light on a dark card, say); parts off the frame do not count.
    template <class Rect>
    double ShareAbove(const Rect& r, int red, int green, int blue) const {
        int above = 0, all = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                const uint8_t* p = At(x, y);
                above += p[0] > red && p[1] > green && p[2] > blue;
                ++all;
            }
        return all ? static_cast<double>(above) / all : 0;
    }
};

// After every other pass, while `capture` is set: copies the frame into `frame` and clears it.
inline void AddFrameCapturePass(WindowService& window, CapturedFrame& frame, bool& capture) {
    window.AddPass(1000, [&frame, &capture](int w, int h) {
        if (!capture) return;
        frame.w = w;
        frame.h = h;
        frame.rgba.resize(static_cast<size_t>(w * h * 4));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
        capture = false;
    });
}
