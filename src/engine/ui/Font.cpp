/*
 * Loads TrueType fonts once per file and turns their glyphs into signed distance pictures packed
 * in one square atlas. Metrics and pictures are made separately: GetGlyph measures a character on
 * first use, while Bake draws its picture only when asked, so text can be laid out without filling
 * the atlas. Everything is measured in pixels at kBasePx, with y running up.
 */
#include "engine/ui/Font.h"

#include "engine/content/AssetReader.h"

#include <stb_truetype.h>

#include <cstdio>
#include <map>

#include "platform/Debug.h"

namespace {
// Debian's fonts-dejavu-core on desktops; a phone's package carries the same files among its assets.
#ifdef __ANDROID__
const char* kFontDir = "fonts/";
#else
const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
#endif
} // namespace

// The static map owns the fonts, so callers must not delete the pointer. Regular and bold are
// separate entries, as they are separate files.
Font* Font::Get(const std::string& name, bool bold) {
    static std::map<std::string, std::unique_ptr<Font>> fonts;
    std::string file = name + (bold ? "-Bold" : "");
    auto it = fonts.find(file);
    if (it != fonts.end()) return it->second.get();
    std::unique_ptr<Font> f(new Font());
    f->name_ = file;
    std::string error;
    if (!f->Load(std::string(kFontDir) + file + ".ttf", error)) {
        Debug::LogError("ui: font \"" + file + "\" could not be loaded from " + kFontDir + " (" + error +
                        "; on a desktop the package fonts-dejavu-core has it)");
        // The failure is remembered too: later calls return null without reading the file or
        // logging again.
        fonts[file] = nullptr;
        return nullptr;
    }
    Font* raw = f.get();
    fonts[file] = std::move(f);
    return raw;
}

Font::~Font() = default;

bool Font::Load(const std::string& path, std::string& error) {
    std::string bytes;
    if (!AssetReader::Read(path, bytes, error)) return false;
    // stb keeps a pointer into these bytes, so data_ must stay unchanged for as long as info_ is
    // used.
    data_.assign(bytes.begin(), bytes.end());
    info_ = std::make_unique<stbtt_fontinfo>();
    int offset = data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(info_.get(), data_.data(), offset)) {
        error = path + ": not a TrueType font";
        return false;
    }
    scale_ = stbtt_ScaleForPixelHeight(info_.get(), static_cast<float>(kBasePx));
    int a = 0, d = 0, gap = 0;
    stbtt_GetFontVMetrics(info_.get(), &a, &d, &gap);
    // Descent is negative in stb, so ascent_ - descent_ comes to kBasePx.
    ascent_ = a * scale_;
    descent_ = d * scale_;
    atlas_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    return true;
}

const Font::Glyph& Font::GetGlyph(uint32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    g.index = stbtt_FindGlyphIndex(info_.get(), static_cast<int>(cp));
    // The test for '?' ends the recursion when the font lacks even that; glyph 0 is then used.
    if (g.index == 0 && cp != '?') {
        // Characters the font lacks show as its '?'.
        const Glyph& q = GetGlyph('?');
        return glyphs_.emplace(cp, q).first->second;
    }
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(info_.get(), g.index, &adv, &lsb);
    g.advance = adv * scale_;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info_.get(), g.index, scale_, scale_, &x0, &y0, &x1, &y1);
    // A space has an empty box: it keeps its advance and no picture size.
    if (x1 > x0 && y1 > y0) {
        // The SDF picture is the bitmap box grown by the padding; stb's y runs down.
        g.x0 = static_cast<float>(x0 - kPadding);
        g.x1 = static_cast<float>(x1 + kPadding);
        g.y0 = static_cast<float>(-y1 - kPadding);
        g.y1 = static_cast<float>(-y0 + kPadding);
    }
    return glyphs_.emplace(cp, g).first->second;
}

float Font::Kerning(const Glyph& a, const Glyph& b) const {
    return stbtt_GetGlyphKernAdvance(info_.get(), a.index, b.index) * scale_;
}

// False means the atlas was wiped to make room, so atlas positions taken earlier for other glyphs
// no longer hold.
bool Font::Bake(Glyph& g) {
    if (g.baked) return true;
    g.baked = true;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The outline has the value 128, falling to 0 at kPadding pixels outside. With a padding of 8
    // that is 16 per pixel, so 3 pixels outside gives 80.
    unsigned char* sdf = stbtt_GetGlyphSDF(info_.get(), scale_, g.index, kPadding, 128,
                                           128.0f / kPadding, &w, &h, &xoff, &yoff);
    if (!sdf) {
        g.aw = g.ah = 0;
        return true;
    }
    // Glyphs fill shelves from left to right with a one-pixel gap. After a shelf at y 0 whose
    // tallest glyph is 40, the next starts at y 41.
    if (shelfX_ + w + 1 > kAtlasSize) {
        shelfX_ = 0;
        shelfY_ += shelfH_ + 1;
        shelfH_ = 0;
    }
    bool fits = shelfY_ + h + 1 <= kAtlasSize;
    if (!fits) {
        // Full: start again with only what is drawn from now on.
        std::fill(atlas_.begin(), atlas_.end(), 0);
        shelfX_ = shelfY_ = shelfH_ = 0;
        for (auto& [cp, other] : glyphs_) other.baked = false;
        // The loop above also cleared this glyph if it is in the map, yet its picture is about to
        // be written.
        g.baked = true;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            atlas_[static_cast<size_t>(shelfY_ + y) * kAtlasSize + shelfX_ + x] = sdf[y * w + x];
    g.ax = shelfX_;
    g.ay = shelfY_;
    g.aw = w;
    g.ah = h;
    // Match the box to the picture stb actually made.
    g.x0 = static_cast<float>(xoff);
    g.x1 = static_cast<float>(xoff + w);
    // Example: yoff -10 and h 14 give a top of 10 and a bottom of -4.
    g.y1 = static_cast<float>(-yoff);
    g.y0 = static_cast<float>(-yoff - h);
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    stbtt_FreeSDF(sdf, nullptr);
    // Rises with each picture written, so a changed number tells that the atlas pixels have
    // changed.
    ++atlasVersion_;
    return fits;
}
