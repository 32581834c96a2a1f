#pragma once
// A set of layers as a field: in data either a number (the bits, -1 for every layer) or a list of
// layer names (["Default", "Enemy"]).
#include "platform/Fields.h"

struct LayerMaskValue {
    int value = -1;   // bit per layer: 1 << layer is in the set
    bool operator==(const LayerMaskValue&) const = default;
};

template <>
struct FieldCodec<LayerMaskValue> {
    static void Read(LayerMaskValue& v, const Json& j, LoadContext& c);
    static Json Write(const LayerMaskValue& v, SaveContext& c);
};
