// Pictures for images: PNG files, and the engine's own icons drawn from simple shapes as
// signed distances (so their edges are smooth at any size the picture is made at).
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "engine/content/AssetCache.h"
#include "engine/content/ContentFiles.h"
#include "platform/UI.h"

namespace {
constexpr float kPi = 3.14159265f;

// Signed distances in this group are negative inside, 0 on the outline and positive outside. That
// lets shapes be combined by arithmetic: min joins two, max keeps their overlap, and abs(d) - w
// turns an outline into a band 2w wide.
float Circle(Vector2 p, Vector2 c, float r) { return glm::length(p - c) - r; }

// `half` includes the rounding: the box is shrunk by `radius` and the distance then grown by it.
// With half 0.5 and radius 0.25 around (0.5, 0.5), the edge point (1, 0.5) gives 0.25 - 0.25 = 0,
// while the corner (1, 1) gives about 0.354 - 0.25 = 0.104, so it lies outside.
float Box(Vector2 p, Vector2 c, Vector2 half, float radius = 0) {
    Vector2 q = glm::abs(p - c) - half + Vector2(radius);
    return glm::length(glm::max(q, Vector2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Distance to the nearest point of the line from a to b, less r, which gives a stroke with round
// ends. a and b must differ, or the division below is 0 / 0.
float Segment(Vector2 p, Vector2 a, Vector2 b, float r) {
    Vector2 pa = p - a, ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// Signed distance to a closed polygon (inside negative).
float Polygon(Vector2 p, const std::vector<Vector2>& v) {
    // Squared distances are compared in the loop, and one square root is taken at the end. `v`
    // must not be empty.
    float d = glm::dot(p - v[0], p - v[0]);
    // The sign flips at each edge crossed by a horizontal ray from p, so an odd number of
    // crossings means inside; the winding direction of the vertices doesn't matter.
    float s = 1;
    // j starts at the last vertex, so the closing edge is covered without repeating the first
    // vertex in the list. Equal neighbouring vertices would make an edge of length 0 and a
    // division by zero below.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vector2 e = v[j] - v[i], w = p - v[i];
        Vector2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // One comparison includes equality and the other doesn't, so a vertex exactly at the
        // height of p is not counted for both edges that meet there.
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Tips and notches alternate, starting with a tip straight up. Five points give ten vertices 36
// degrees apart.
std::vector<Vector2> Star(Vector2 c, float outer, float inner, int points) {
    std::vector<Vector2> v;
    for (int i = 0; i < points * 2; ++i) {
        float a = kPi / 2 + i * kPi / points;
        float r = i % 2 == 0 ? outer : inner;
        v.push_back(c + Vector2(std::cos(a), std::sin(a)) * r);
    }
    return v;
}

// A shape on a unit square (0..1, y up): the distance in units, and a grey level for shading.
using Shape = std::function<float(Vector2 p, float& shade)>;

void Rasterise(Sprite& s, int size, const Shape& shape) {
    // The size is set before the pending check, so a sprite whose pixels are still to be drawn
    // already reports its measurements.
    s.width = s.height = size;
    if (s.pixelsPending_) return;   // measured at load, drawn by Pixels()
    s.pixels_.assign(static_cast<size_t>(size * size * 4), 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples the pixel's centre and turns y over: row 0 is the top of the picture but y =
            // 1 in the shape. For size 128, the first pixel samples about (0.004, 0.996).
            Vector2 p((x + 0.5f) / size, 1 - (y + 0.5f) / size);
            float shade = 1;
            float d = shape(p, shade) * size;   // in pixels
            // Coverage falls from 1 to 0 over one pixel across the outline: d = -0.5 is opaque, d
            // = 0 gives 0.5 (alpha 128), d = 0.5 is clear. A shape's distance therefore has to be
            // near true scale, or its edge gets harder or more blurred.
            float a = std::clamp(0.5f - d, 0.0f, 1.0f);
            uint8_t* px = &s.pixels_[static_cast<size_t>((y * size + x) * 4)];
            // The grey is not multiplied by alpha, and it is written for clear pixels too.
            uint8_t g = static_cast<uint8_t>(std::clamp(shade, 0.0f, 1.0f) * 255 + 0.5f);
            px[0] = px[1] = px[2] = g;
            px[3] = static_cast<uint8_t>(a * 255 + 0.5f);
        }
}

// Runs twice for a built-in sprite: from LoadAsset with pixels pending, to check the name and set
// size and border, then from Pixels() to draw. An unknown name returns false and leaves `s`
// untouched. A name added here belongs in BuiltinNames() as well, which feeds the error message.
bool DrawBuiltin(const std::string& name, Sprite& s) {
    const Vector2 c(0.5f, 0.5f);
    // Small enough to fill at once, so this branch doesn't go through Rasterise and ignores the
    // pending flag.
    if (name == "white") {
        s.width = s.height = 4;
        s.pixels_.assign(4 * 4 * 4, 255);
        return true;
    }
    if (name == "rounded") {
        // 64 px with 16 px corners, sliced by default.
        Rasterise(s, 64, [&](Vector2 p, float&) { return Box(p, c, Vector2(0.5f), 0.25f); });
        // Matches the corner radius above: 0.25 of 64 px is 16 px. Change one and the other must
        // follow, or slicing cuts through the curve.
        s.border = Vector4(16, 16, 16, 16);
        return true;
    }
    if (name == "circle") {
        // A radius of 0.48 leaves about 2.5 px free at the border of the 128 px picture, room for
        // the soft edge.
        Rasterise(s, 128, [&](Vector2 p, float&) { return Circle(p, c, 0.48f); });
        return true;
    }
    if (name == "ring") {
        // A band of 0.06 on both sides of radius 0.42, so the ring runs from 0.36 to 0.48.
        Rasterise(s, 128, [&](Vector2 p, float&) { return std::abs(Circle(p, c, 0.42f)) - 0.06f; });
        return true;
    }
    if (name == "heart") {
        Rasterise(s, 128, [&](Vector2 p, float&) {
            float lobes = std::min(Circle(p, {0.31f, 0.62f}, 0.21f), Circle(p, {0.69f, 0.62f}, 0.21f));
            float tip = Polygon(p, {{0.5f, 0.08f}, {0.93f, 0.55f}, {0.5f, 0.62f}, {0.07f, 0.55f}});
            return std::min(lobes, tip);
        });
        return true;
    }
    if (name == "coin") {
        Rasterise(s, 128, [&](Vector2 p, float& shade) {
            float outer = Circle(p, c, 0.47f);
            float rim = std::abs(Circle(p, c, 0.36f)) - 0.025f;
            float mark = Box(p, c, {0.05f, 0.2f}, 0.02f);
            // The rim and the centre bar only darken the face; the silhouette is the outer circle
            // alone.
            shade = (rim < 0 || mark < 0) ? 0.72f : 1.0f;
            return outer;
        });
        return true;
    }
    if (name == "gem") {
        Rasterise(s, 128, [&](Vector2 p, float& shade) {
            std::vector<Vector2> outline = {{0.2f, 0.78f}, {0.8f, 0.78f}, {0.95f, 0.58f}, {0.5f, 0.06f}, {0.05f, 0.58f}};
            float top = Polygon(p, {{0.2f, 0.78f}, {0.8f, 0.78f}, {0.95f, 0.58f}, {0.05f, 0.58f}});
            float mid = Polygon(p, {{0.32f, 0.58f}, {0.68f, 0.58f}, {0.5f, 0.06f}});
            // The upper band is tested first, then the middle facet; what is left of the outline
            // gets the darkest grey.
            shade = top < 0 ? 1.0f : mid < 0 ? 0.85f : 0.65f;
            return Polygon(p, outline);
        });
        return true;
    }
    if (name == "pause") {
        Rasterise(s, 128, [&](Vector2 p, float&) {
            return std::min(Box(p, {0.33f, 0.5f}, {0.1f, 0.34f}, 0.04f), Box(p, {0.67f, 0.5f}, {0.1f, 0.34f}, 0.04f));
        });
        return true;
    }
    if (name == "play") {
        Rasterise(s, 128, [&](Vector2 p, float&) { return Polygon(p, {{0.25f, 0.14f}, {0.86f, 0.5f}, {0.25f, 0.86f}}); });
        return true;
    }
    if (name == "gear") {
        Rasterise(s, 128, [&](Vector2 p, float&) {
            Vector2 q = p - c;
            float a = std::atan2(q.y, q.x);
            float r = glm::length(q);
            // Eight teeth: the outline steps between two radii.
            float tooth = std::cos(a * 8) > 0.1f ? 0.47f : 0.37f;
            float body = r - tooth;
            // Positive within 0.13 of the centre, so the max below cuts the axle hole out of the
            // body.
            float hole = 0.13f - r;
            return std::max(body, hole);
        });
        return true;
    }
    if (name == "star") {
        // Built once outside the shape function, which captures it by reference; that works
        // because Rasterise has finished with the function when it returns. The centre sits at
        // 0.46 because the top tip reaches 0.94 while the lower tips end near 0.07, which leaves
        // similar margins.
        auto pts = Star({0.5f, 0.46f}, 0.48f, 0.2f, 5);
        Rasterise(s, 128, [&](Vector2 p, float&) { return Polygon(p, pts); });
        return true;
    }
    if (name == "lock") {
        Rasterise(s, 128, [&](Vector2 p, float& shade) {
            float body = Box(p, {0.5f, 0.34f}, {0.3f, 0.24f}, 0.05f);
            float shackle = std::abs(Circle(p, {0.5f, 0.6f}, 0.19f)) - 0.055f;
            if (p.y < 0.6f) shackle = std::max(shackle, Box(p, {0.5f, 0.5f}, {0.3f, 0.1f}) - 1.0f);
            float keyhole = Circle(p, {0.5f, 0.36f}, 0.06f);
            // The keyhole is a darker spot on the body, not a gap in the alpha.
            shade = keyhole < 0 ? 0.4f : 1.0f;
            return std::min(body, shackle);
        });
        return true;
    }
    if (name == "check") {
        Rasterise(s, 128, [&](Vector2 p, float&) {
            return std::min(Segment(p, {0.16f, 0.52f}, {0.4f, 0.26f}, 0.08f), Segment(p, {0.4f, 0.26f}, {0.86f, 0.76f}, 0.08f));
        });
        return true;
    }
    if (name == "cross") {
        Rasterise(s, 128, [&](Vector2 p, float&) {
            return std::min(Segment(p, {0.2f, 0.2f}, {0.8f, 0.8f}, 0.08f), Segment(p, {0.2f, 0.8f}, {0.8f, 0.2f}, 0.08f));
        });
        return true;
    }
    if (name == "arrow") {
        Rasterise(s, 128, [&](Vector2 p, float&) {
            // The shaft ends at x = 0.64, inside the head that starts at 0.55. Shapes that merely
            // touched would have distance 0 along the joint and show a half-transparent seam.
            float shaft = Box(p, {0.38f, 0.5f}, {0.26f, 0.09f});
            float head = Polygon(p, {{0.55f, 0.2f}, {0.92f, 0.5f}, {0.55f, 0.8f}});
            return std::min(shaft, head);
        });
        return true;
    }
    if (name == "hand") {
        // A pointing hand, the index finger up: the tutorial's pointer.
        Rasterise(s, 128, [&](Vector2 p, float& shade) {
            float index = Segment(p, {0.44f, 0.5f}, {0.44f, 0.88f}, 0.085f);
            float palm = Box(p, {0.55f, 0.34f}, {0.22f, 0.2f}, 0.09f);
            float folded = std::min({Segment(p, {0.56f, 0.5f}, {0.6f, 0.5f}, 0.075f),
                                     Segment(p, {0.68f, 0.46f}, {0.7f, 0.46f}, 0.07f),
                                     Segment(p, {0.76f, 0.4f}, {0.77f, 0.38f}, 0.06f)});
            float thumb = Segment(p, {0.36f, 0.3f}, {0.24f, 0.44f}, 0.07f);
            float cuff = Box(p, {0.58f, 0.1f}, {0.2f, 0.08f}, 0.03f);
            float hand = std::min({index, palm, folded, thumb});
            // Dark creases between the fingers and around the cuff keep the shape readable when tinted.
            float crease = std::abs(std::min(index, folded)) - 0.008f;
            shade = cuff < 0 ? 0.55f : (crease < 0 && palm > -0.05f) ? 0.6f : 1.0f;
            return std::min(hand, cuff);
        });
        return true;
    }
    // Weapon silhouettes for the weapon buttons, barrel to the right. They are drawn for a picture
    // twice as wide as it is tall (the square is stretched on screen), so shapes are laid out on
    // X in [0, 2], Y in [0, 1].
    auto weapon = [&](auto shape) {
        // Halving the distance matches the doubled x: 1 unit of q spans 64 of the 128 columns. The
        // soft edge is then one column wide on upright sides and two rows high on level ones,
        // which look equal once the picture is stretched to 2:1.
        Rasterise(s, 128, [&](Vector2 p, float& shade) { return shape(Vector2(p.x * 2, p.y), shade) * 0.5f; });
        return true;
    };
    // A box given by its limits, with x0 < x1 and y0 < y1. For instance 0.5 to 1.6 by 0.56 to 0.8
    // becomes centre (1.05, 0.68) and half size (0.55, 0.12).
    auto span = [](Vector2 q, float x0, float x1, float y0, float y1, float r = 0.02f) {
        return Box(q, {(x0 + x1) / 2, (y0 + y1) / 2}, {(x1 - x0) / 2, (y1 - y0) / 2}, r);
    };
    if (name == "pistol")
        return weapon([&](Vector2 q, float& shade) {
            float slide = span(q, 0.5f, 1.6f, 0.56f, 0.8f);
            float grip = Polygon(q, {{0.55f, 0.6f}, {0.9f, 0.6f}, {0.8f, 0.1f}, {0.45f, 0.1f}});
            float guard = std::abs(Circle(q, {1.05f, 0.5f}, 0.1f)) - 0.03f;
            // Lightness is chosen by height alone here, which darkens the top strip of the slide.
            shade = q.y > 0.74f ? 0.8f : 1.0f;
            return std::min({slide, grip, guard});
        });
    if (name == "shotgun")
        return weapon([&](Vector2 q, float& shade) {
            float barrel = span(q, 0.5f, 1.96f, 0.58f, 0.68f);
            float pump = span(q, 1.1f, 1.6f, 0.46f, 0.58f);
            float receiver = span(q, 0.55f, 0.98f, 0.42f, 0.7f);
            float stock = Polygon(q, {{0.04f, 0.3f}, {0.58f, 0.46f}, {0.58f, 0.7f}, {0.04f, 0.6f}});
            shade = pump < 0 ? 0.75f : 1.0f;
            return std::min({barrel, pump, receiver, stock});
        });
    if (name == "smg")
        return weapon([&](Vector2 q, float& shade) {
            float receiver = span(q, 0.55f, 1.45f, 0.5f, 0.72f);
            float barrel = span(q, 1.45f, 1.92f, 0.56f, 0.66f);
            float drum = Circle(q, {1.1f, 0.36f}, 0.17f);
            float stock = Polygon(q, {{0.08f, 0.4f}, {0.58f, 0.52f}, {0.58f, 0.7f}, {0.08f, 0.62f}});
            float grip = Polygon(q, {{0.68f, 0.52f}, {0.88f, 0.52f}, {0.82f, 0.22f}, {0.64f, 0.22f}});
            shade = drum < 0 ? 0.75f : 1.0f;
            return std::min({receiver, barrel, drum, stock, grip});
        });
    if (name == "rifle")
        return weapon([&](Vector2 q, float& shade) {
            float body = span(q, 0.45f, 1.5f, 0.5f, 0.68f);
            float barrel = span(q, 1.5f, 1.98f, 0.56f, 0.63f);
            float magazine = Polygon(q, {{1.0f, 0.52f}, {1.16f, 0.52f}, {1.22f, 0.2f}, {1.06f, 0.2f}});
            float stock = Polygon(q, {{0.02f, 0.36f}, {0.48f, 0.5f}, {0.48f, 0.68f}, {0.02f, 0.66f}});
            float scope = span(q, 0.78f, 1.32f, 0.72f, 0.84f, 0.04f);
            // Reaches from 0.66 to 0.74, into the body (top 0.68) and the scope (bottom 0.72), so
            // the scope doesn't float.
            float mount = span(q, 0.98f, 1.1f, 0.66f, 0.74f);
            float grip = Polygon(q, {{0.6f, 0.52f}, {0.78f, 0.52f}, {0.72f, 0.26f}, {0.56f, 0.26f}});
            shade = scope < 0 ? 0.7f : 1.0f;
            return std::min({body, barrel, magazine, stock, scope, mount, grip});
        });
    if (name == "sniper")
        return weapon([&](Vector2 q, float& shade) {
            float body = span(q, 0.5f, 1.3f, 0.5f, 0.64f);
            float barrel = span(q, 1.3f, 1.99f, 0.55f, 0.6f);
            float stock = Polygon(q, {{0.02f, 0.32f}, {0.52f, 0.5f}, {0.52f, 0.64f}, {0.02f, 0.6f}});
            float scope = span(q, 0.7f, 1.34f, 0.72f, 0.88f, 0.06f);
            // Overlaps the body below and the scope above by 0.02 each, so the three read as one
            // piece.
            float mount = span(q, 0.9f, 1.0f, 0.62f, 0.74f);
            float grip = Polygon(q, {{0.56f, 0.5f}, {0.74f, 0.5f}, {0.68f, 0.24f}, {0.52f, 0.24f}});
            float bipod = std::min(Segment(q, {1.5f, 0.55f}, {1.42f, 0.2f}, 0.025f), Segment(q, {1.5f, 0.55f}, {1.6f, 0.2f}, 0.025f));
            shade = scope < 0 ? 0.7f : 1.0f;
            return std::min({body, barrel, stock, scope, mount, grip, bipod});
        });
    if (name == "launcher")
        return weapon([&](Vector2 q, float& shade) {
            float tube = span(q, 0.7f, 1.9f, 0.5f, 0.74f, 0.05f);
            float drum = Circle(q, {0.95f, 0.5f}, 0.2f);
            float stock = Polygon(q, {{0.06f, 0.36f}, {0.72f, 0.5f}, {0.72f, 0.7f}, {0.06f, 0.62f}});
            float grip = Polygon(q, {{1.2f, 0.5f}, {1.38f, 0.5f}, {1.32f, 0.2f}, {1.16f, 0.2f}});
            shade = drum < 0 ? 0.72f : 1.0f;
            return std::min({tube, drum, stock, grip});
        });
    if (name == "grenade")
        return weapon([&](Vector2 q, float& shade) {
            // An egg-shaped body with ribs, its lever and ring on top; it stands in the middle.
            Vector2 b = q - Vector2(1.0f, 0.42f);
            // An ellipse with radii 0.26 and 0.32. The sign is exact, but the distance is
            // approximate: the 0.28 brings the normalised length back to about q units so that the
            // edge keeps its softness.
            float body = glm::length(Vector2(b.x / 0.26f, b.y / 0.32f)) * 0.28f - 0.28f;
            float cap = span(q, 0.9f, 1.1f, 0.72f, 0.82f);
            float lever = Segment(q, {1.08f, 0.8f}, {1.3f, 0.52f}, 0.03f);
            float ring = std::abs(Circle(q, {0.84f, 0.86f}, 0.08f)) - 0.022f;
            // Two bands 0.036 wide, one level and one upright through the body's centre. They
            // affect the shade and not the outline.
            float rib = std::min(std::abs(b.y) - 0.018f, std::abs(b.x) - 0.018f);
            shade = body < 0 && rib < 0 ? 0.7f : 1.0f;
            return std::min({body, cap, lever, ring});
        });
    if (name == "knife")
        return weapon([&](Vector2 q, float& shade) {
            float blade = Polygon(q, {{0.86f, 0.46f}, {1.98f, 0.58f}, {1.7f, 0.7f}, {0.86f, 0.7f}});
            float guard = span(q, 0.78f, 0.9f, 0.36f, 0.8f);
            float handle = span(q, 0.18f, 0.8f, 0.46f, 0.68f, 0.08f);
            // A lighter line along the cutting side, used for shading only and so left out of the
            // min below.
            float edge = Segment(q, {0.9f, 0.5f}, {1.9f, 0.6f}, 0.02f);
            shade = handle < 0 ? 0.7f : (edge < 0 ? 0.85f : 1.0f);
            return std::min({blade, guard, handle});
        });
    return false;
}
} // namespace

std::vector<std::string> Sprite::BuiltinNames() {
    return {"white", "rounded", "circle", "ring", "heart", "coin", "gem", "pause",
            "play",  "gear",    "star",   "lock", "check", "cross", "arrow", "hand", "pistol", "shotgun", "smg", "rifle",
            "sniper", "launcher", "grenade", "knife"};
}

// Draws a built-in picture on first use; a PNG already has its pixels from LoadAsset. The first
// call writes to the sprite without a lock, so two threads must not make it at the same time.
const std::vector<uint8_t>& Sprite::Pixels() const {
    if (pixelsPending_) {
        // The same drawing as at load, now with its pixels; the name was checked there.
        pixelsPending_ = false;
        // Rasterise returns early while the pending flag is set, so the flag has to be cleared
        // before this call. Casting const away is legal because LoadAsset creates the object as a
        // non-const Sprite.
        DrawBuiltin(assetPath.substr(std::string_view("builtin:").size()), const_cast<Sprite&>(*this));
    }
    return pixels_;
}

// Sprites are shared by path: a second request that hits the cache returns the same object. On
// failure the result is nullptr with `error` filled in, and nothing is cached, so a later call
// tries again.
std::shared_ptr<const Sprite> Sprite::LoadAsset(const std::string& path, std::string& error) {
    static AssetCache<const Sprite> cache;
    if (auto hit = cache.Find(path)) return hit;
    auto s = std::make_shared<Sprite>();
    s->assetPath = path;
    const std::string prefix = "builtin:";
    if (path.rfind(prefix, 0) == 0) {
        // Must be set before DrawBuiltin, which then fills in size and border without computing
        // 128 x 128 pixels for a picture that may not be shown.
        s->pixelsPending_ = true;
        if (!DrawBuiltin(path.substr(prefix.size()), *s)) {
            std::string names;
            for (auto& n : BuiltinNames()) names += (names.empty() ? "" : ", ") + n;
            error = "no built-in picture \"" + path + "\" (there are " + names + ")";
            return nullptr;
        }
    } else {
        // The length test comes first because size() - 4 would wrap around for a shorter path. The
        // match is case-sensitive, so "A.PNG" is refused.
        if (path.size() < 4 || path.substr(path.size() - 4) != ".png") {
            error = "a picture is a .png file under content/ or \"builtin:NAME\", got \"" + path + "\"";
            return nullptr;
        }
        std::string bytes;
        if (!ContentFiles::ReadText(path, bytes, error)) return nullptr;
        int w = 0, h = 0, n = 0;
        // The final 4 makes stb_image expand whatever the file holds to RGBA, the layout Rasterise
        // writes too; n receives the file's own channel count and isn't used.
        unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                    static_cast<int>(bytes.size()), &w, &h, &n, 4);
        if (!data) {
            error = path + ": not a readable PNG (" + std::string(stbi_failure_reason()) + ")";
            return nullptr;
        }
        s->width = w;
        s->height = h;
        // The cast comes first so the product is computed in size_t and not in int.
        s->pixels_.assign(data, data + static_cast<size_t>(w) * h * 4);
        stbi_image_free(data);
    }
    cache.Add(path, s);
    return s;
}
