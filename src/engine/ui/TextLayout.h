#pragma once
// Where each glyph of a label goes: rebuilt only when the label's text, font, size, alignment
// or rectangle changed, so labels written every frame cost a comparison.
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "platform/UI.h"

struct Text::Layout {
    // What the last build saw.
    std::string text;
    Font* font = nullptr;
    Vector2 rectSize{-1, -1};
    int fontSize = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;

    struct Placed {
        Font::Glyph* glyph;
        float x, y;       // pen position on the baseline, from the rectangle's lower-left [canvas units]
    };
    std::vector<Placed> glyphs;
    int lines = 0;
    float widest = 0;     // [canvas units]
    float height = 0;     // of all lines [canvas units]
    float scale = 1;      // canvas units per base px
    Vector2 caret{0, 0};  // pen position after the last character, baseline [canvas units]
    std::vector<uint32_t> scratch;
};

namespace gs {
// Lays the label out for a rectangle of `rectSize` canvas units; true when it was rebuilt.
bool UpdateTextLayout(Text& text, Vector2 rectSize);
bool BuildTextLayout(Text::Layout& layout, const Text& text, Vector2 rectSize, bool wrap);
void DecodeUtf8(const std::string& s, std::vector<uint32_t>& out);
} // namespace gs
