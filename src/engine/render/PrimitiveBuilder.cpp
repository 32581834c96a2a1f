#include "engine/render/PrimitiveBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr float kPi = 3.14159265358979f;

struct Builder {
    Mesh& m;
    uint32_t Add(const Vector3& p, const Vector2& uv) {
        m.vertices.push_back(p);
        m.uv.push_back(uv);
        return static_cast<uint32_t>(m.vertices.size() - 1);
    }
    // Wound so cross(b - a, c - a) points out of the shape: in our left-handed axes that is
    // clockwise on screen, which the renderer takes as the front.
    void Tri(uint32_t a, uint32_t b, uint32_t c) { m.triangles.insert(m.triangles.end(), {a, b, c}); }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
};

// A surface of revolution around Y: rings of (radius factor, y) from bottom to top, closed
// at both ends when a ring's radius is 0 (sphere poles, cone apex) or by a flat cap.
void Lathe(Builder& b, const std::vector<Vector2>& profile, int segments, const Vector3& half) {
    int rings = static_cast<int>(profile.size());
    std::vector<uint32_t> idx;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            float rad = profile[static_cast<size_t>(r)].x;
            Vector3 p(std::sin(a) * rad * half.x, profile[static_cast<size_t>(r)].y, std::cos(a) * rad * half.z);
            idx.push_back(b.Add(p, Vector2(static_cast<float>(s) / static_cast<float>(segments),
                                           static_cast<float>(r) / static_cast<float>(rings - 1))));
        }
    auto at = [&](int r, int s) { return idx[static_cast<size_t>(r * (segments + 1) + s)]; };
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            bool bottomPole = profile[static_cast<size_t>(r)].x == 0;
            bool topPole = profile[static_cast<size_t>(r + 1)].x == 0;
            if (bottomPole && topPole) continue;
            if (bottomPole) b.Tri(at(r, s), at(r + 1, s + 1), at(r + 1, s));
            else if (topPole) b.Tri(at(r, s), at(r, s + 1), at(r + 1, s));
            else b.Quad(at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s));
        }
}

void Cap(Builder& b, float y, float rx, float rz, int segments, bool up) {
    uint32_t c = b.Add(Vector3(0, y, 0), Vector2(0.5f));
    std::vector<uint32_t> ring;
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        ring.push_back(b.Add(Vector3(std::sin(a) * rx, y, std::cos(a) * rz),
                             Vector2(0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a))));
    }
    for (int s = 0; s < segments; ++s) {
        if (up) b.Tri(c, ring[static_cast<size_t>(s)], ring[static_cast<size_t>(s + 1)]);
        else b.Tri(c, ring[static_cast<size_t>(s + 1)], ring[static_cast<size_t>(s)]);
    }
}

void BoxFaces(Builder& b, const Vector3& h) {
    // Each face: normal axis, and two in-plane axes whose cross product points outward.
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (auto& n : normals) {
        Vector3 u = std::abs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        Vector3 v = glm::cross(n, u);
        Vector3 c = n * h;
        Vector3 du = u * h, dv = v * h;
        uint32_t a = b.Add(c - du - dv, Vector2(0, 0));
        uint32_t b1 = b.Add(c + du - dv, Vector2(1, 0));
        uint32_t c1 = b.Add(c + du + dv, Vector2(1, 1));
        uint32_t d = b.Add(c - du + dv, Vector2(0, 1));
        // u x v = n, so a-b1-c1 winds counter-clockwise seen from outside.
        b.Quad(a, b1, c1, d);
    }
}

// A cube whose face grids bunch near the edges, pushed onto a box with rounded corners; the
// coarse one has a single strip along each edge, so each rounded edge is one bevel.
void RoundedBox(Builder& b, const Vector3& h, float r, bool coarse) {
    r = std::clamp(r, 0.0f, std::min({h.x, h.y, h.z}));
    if (r < 1e-5f) return BoxFaces(b, h);   // no strips of zero width
    auto coords = [&](float half) {
        float in = half - r;
        if (coarse) return std::vector<float>{-half, -in, in, half};
        return std::vector<float>{-half, -in - r * 0.62f, -in - r * 0.14f, -in, in, in + r * 0.14f, in + r * 0.62f, half};
    };
    std::vector<float> cx = coords(h.x), cy = coords(h.y), cz = coords(h.z);
    Vector3 inner = h - Vector3(r);
    auto project = [&](Vector3 p) {
        Vector3 q = glm::clamp(p, -inner, inner);
        Vector3 d = p - q;
        float len = glm::length(d);
        return len > 1e-6f ? q + d / len * r : p;
    };
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (auto& n : normals) {
        Vector3 u = std::abs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        Vector3 v = glm::cross(n, u);
        auto axisCoords = [&](const Vector3& axis) -> const std::vector<float>& {
            return std::abs(axis.x) > 0.5f ? cx : (std::abs(axis.y) > 0.5f ? cy : cz);
        };
        const auto& cu = axisCoords(u);
        const auto& cv = axisCoords(v);
        float fixed = glm::dot(glm::abs(n), h);
        size_t nu = cu.size(), nv = cv.size();
        std::vector<uint32_t> grid;
        for (size_t j = 0; j < nv; ++j)
            for (size_t i = 0; i < nu; ++i) {
                Vector3 p = n * fixed + u * cu[i] + v * cv[j];
                grid.push_back(b.Add(project(p), Vector2(static_cast<float>(i) / static_cast<float>(nu - 1),
                                                         static_cast<float>(j) / static_cast<float>(nv - 1))));
            }
        for (size_t j = 0; j + 1 < nv; ++j)
            for (size_t i = 0; i + 1 < nu; ++i)
                b.Quad(grid[j * nu + i], grid[j * nu + i + 1], grid[(j + 1) * nu + i + 1], grid[(j + 1) * nu + i]);
    }
}

void Grid(Builder& b, const PrimitiveDesc& d, bool heightField) {
    int n = std::clamp(d.segments, 1, 256);
    size_t want = static_cast<size_t>((n + 1) * (n + 1));
    std::vector<uint32_t> idx;
    for (int zi = 0; zi <= n; ++zi)
        for (int xi = 0; xi <= n; ++xi) {
            float fx = static_cast<float>(xi) / static_cast<float>(n), fz = static_cast<float>(zi) / static_cast<float>(n);
            float y = 0;
            if (heightField) {
                size_t k = static_cast<size_t>(zi * (n + 1) + xi);
                y = d.heights.size() == want ? d.heights[k] : PrimitiveBuilder::Noise(d.seed, fx, fz) * d.size.y;
            }
            idx.push_back(b.Add(Vector3((fx - 0.5f) * d.size.x, y, (fz - 0.5f) * d.size.z), Vector2(fx, fz)));
        }
    for (int zi = 0; zi < n; ++zi)
        for (int xi = 0; xi < n; ++xi) {
            auto at = [&](int x, int z) { return idx[static_cast<size_t>(z * (n + 1) + x)]; };
            b.Quad(at(xi, zi), at(xi, zi + 1), at(xi + 1, zi + 1), at(xi + 1, zi));
        }
}

// Far versions of round shapes keep half the segments around and half the rings along, never
// fewer than a square section and one band between the poles.
constexpr int kMinFarSegments = 4;
constexpr int kMinFarRings = 2;
bool IsRound(PrimitiveShape s) {
    return s == PrimitiveShape::Sphere || s == PrimitiveShape::Capsule || s == PrimitiveShape::Cylinder ||
           s == PrimitiveShape::Cone;
}
bool HasRings(PrimitiveShape s) { return s == PrimitiveShape::Sphere || s == PrimitiveShape::Capsule; }
int Segments(const PrimitiveDesc& d, bool coarse) {
    int seg = std::clamp(d.segments, 3, 128);
    return coarse && IsRound(d.shape) ? std::max(kMinFarSegments, seg / 2) : seg;
}
int Rings(const PrimitiveDesc& d, bool coarse) {
    int rings = std::clamp(d.rings, 2, 64);
    return coarse && HasRings(d.shape) ? std::max(kMinFarRings, rings / 2) : rings;
}
// A capsule's rings are split between its two round ends.
int RingsPerEnd(int rings) { return std::max(1, rings / 2); }
// How far a polygon of n sides around a circle of radius r falls inside it at its flats.
float Sagitta(float r, int n) { return r * (1 - std::cos(kPi / static_cast<float>(n))); }

void Fmt(std::string& out, const char* f, double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, f, v);
    out += buf;
}
} // namespace

float PrimitiveBuilder::Noise(uint32_t seed, float x, float z) {
    // A few sine layers with seed-dependent phases: smooth, cheap and the same on every machine.
    float s = static_cast<float>(seed % 1000u) * 0.7371f;
    float v = 0.5f + 0.25f * std::sin(x * 6.1f + s) * std::cos(z * 5.3f + s * 1.3f) +
              0.15f * std::sin(x * 13.7f + z * 9.1f + s * 2.1f) + 0.1f * std::cos(x * 23.3f - z * 19.9f + s * 0.3f);
    return std::clamp(v, 0.0f, 1.0f);
}

std::string PrimitiveBuilder::Key(const PrimitiveDesc& d) {
    std::string k = std::to_string(static_cast<int>(d.shape));
    for (float f : {d.size.x, d.size.y, d.size.z, d.radius, d.colorBottom.r, d.colorBottom.g, d.colorBottom.b,
                    d.colorBottom.a, d.colorTop.r, d.colorTop.g, d.colorTop.b, d.colorTop.a})
        Fmt(k, "|%.6g", f);
    k += "|" + std::to_string(d.segments) + "|" + std::to_string(d.rings) + "|" + std::to_string(d.seed) + "|" +
         (d.smooth ? "s" : "f") + "|" + std::to_string(d.heights.size());
    for (float h : d.heights) Fmt(k, ",%.6g", h);
    return k;
}

bool PrimitiveBuilder::Same(const PrimitiveDesc& a, const PrimitiveDesc& b) {
    return a.shape == b.shape && a.size == b.size && a.segments == b.segments && a.rings == b.rings &&
           a.radius == b.radius && a.seed == b.seed && a.colorBottom == b.colorBottom && a.colorTop == b.colorTop &&
           a.smooth == b.smooth && a.heights == b.heights;
}

bool PrimitiveBuilder::HasCoarse(const PrimitiveDesc& d) {
    if (d.shape == PrimitiveShape::RoundedBox) return true;
    if (!IsRound(d.shape)) return false;
    return Segments(d, true) < Segments(d, false) || (HasRings(d.shape) && Rings(d, true) < Rings(d, false));
}

float PrimitiveBuilder::CoarseDetail(const PrimitiveDesc& d, const Vector3& scale) {
    if (!HasCoarse(d)) return 0;
    Vector3 s = glm::abs(scale);
    float k = std::max({s.x, s.y, s.z});
    // Every far version loses the depth of its flats below the round surface. Twice that is
    // the detail, so the far version takes over while it stays within a pixel or two of the
    // near one. A rounded box's far version cuts each quarter-round corner with one bevel.
    if (d.shape == PrimitiveShape::RoundedBox) return 2 * Sagitta(d.radius, 4) * k;
    Vector3 h = glm::max(d.size, Vector3(1e-4f)) * 0.5f;
    float lost = Sagitta(std::max(h.x, h.z), Segments(d, true));
    if (HasRings(d.shape)) {
        // A sphere's rings split half a turn; a capsule's split each end's quarter turn.
        int rings = Rings(d, true);
        int steps = d.shape == PrimitiveShape::Sphere ? rings : 2 * RingsPerEnd(rings);
        float endRadius = d.shape == PrimitiveShape::Sphere ? h.y : std::min({h.x, h.z, h.y});
        lost = std::max(lost, Sagitta(endRadius, 2 * steps));
    }
    return 2 * lost * k;
}

std::shared_ptr<Mesh> PrimitiveBuilder::Build(const PrimitiveDesc& d, bool coarse) {
    auto mesh = std::make_shared<Mesh>();
    Builder b{*mesh};
    Vector3 h = glm::max(d.size, Vector3(1e-4f)) * 0.5f;
    int seg = Segments(d, coarse);
    int rings = Rings(d, coarse);
    switch (d.shape) {
        case PrimitiveShape::None: break;
        case PrimitiveShape::Box: BoxFaces(b, h); break;
        case PrimitiveShape::RoundedBox: RoundedBox(b, h, d.radius, coarse); break;
        case PrimitiveShape::Plane: Grid(b, d, false); break;
        case PrimitiveShape::HeightField: Grid(b, d, true); break;
        case PrimitiveShape::Sphere: {
            std::vector<Vector2> profile;
            for (int r = 0; r <= rings; ++r) {
                float a = kPi * static_cast<float>(r) / static_cast<float>(rings) - kPi / 2;
                profile.push_back({r == 0 || r == rings ? 0.0f : std::cos(a), std::sin(a) * h.y});
            }
            Lathe(b, profile, seg, h);
            break;
        }
        case PrimitiveShape::Capsule: {
            float rad = std::min(h.x, h.z);
            float rEnd = std::min(rad, h.y);
            float body = h.y - rEnd;
            int half = RingsPerEnd(rings);
            std::vector<Vector2> profile;
            for (int r = 0; r <= half; ++r) {
                float a = kPi / 2 * static_cast<float>(r) / static_cast<float>(half) - kPi / 2;
                profile.push_back({r == 0 ? 0.0f : std::cos(a), -body + std::sin(a) * rEnd});
            }
            for (int r = 0; r <= half; ++r) {
                float a = kPi / 2 * static_cast<float>(r) / static_cast<float>(half);
                profile.push_back({r == half ? 0.0f : std::cos(a), body + std::sin(a) * rEnd});
            }
            Lathe(b, profile, seg, Vector3(rad, 1, rad) * Vector3(h.x / rad, 1, h.z / rad));
            break;
        }
        case PrimitiveShape::Cylinder:
            Lathe(b, {{1, -h.y}, {1, h.y}}, seg, h);
            Cap(b, h.y, h.x, h.z, seg, true);
            Cap(b, -h.y, h.x, h.z, seg, false);
            break;
        case PrimitiveShape::Cone:
            Lathe(b, {{1, -h.y}, {0, h.y}}, seg, h);
            Cap(b, -h.y, h.x, h.z, seg, false);
            break;
    }
    mesh->RecalculateBounds();
    // Vertex colours: a gradient from the bottom to the top of the shape.
    float y0 = mesh->boundsMin.y, y1 = mesh->boundsMax.y;
    mesh->colors.reserve(mesh->vertices.size());
    for (auto& v : mesh->vertices) {
        float t = y1 > y0 ? (v.y - y0) / (y1 - y0) : 0.0f;
        const Color& a = d.colorBottom;
        const Color& c = d.colorTop;
        mesh->colors.push_back({a.r + (c.r - a.r) * t, a.g + (c.g - a.g) * t, a.b + (c.b - a.b) * t, a.a + (c.a - a.a) * t});
    }
    if (d.smooth) mesh->RecalculateNormals();
    else mesh->MakeFlat();
    return mesh;
}
