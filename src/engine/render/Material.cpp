// Materials: named parameters, reading from data (files are shared, inline objects are not).
#include <map>

#include "engine/content/AssetCache.h"
#include "engine/content/ContentFiles.h"
#include "platform/Render.h"

// Raises the version only for a new parameter or a different value, so setting the same number
// every frame doesn't make the material look changed.
void Material::SetFloat(std::string_view property, float value) {
    auto it = floats.find(property);
    if (it == floats.end()) floats.emplace(std::string(property), value);
    else if (it->second == value) return;
    else it->second = value;
    ++version_;
}

// A parameter never set reads as 0, just like one set to 0; HasProperty tells them apart.
float Material::GetFloat(std::string_view property) const {
    auto it = floats.find(property);
    return it == floats.end() ? 0.0f : it->second;
}

bool Material::HasProperty(std::string_view property) const {
    return floats.count(property) > 0 || property == "_Color" || property == "_EmissionColor";
}

// Unlike SetFloat, this raises the version even when the colour is the same. An unknown name only
// logs a warning and changes nothing.
void Material::SetColor(std::string_view property, const Color& value) {
    if (property == "_Color") color = value;
    else if (property == "_EmissionColor") emission = value;
    else {
        Debug::LogWarning("Material " + name + ": no colour parameter \"" + std::string(property) +
                          "\" (materials have _Color and _EmissionColor)");
        return;
    }
    ++version_;
}

// Any name but "_EmissionColor" gives the main colour, unknown names included.
Color Material::GetColor(std::string_view property) const {
    if (property == "_EmissionColor") return emission;
    return color;
}

namespace {
// Must list every key that Read handles: one left out here is reported as unknown even though its
// value is read.
const char* const kMaterialKeys[] = {"name", "color", "emission", "dissolveEdgeColor", "texture", "unlit",
                                     "transparent", "additive", "doubleSided", "floats"};

template <class T>
void ReadKey(const Json& j, const char* key, T& out, LoadContext& ctx) {
    if (!j.contains(key)) return;
    LoadContext::FieldScope s(ctx, key);
    FieldCodec<T>::Read(out, j[key], ctx);
}
} // namespace

// Problems go to ctx and reading carries on, so one pass can report several. The material may then
// be partly filled, and the caller has to check ctx before relying on it. An absent key leaves the
// member as it was.
void Material::Read(Material& m, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("a material is a content path or an object, got " + j.dump());
        return;
    }
    for (auto& [key, v] : j.items()) {
        bool known = false;
        for (auto* k : kMaterialKeys) known = known || key == k;
        if (!known) {
            LoadContext::FieldScope s(ctx, key);
            ctx.Error("unknown material field (materials have name, color, emission, dissolveEdgeColor, texture, "
                      "unlit, transparent, additive, doubleSided, floats)");
        }
    }
    ReadKey(j, "name", m.name, ctx);
    ReadKey(j, "color", m.color, ctx);
    ReadKey(j, "emission", m.emission, ctx);
    ReadKey(j, "dissolveEdgeColor", m.dissolveEdgeColor, ctx);
    ReadKey(j, "texture", m.texture, ctx);
    ReadKey(j, "unlit", m.unlit, ctx);
    ReadKey(j, "transparent", m.transparent, ctx);
    ReadKey(j, "additive", m.additive, ctx);
    ReadKey(j, "doubleSided", m.doubleSided, ctx);
    if (!m.texture.empty() && !ContentFiles::Exists(m.texture)) {
        LoadContext::FieldScope s(ctx, "texture");
        ctx.Error("no texture file \"" + m.texture + "\" in the content folder");
    }
    if (j.contains("floats")) {
        LoadContext::FieldScope s(ctx, "floats");
        auto& f = j["floats"];
        if (!f.is_object()) ctx.Error("expected an object of parameter name to number");
        else
            for (auto& [name, v] : f.items()) {
                LoadContext::FieldScope s2(ctx, name);
                // A bad entry is reported and skipped; the other numbers are still merged into the
                // existing floats.
                if (!v.is_number()) ctx.Error("expected a number, got " + v.dump());
                else m.floats[name] = v.get<float>();
            }
    }
    // The fields were written directly, past the setters that raise the version.
    m.Touch();
}

// An empty name or texture is left out, while the other fields are written even at their defaults.
// The asset path isn't written here; the codec below deals with it.
Json Material::Write(const Material& m) {
    SaveContext sc;
    Json j = Json::object();
    if (!m.name.empty()) j["name"] = m.name;
    j["color"] = FieldCodec<Color>::Write(m.color, sc);
    j["emission"] = FieldCodec<Color>::Write(m.emission, sc);
    j["dissolveEdgeColor"] = FieldCodec<Color>::Write(m.dissolveEdgeColor, sc);
    if (!m.texture.empty()) j["texture"] = m.texture;
    j["unlit"] = m.unlit;
    j["transparent"] = m.transparent;
    j["additive"] = m.additive;
    j["doubleSided"] = m.doubleSided;
    Json f = Json::object();
    for (auto& [k, v] : m.floats) f[k] = v;
    j["floats"] = f;
    return j;
}

std::shared_ptr<Material> Material::LoadAsset(const std::string& path, std::string& error) {
    // One shared material per file: changing it changes every renderer that names it.
    static AssetCache<Material> cache;
    // A hit returns before any file access, so later edits to the file don't show while the cached
    // material is found.
    if (auto hit = cache.Find(path)) return hit;
    Json j;
    if (!ContentFiles::ReadJson(path, j, error)) return nullptr;
    auto m = std::make_shared<Material>();
    LoadContext ctx;
    ctx.file = path;
    Read(*m, j, ctx);
    if (!ctx.ok()) {
        error.clear();
        // Joins the messages into one line, as in "first; second".
        for (auto& e : ctx.errors) error += (error.empty() ? "" : "; ") + e;
        // A failed load is never cached, so the next request reads the file again.
        return nullptr;
    }
    m->assetPath = path;
    // Set after Read, so a name given in the file wins over the path.
    if (m->name.empty()) m->name = path;
    cache.Add(path, m);
    return m;
}

void FieldCodec<std::shared_ptr<Material>>::Read(std::shared_ptr<Material>& v, const Json& j, LoadContext& c) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    // A string names a shared file material. If the path is empty or the load fails, v keeps what
    // it held.
    if (j.is_string()) {
        std::string path = gs::ReadAssetPath(j, c);
        if (path.empty()) return;
        std::string error;
        auto m = Material::LoadAsset(path, error);
        if (!m) c.Error(error);
        else v = m;
        return;
    }
    // An inline object gets a material of its own at each read, and v takes it even when ctx has
    // collected errors.
    auto m = std::make_shared<Material>();
    Material::Read(*m, j, c);
    v = m;
}

Json FieldCodec<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& v, SaveContext&) {
    if (!v) return nullptr;
    // Only the path is saved for a file material, so values changed on it at run time are not
    // written.
    if (!v->assetPath.empty()) return v->assetPath;
    return Material::Write(*v);
}
