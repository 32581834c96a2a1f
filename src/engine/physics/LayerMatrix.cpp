/*
 * Keeps one 32-bit mask per layer, where bit b of masks_[a] says whether layers a and b touch.
 * ReadContent starts from a full matrix and hands the file's section to Read, which resolves
 * layers through LayerOf and makes its changes through SetIgnore. SetIgnore writes both halves of
 * a pair, so the matrix stays symmetric; it and Reset both raise revision_.
 */
#include "engine/physics/LayerMatrix.h"

#include "engine/content/ContentFiles.h"
#include "platform/Debug.h"
#include "platform/Scene.h"

void LayerMatrix::Reset() {
    for (auto& m : masks_) m = ~0u;
    ++revision_;
}

void LayerMatrix::SetIgnore(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Debug::LogError("IgnoreLayerCollision: layers are 0 to 31, got " + std::to_string(a) + " and " + std::to_string(b));
        return;
    }
    if (ignore) {
        // Both rows must change together, because Collide and AnyCollide read only the first
        // layer's row.
        masks_[a] &= ~(1u << b);
        masks_[b] &= ~(1u << a);
    } else {
        masks_[a] |= 1u << b;
        masks_[b] |= 1u << a;
    }
    ++revision_;
}

bool LayerMatrix::AnyCollide(uint32_t a, uint32_t b) const {
    // Each pass drops the lowest set bit: for a = 10100 in binary it tests layer 2, then 10100 &
    // 10011 leaves 10000 and it tests layer 4. An empty set on either side gives false.
    for (uint32_t bits = a; bits; bits &= bits - 1) {
        int layer = __builtin_ctz(bits);
        if (masks_[layer] & b) return true;
    }
    return false;
}

int LayerMatrix::LayerOf(const Json& j, const std::string& where, const std::string& file) const {
    if (j.is_number_integer()) {
        int v = j.get<int>();
        // A number out of range falls through to the error at the end.
        if (v >= 0 && v <= 31) return v;
    } else if (j.is_string()) {
        int v = LayerMask::NameToLayer(j.get<std::string>());
        if (v >= 0) return v;
        Debug::LogError(file + ": field \"collisions." + where + "\": no layer is named \"" + j.get<std::string>() + "\"");
        return -1;
    }
    Debug::LogError(file + ": field \"collisions." + where + "\": expected a layer name or a number 0 to 31, got " + j.dump());
    return -1;
}

void LayerMatrix::Read(const Json& c, const std::string& file) {
    if (!c.is_object()) {
        Debug::LogError(file + ": field \"collisions\": expected an object with \"ignore\" and/or \"only\"");
        return;
    }
    for (auto& [key, value] : c.items()) {
        if (key == "ignore") {
            if (!value.is_array()) {
                Debug::LogError(file + ": field \"collisions.ignore\": expected a list of [layer, layer] pairs");
                continue;
            }
            for (size_t i = 0; i < value.size(); ++i) {
                std::string where = "ignore[" + std::to_string(i) + "]";
                const Json& p = value[i];
                if (!p.is_array() || p.size() != 2) {
                    Debug::LogError(file + ": field \"collisions." + where + "\": expected a pair [layer, layer], got " + p.dump());
                    continue;
                }
                int a = LayerOf(p[0], where, file), b = LayerOf(p[1], where, file);
                if (a >= 0 && b >= 0) SetIgnore(a, b, true);
            }
        } else if (key == "only") {
            if (!value.is_object()) {
                Debug::LogError(file + ": field \"collisions.only\": expected an object of layer to list of layers");
                continue;
            }
            for (auto& [layerName, list] : value.items()) {
                std::string where = "only." + layerName;
                int a = LayerOf(Json(layerName), where, file);
                if (a < 0) continue;
                if (!list.is_array()) {
                    Debug::LogError(file + ": field \"collisions." + where + "\": expected a list of layers");
                    continue;
                }
                uint32_t keep = 0;
                bool ok = true;
                for (auto& l : list) {
                    int b = LayerOf(l, where, file);
                    if (b < 0) ok = false;
                    else keep |= 1u << b;
                }
                if (!ok) continue;   // a half-read list would silently cut contacts
                // Rewrites the whole row, so a listed layer that was ignored before touches again.
                // A list of layers 0 and 3 gives keep = 1001 in binary, and the other 30 layers
                // are ignored. Where two entries disagree on their shared pair, the one read later
                // wins.
                for (int b = 0; b < 32; ++b) SetIgnore(a, b, !((keep >> b) & 1u));
            }
        } else {
            Debug::LogError(file + ": field \"collisions." + key + "\": unknown key (expected \"ignore\" or \"only\")");
        }
    }
}

void LayerMatrix::ReadContent() {
    // Comes before the early returns, so a missing or unreadable file leaves every pair touching.
    Reset();
    const std::string file = "data/layers.json";
    if (!ContentFiles::Exists(file)) return;
    Json j;
    std::string error;
    if (!ContentFiles::ReadJson(file, j, error)) return;   // the engine has already reported it
    if (j.is_object() && j.contains("collisions")) Read(j["collisions"], file);
}
