#pragma once
// A TrueType font read with stb_truetype. Glyph shapes are kept as signed-distance pictures in
// one atlas at a single base size, so one atlas draws every size, with outlines, sharply.
// Metrics are available without any drawing (headless layout); a glyph's picture is made the
// first time it is drawn.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct stbtt_fontinfo;

class Font {
public:
    static constexpr int kBasePx = 48;        // line height the glyph pictures are made at [px]
    static constexpr int kPadding = 6;        // distance range around each glyph [px]
    static constexpr int kAtlasSize = 1024;   // [px], one channel

    struct Glyph {
        float advance = 0;                    // [base px]
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0; // picture box relative to the pen, y up [base px]
        int ax = 0, ay = 0, aw = 0, ah = 0;   // place in the atlas [px]; aw = 0: nothing to draw
        bool baked = false;
        int index = 0;                        // glyph index in the font
    };

    // "DejaVuSans" (+ "-Bold" for bold) from the system's DejaVu folder; nullptr (logged once)
    // when the file cannot be read.
    static Font* Get(const std::string& name, bool bold);
    ~Font();

    const Glyph& GetGlyph(uint32_t codepoint);
    float Kerning(const Glyph& a, const Glyph& b) const;   // [base px]
    // Makes the glyph's picture in the atlas (false when the atlas is full and was cleared:
    // every glyph then needs baking again).
    bool Bake(Glyph& g);
    float ascent() const { return ascent_; }      // [base px]
    float descent() const { return descent_; }    // negative [base px]
    float lineHeight() const { return ascent_ - descent_; }

    const std::vector<uint8_t>& atlas() const { return atlas_; }
    int atlasVersion() const { return atlasVersion_; }   // changes whenever the atlas does
    const std::string& name() const { return name_; }

private:
    Font() = default;
    bool Load(const std::string& path, std::string& error);   // error names the file and the fault
    std::string name_;
    std::vector<unsigned char> data_;
    std::unique_ptr<stbtt_fontinfo> info_;
    float scale_ = 1, ascent_ = 0, descent_ = 0;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    std::vector<uint8_t> atlas_;
    int atlasVersion_ = 1;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
};
