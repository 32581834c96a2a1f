#pragma once
// The UI as triangles: every graphic of the draw list turned into vertices in screen pixels,
// grouped into batches that share a picture. Pure CPU work; the GL renderer only uploads it.
#include <cstdint>
#include <vector>

#include "engine/ui/UIService.h"

class Font;

struct UIVertex {
    float x, y;            // [screen px]
    float u, v;            // picture coordinates, v = 0 at the top row
    uint8_t color[4];
    uint8_t outline[4];    // text outline colour
    float mode;            // 0 picture x colour; 1 distance-field text (the batch chooses the program)
    float edge;            // text: outline width in distance units [0, 0.45]
};

struct UIBatch {
    const Sprite* sprite = nullptr;   // the picture, or
    Font* font = nullptr;             // a font's glyph atlas
    bool flat = false;                // the built-in white picture: colour only, nothing to sample
    uint32_t first = 0, count = 0;    // vertices
};

class UIMesh {
public:
    std::vector<UIVertex> vertices;
    std::vector<UIBatch> batches;

    void Clear();
    void Build(const std::vector<UIService::DrawItem>& items, const InputField* focused);
    void AddImage(const Image& image, const RectTransform& rt, Color c);
    void AddRawImage(const RawImage& image, const RectTransform& rt, Color c);
    void AddText(Text& text, const RectTransform& rt, Color c, float alpha, const InputField* focused);

    // Sum of the triangles' areas [screen px^2] (tests check fill amounts with it).
    double Area() const;

private:
    void Begin(const Sprite* sprite, Font* font);
    void Vertex(const RectTransform& rt, Vector2 local, Vector2 uv, Color c);
    void Quad(const RectTransform& rt, Vector2 lo, Vector2 hi, Vector2 uvLo, Vector2 uvHi, Color c);
    void TextVertex(const RectTransform& rt, Vector2 local, Vector2 uv, Color c, Color outline, float edge);
};
