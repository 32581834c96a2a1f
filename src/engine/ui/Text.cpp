/*
 * Turns a label's string into placed glyphs: UTF-8 bytes become code points, code points become
 * lines, and lines are shifted into the rectangle by the alignment. BuildTextLayout does the work
 * in two passes, because a line's offset needs its final width. UpdateTextLayout runs it on the
 * layout stored in the Text, which also serves as a cache keyed by the inputs of the last build.
 * LineCount goes through that cache, while PreferredSize measures with a throwaway layout.
 */
#include <algorithm>

#include "engine/ui/TextLayout.h"

// Bad input never stops decoding: a stray continuation byte or a cut-off sequence gives '?'. The
// byte that broke a sequence is not consumed, so it is decoded afresh. Example: E2 82 AC starts as
// 0x02, becomes 0x82, then 0x20AC.
void gs::DecodeUtf8(const std::string& s, std::vector<uint32_t>& out) {
    out.clear();
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = c;
        int extra = 0;
        if (c >= 0xF0) { cp = c & 0x07; extra = 3; }
        else if (c >= 0xE0) { cp = c & 0x0F; extra = 2; }
        else if (c >= 0xC0) { cp = c & 0x1F; extra = 1; }
        else if (c >= 0x80) { cp = '?'; }
        ++i;
        for (int k = 0; k < extra; ++k, ++i) {
            if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
                cp = '?';
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        }
        out.push_back(cp);
    }
}

bool gs::UpdateTextLayout(Text& t, Vector2 rectSize) {
    if (!t.layout_) t.layout_ = std::make_shared<Text::Layout>();
    return BuildTextLayout(*t.layout_, t, rectSize, t.wrap);
}

bool gs::BuildTextLayout(Text::Layout& L, const Text& t, Vector2 rectSize, bool wrap) {
    Font* font = Font::Get(t.font, t.fontStyle == FontStyle::Bold);
    if (L.font == font && L.rectSize == rectSize && L.fontSize == t.fontSize && L.alignment == t.alignment &&
        L.wrap == wrap && L.lineSpacing == t.lineSpacing && L.text == t.text)
        return false;
    // The inputs are stored before the early return below, so a label without a font or size is
    // also remembered and not retried until something changes.
    L.font = font;
    L.rectSize = rectSize;
    L.fontSize = t.fontSize;
    L.alignment = t.alignment;
    L.wrap = wrap;
    L.lineSpacing = t.lineSpacing;
    L.text = t.text;
    L.glyphs.clear();
    L.lines = 0;
    L.widest = L.height = 0;
    L.caret = {0, 0};
    if (!font || t.fontSize <= 0) return true;

    L.scale = static_cast<float>(t.fontSize) / font->lineHeight();
    const float s = L.scale;
    gs::DecodeUtf8(t.text, L.scratch);
    const auto& cps = L.scratch;
    const float maxW = wrap && rectSize.x > 0 ? rectSize.x : 1e30f;

    // Pass 1: break into lines; each glyph gets x within its line and a line number (in y).
    struct LineInfo {
        size_t first, count;
        float width;
    };
    static thread_local std::vector<LineInfo> lines;
    lines.clear();
    size_t lineStart = L.glyphs.size();
    float penX = 0;
    size_t lastSpace = SIZE_MAX;     // index in L.glyphs of the last space on this line
    const Font::Glyph* prev = nullptr;
    auto endLine = [&](size_t end, float width) { lines.push_back({lineStart, end - lineStart, width}); };
    for (size_t i = 0; i < cps.size(); ++i) {
        uint32_t cp = cps[i];
        if (cp == '\n') {
            endLine(L.glyphs.size(), penX);
            lineStart = L.glyphs.size();
            penX = 0;
            lastSpace = SIZE_MAX;
            prev = nullptr;
            continue;
        }
        if (cp == '\r') continue;
        // The glyph's address is kept in the layout across frames, so it must stay valid that
        // long. It is non-const because the mesh builder later bakes the glyph through it.
        Font::Glyph& g = const_cast<Font::Glyph&>(font->GetGlyph(cp));
        float kern = prev ? font->Kerning(*prev, g) * s : 0;
        float adv = g.advance * s;
        // A space never starts a new line, so it may hang past the edge. A line must already hold
        // a glyph before it can break, so a glyph wider than the rectangle still gets placed.
        if (cp != ' ' && penX + kern + adv > maxW && L.glyphs.size() > lineStart) {
            if (lastSpace != SIZE_MAX) {
                // Break at the last space: the word after it moves down.
                size_t moveFrom = lastSpace + 1;
                // With the space at x 50, the next glyph at 60 and the pen at 90, the shift is 60:
                // the finished line is 50 wide, the word restarts at 0 and the pen moves to 30.
                float shift = moveFrom < L.glyphs.size() ? L.glyphs[moveFrom].x : penX;
                endLine(lastSpace, L.glyphs[lastSpace].x);
                for (size_t k = moveFrom; k < L.glyphs.size(); ++k) L.glyphs[k].x -= shift;
                // The space itself is dropped from both lines.
                L.glyphs.erase(L.glyphs.begin() + static_cast<long>(lastSpace));
                // After the erase, the moved word begins at the index the space had.
                lineStart = lastSpace;
                penX -= shift;
            } else {
                endLine(L.glyphs.size(), penX);   // one long word: break inside it
                lineStart = L.glyphs.size();
                penX = 0;
            }
            lastSpace = SIZE_MAX;
            kern = 0;
        }
        if (cp == ' ') lastSpace = L.glyphs.size();
        L.glyphs.push_back({&g, penX + kern, 0});
        penX += kern + adv;
        prev = &g;
    }
    // The last line is closed even when empty, so empty text counts as one line and "a\n" as two.
    endLine(L.glyphs.size(), penX);

    // Pass 2: place the lines by the alignment.
    const float lineH = static_cast<float>(t.fontSize);
    const float advance = lineH * t.lineSpacing;
    L.lines = static_cast<int>(lines.size());
    // The first line takes the plain font size and only later lines take the spacing: size 20,
    // spacing 1.5 and three lines give 20 + 2 * 30 = 80.
    L.height = lineH + advance * static_cast<float>(L.lines - 1);
    int a = static_cast<int>(t.alignment);
    int col = a % 3, row = a / 3;   // 0 upper/left, 1 middle/center, 2 lower/right
    // y grows upwards. In a rectangle 100 high, text 80 high gets its top at 90 when centred,
    // leaving 10 above and below.
    float top = row == 0 ? rectSize.y : row == 1 ? (rectSize.y + L.height) / 2 : L.height;
    for (size_t li = 0; li < lines.size(); ++li) {
        auto& line = lines[li];
        float x0 = col == 0 ? 0 : col == 1 ? (rectSize.x - line.width) / 2 : rectSize.x - line.width;
        float baseline = top - font->ascent() * s - advance * static_cast<float>(li);
        for (size_t k = line.first; k < line.first + line.count; ++k) {
            L.glyphs[k].x += x0;
            L.glyphs[k].y = baseline;
        }
        L.widest = std::max(L.widest, line.width);
        if (li + 1 == lines.size()) L.caret = {x0 + line.width, baseline};
    }
    return true;
}

int Text::LineCount() const {
    if (auto* rt = rectTransform()) gs::UpdateTextLayout(const_cast<Text&>(*this), rt->size());
    return layout_ ? layout_->lines : 0;
}

// Only newlines break lines here. The zero rectangle differs from a new layout's {-1, -1}, so the
// build cannot be skipped as unchanged.
Vector2 Text::PreferredSize() const {
    Text::Layout L;
    gs::BuildTextLayout(L, *this, {0, 0}, false);
    return {L.widest, L.height};
}
