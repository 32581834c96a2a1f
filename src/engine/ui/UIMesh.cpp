/*
 * Turns the visible graphics of a canvas into one flat list of screen-space triangles, split into
 * batches that share a sprite or a font. Build walks the items in draw order and hands each to the
 * Add method for its kind. That method calls Begin to choose the batch and then emits vertices,
 * which always count towards the last batch, so Begin must come first. Shapes are computed in the
 * rectangle's local coordinates and converted to the screen only as each vertex is written.
 */
#include "engine/ui/UIMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/TextLayout.h"

namespace {
constexpr float kPi = 3.14159265f;

const Sprite* White() {
    // Loaded on first use and shared afterwards. The result is null if loading failed, so callers
    // that draw with it as a fallback check for that.
    static std::shared_ptr<const Sprite> white = [] {
        std::string error;
        return Sprite::LoadAsset("builtin:white", error);
    }();
    return white.get();
}

// Clamped first because the cast needs a value within 0 to 255, then rounded to nearest: 0.5 gives
// 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }
} // namespace

void UIMesh::Clear() {
    vertices.clear();
    batches.clear();
}

void UIMesh::Begin(const Sprite* sprite, Font* font) {
    // Only the last batch can be extended. Joining an earlier one with the same sprite would
    // change the draw order of overlapping graphics.
    if (!batches.empty() && batches.back().sprite == sprite && batches.back().font == font) return;
    // A batch that received no vertices is dropped, for example after an image of zero size.
    if (!batches.empty() && batches.back().count == 0) batches.pop_back();
    UIBatch b;
    b.sprite = sprite;
    b.font = font;
    b.flat = sprite && sprite == White();
    b.first = static_cast<uint32_t>(vertices.size());
    batches.push_back(b);
}

void UIMesh::Vertex(const RectTransform& rt, Vector2 local, Vector2 uv, Color c) {
    Vector2 p = rt.LocalToScreen(local);
    vertices.push_back({p.x, p.y, uv.x, uv.y, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}, {0, 0, 0, 0}, 0, 0});
    batches.back().count++;
}

// Differs from Vertex in carrying an outline colour, its width, and a 1 where plain vertices have
// 0, which tells text apart within the shared vertex format.
void UIMesh::TextVertex(const RectTransform& rt, Vector2 local, Vector2 uv, Color c, Color o, float edge) {
    Vector2 p = rt.LocalToScreen(local);
    vertices.push_back({p.x, p.y, uv.x, uv.y, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)},
                        {Byte(o.r), Byte(o.g), Byte(o.b), Byte(o.a)}, 1, edge});
    batches.back().count++;
}

void UIMesh::Quad(const RectTransform& rt, Vector2 lo, Vector2 hi, Vector2 uvLo, Vector2 uvHi, Color c) {
    // Empty or inverted rectangles emit nothing, so callers need not check for vanished pieces
    // such as a nine-slice border of zero.
    if (hi.x <= lo.x || hi.y <= lo.y) return;
    // uvLo belongs to the lower-left corner, uvHi to the upper-right one.
    Vector2 a = lo, b = {hi.x, lo.y}, cc = hi, d = {lo.x, hi.y};
    Vector2 ua = uvLo, ub = {uvHi.x, uvLo.y}, uc = uvHi, ud = {uvLo.x, uvHi.y};
    Vertex(rt, a, ua, c);
    Vertex(rt, b, ub, c);
    Vertex(rt, cc, uc, c);
    Vertex(rt, a, ua, c);
    Vertex(rt, cc, uc, c);
    Vertex(rt, d, ud, c);
}

void UIMesh::AddImage(const Image& image, const RectTransform& rt, Color c) {
    const Sprite* sprite = image.sprite ? image.sprite.get() : White();
    if (!sprite) return;
    Begin(sprite, nullptr);
    UIRect r = rt.rect();
    Vector2 lo(r.x, r.y), hi(r.x + r.width, r.y + r.height);
    if (image.preserveAspect && image.imageType != ImageType::Sliced && sprite->width > 0 && sprite->height > 0) {
        float aspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
        Vector2 size = hi - lo, center = (lo + hi) * 0.5f;
        // Fits the picture inside the rectangle, centred: a square picture in 200 by 100 has 2 >
        // 1, so the width drops to 100.
        if (size.x / std::max(size.y, 1e-6f) > aspect) size.x = size.y * aspect;
        else size.y = size.x / aspect;
        lo = center - size * 0.5f;
        hi = center + size * 0.5f;
    }
    // Picture coordinates: v = 0 is the top row, so the bottom of the rectangle is v = 1.
    auto uvAt = [&](Vector2 p) {
        // The lower bound keeps a rectangle of zero size from dividing by zero.
        Vector2 t = (p - lo) / glm::max(hi - lo, Vector2(1e-6f));
        return Vector2(t.x, 1 - t.y);
    };
    Vector4 b = sprite->border;
    bool sliced = image.imageType == ImageType::Sliced && (b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0);
    if (sliced) {
        float maxB = std::max(std::max(b.x, b.y), std::max(b.z, b.w));
        // Scaled so that the largest border equals the corner radius: a border of 12 px with
        // radius 6 gives 0.5.
        float unit = image.cornerRadius > 0 ? image.cornerRadius / maxB : 1.0f;   // canvas units per picture px
        Vector2 size = hi - lo;
        float l = b.x * unit, bo = b.y * unit, rr = b.z * unit, t = b.w * unit;
        // Borders never overlap: a small rectangle shrinks them evenly.
        float fx = (l + rr) > size.x ? size.x / (l + rr) : 1, fy = (bo + t) > size.y ? size.y / (bo + t) : 1;
        // Borders of 30 and 30 in a width of 40 are scaled by 40/60 to 20 each, leaving no middle
        // column.
        l *= fx, rr *= fx, bo *= fy, t *= fy;
        float xs[4] = {lo.x, lo.x + l, hi.x - rr, hi.x};
        float ys[4] = {lo.y, lo.y + bo, hi.y - t, hi.y};
        float W = static_cast<float>(sprite->width), H = static_cast<float>(sprite->height);
        // Texture cuts use the unscaled border, so a shrunken corner still shows its whole
        // picture. The v values run from 1 down to 0 because ys starts at the bottom.
        float us[4] = {0, b.x / W, 1 - b.z / W, 1};
        float vs[4] = {1, 1 - b.y / H, b.w / H, 0};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                Quad(rt, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, c);
        return;
    }
    // A Sliced image whose sprite has no borders also lands here and is simply stretched.
    if (image.imageType != ImageType::Filled) {
        Quad(rt, lo, hi, uvAt(lo), uvAt(hi), c);
        return;
    }
    float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (f <= 0) return;
    if (image.fillMethod == FillMethod::Horizontal) {
        float w = (hi.x - lo.x) * f;
        Vector2 a = lo, z = hi;
        if (image.fillOrigin == 1) a.x = hi.x - w;
        else z.x = lo.x + w;
        // The texture coordinates come from the cut corners, so the picture is cropped and not
        // squeezed: a fill of 0.25 from the left shows u from 0 to 0.25.
        Quad(rt, a, z, uvAt(a), uvAt(z), c);
        return;
    }
    if (image.fillMethod == FillMethod::Vertical) {
        float h = (hi.y - lo.y) * f;
        Vector2 a = lo, z = hi;
        if (image.fillOrigin == 1) a.y = hi.y - h;
        else z.y = lo.y + h;
        Quad(rt, a, z, uvAt(a), uvAt(z), c);
        return;
    }
    // Radial: a fan from the centre over the part of the outline the sweep covers.
    Vector2 center = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    static const float startAngles[4] = {-kPi / 2, 0, kPi / 2, kPi};   // bottom, right, top, left
    float start = startAngles[std::clamp(image.fillOrigin, 0, 3)];
    // Angles grow counter-clockwise, so a clockwise sweep is negative: a quarter from the top runs
    // from pi/2 to 0. It cannot be zero, as an empty fill has returned, so dividing by it below is
    // fine.
    float sweep = f * 2 * kPi * (image.fillClockwise ? -1.0f : 1.0f);
    auto onOutline = [&](float angle) {
        Vector2 d(std::cos(angle), std::sin(angle));
        // Distance along the ray to the left or right side, and next to the top or bottom; the
        // nearer one is where it leaves the rectangle. A ray parallel to a side gets a huge
        // distance.
        float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
        float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
        return center + d * std::min(tx, ty);
    };
    // The outline bends only at the corners: one point at each corner passed.
    static thread_local std::vector<float> angles;
    angles.clear();
    angles.push_back(start);
    float cornerAngles[4] = {std::atan2(-half.y, -half.x), std::atan2(-half.y, half.x), std::atan2(half.y, half.x),
                             std::atan2(half.y, -half.x)};
    for (float ca : cornerAngles)
        for (int k = -2; k <= 2; ++k) {
            // atan2 gives angles within one turn around zero, but the sweep may extend beyond it,
            // so each corner is also tried whole turns away.
            float a = ca + static_cast<float>(k) * 2 * kPi;
            // The fraction of the sweep at which the corner is met, which works for both
            // directions. The ends are excluded because they are added separately.
            float rel = (a - start) / sweep;
            if (rel > 1e-6f && rel < 1 - 1e-6f) angles.push_back(a);
        }
    // Sorted by that fraction, not by angle, so a clockwise fan keeps its order. The start angle
    // stays first.
    std::sort(angles.begin() + 1, angles.end(), [&](float x, float y) { return (x - start) / sweep < (y - start) / sweep; });
    angles.erase(std::unique(angles.begin() + 1, angles.end(), [](float x, float y) { return std::abs(x - y) < 1e-5f; }),
                 angles.end());
    angles.push_back(start + sweep);
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        Vector2 p0 = onOutline(angles[i]), p1 = onOutline(angles[i + 1]);
        Vertex(rt, center, uvAt(center), c);
        Vertex(rt, p0, uvAt(p0), c);
        Vertex(rt, p1, uvAt(p1), c);
    }
}

void UIMesh::AddRawImage(const RawImage& image, const RectTransform& rt, Color c) {
    const Sprite* sprite = image.texture ? image.texture.get() : White();
    if (!sprite) return;
    Begin(sprite, nullptr);
    UIRect r = rt.rect();
    Vector4 uv = image.uvRect;
    // uvRect measures v from the bottom, so it is flipped: {0, 0, 1, 1} gives {0, 1} at the lower
    // left and {1, 0} at the upper right.
    Quad(rt, {r.x, r.y}, {r.x + r.width, r.y + r.height}, {uv.x, 1 - uv.y}, {uv.x + uv.z, 1 - (uv.y + uv.w)}, c);
}

// c already includes alpha, which is passed again for the outline and shadow, as they have colours
// of their own.
void UIMesh::AddText(Text& text, const RectTransform& rt, Color c, float alpha, const InputField* focused) {
    gs::UpdateTextLayout(text, rt.size());
    if (!text.layout_ || !text.layout_->font) return;
    Text::Layout& L = *text.layout_;
    Font* font = L.font;
    Begin(nullptr, font);
    UIRect r = rt.rect();
    Vector2 origin(r.x, r.y);   // layout positions are from the lower-left corner
    const float s = L.scale;
    const float inv = 1.0f / Font::kAtlasSize;
    // At most a fifth of the font size, so a wide outline cannot swamp small text.
    float outline = text.outlineWidth > 0 ? std::min(text.outlineWidth, text.fontSize * 0.2f) : 0;
    // Distance values run 128/kPadding per base px, out of 255.
    float edge = std::min(outline / s * (128.0f / Font::kPadding) / 255.0f, 0.45f);
    Color oc = WithAlpha(text.outlineColor, alpha);
    bool shadow = text.shadowOffset.x != 0 || text.shadowOffset.y != 0;
    // The shadows of the whole label are emitted before its glyphs, so no shadow covers a
    // neighbouring letter.
    for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
        Vector2 off = pass == 0 ? text.shadowOffset : Vector2(0, 0);
        Color col = pass == 0 ? WithAlpha(text.shadowColor, alpha) : c;
        Color ocol = pass == 0 ? col : oc;
        for (auto& pg : L.glyphs) {
            Font::Glyph& g = *pg.glyph;
            if (g.x1 <= g.x0) continue;
            // Must come before the atlas fields are read. A glyph with no atlas width afterwards
            // is skipped, and one without a box, such as a space, never gets here.
            font->Bake(g);
            if (g.aw == 0) continue;
            Vector2 lo = origin + off + Vector2(pg.x + g.x0 * s, pg.y + g.y0 * s);
            Vector2 hi = origin + off + Vector2(pg.x + g.x1 * s, pg.y + g.y1 * s);
            Vector2 uvLo(g.ax * inv, (g.ay + g.ah) * inv), uvHi((g.ax + g.aw) * inv, g.ay * inv);
            Vector2 a = lo, b = {hi.x, lo.y}, cc = hi, d = {lo.x, hi.y};
            Vector2 ua = uvLo, ub = {uvHi.x, uvLo.y}, uc = uvHi, ud = {uvLo.x, uvHi.y};
            TextVertex(rt, a, ua, col, ocol, edge);
            TextVertex(rt, b, ub, col, ocol, edge);
            TextVertex(rt, cc, uc, col, ocol, edge);
            TextVertex(rt, a, ua, col, ocol, edge);
            TextVertex(rt, cc, uc, col, ocol, edge);
            TextVertex(rt, d, ud, col, ocol, edge);
        }
    }
    // The caret of the field being edited, blinking twice a second.
    if (focused && focused->textComponent.Get() == &text && std::fmod(focused->caretTime_, 1.0f) < 0.5f) {
        Begin(White(), nullptr);
        Vector2 p = origin + L.caret;
        // With no glyphs, the caret is placed as if for one line: in a field 40 high with size 20,
        // middle alignment puts the line's top at 30.
        if (L.glyphs.empty()) {
            int col = static_cast<int>(text.alignment) % 3;
            int row = static_cast<int>(text.alignment) / 3;
            float lineTop = row == 0 ? r.height : row == 1 ? (r.height + text.fontSize) / 2 : text.fontSize;
            p = origin + Vector2(col == 0 ? 0 : col == 1 ? r.width / 2 : r.width, lineTop - font->ascent() * s);
        }
        float h = static_cast<float>(text.fontSize);
        Quad(rt, {p.x + 1, p.y + font->descent() * s}, {p.x + 1 + std::max(2.0f, h * 0.07f), p.y + font->descent() * s + h},
             {0, 1}, {1, 0}, c);
    }
}

void UIMesh::Build(const std::vector<UIService::DrawItem>& items, const InputField* focused) {
    Clear();
    for (auto& item : items) {
        Graphic* g = item.graphic;
        Color c = g->drawColor();
        c.a *= item.alpha;
        // Text is kept even when its own colour is transparent, because its outline and shadow may
        // still show.
        if (c.a <= 0.001f && !dynamic_cast<Text*>(g)) continue;
        if (auto* img = dynamic_cast<Image*>(g)) AddImage(*img, *item.rect, c);
        else if (auto* raw = dynamic_cast<RawImage*>(g)) AddRawImage(*raw, *item.rect, c);
        else if (auto* text = dynamic_cast<Text*>(g)) AddText(*text, *item.rect, c, item.alpha, focused);
    }
    // Begin removes an empty batch only when another follows, so the last one is checked here.
    if (!batches.empty() && batches.back().count == 0) batches.pop_back();
}

// Sums half the absolute cross product of each three vertices, so winding does not matter and
// overlapping graphics are counted repeatedly.
double UIMesh::Area() const {
    double sum = 0;
    for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
        const UIVertex &a = vertices[i], &b = vertices[i + 1], &c = vertices[i + 2];
        sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
    }
    return sum;
}
