/*
 * Reads a layer mask from a number or a list of names and writes it back as the number, so names
 * become bits on saving. A value of another type is reported and leaves the mask unchanged.
 */
#include "game/weapons/LayerMaskValue.h"

#include "platform/Scene.h"

void FieldCodec<LayerMaskValue>::Read(LayerMaskValue& v, const Json& j, LoadContext& c) {
    if (j.is_number_integer()) {
        v.value = j.get<int>();
        return;
    }
    if (!j.is_array()) {
        c.Error("expected a layer mask: a number or a list of layer names, got " + j.dump());
        return;
    }
    int bits = 0;
    for (const auto& name : j) {
        int layer = name.is_string() ? LayerMask::NameToLayer(name.get<std::string>()) : -1;
        if (layer < 0) {
            c.Error("no layer named " + name.dump());
            continue;
        }
        // Layers 0 and 3 give 1 | 8 = 9.
        bits |= 1 << layer;
    }
    v.value = bits;
}

Json FieldCodec<LayerMaskValue>::Write(const LayerMaskValue& v, SaveContext&) { return v.value; }
