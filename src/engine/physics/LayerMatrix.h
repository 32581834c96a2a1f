#pragma once
// Which layers touch which: the "collisions" section of content/data/layers.json, plus changes
// made at run time. Every pair touches unless the file (or IgnoreLayerCollision) says otherwise.
#include <cstdint>
#include <string>

#include "platform/Fields.h"

class LayerMatrix {
public:
    LayerMatrix() { Reset(); }
    void Reset();   // every pair touches

    // Reads {"ignore": [[a, b], ...], "only": {layer: [layers]}} (layers by name or number). Every
    // problem is logged with `file` and the field; the rest of the section still applies.
    void Read(const Json& collisions, const std::string& file);
    // Reads the section from content/data/layers.json if there is one.
    void ReadContent();

    void SetIgnore(int a, int b, bool ignore);
    bool Collide(int a, int b) const { return (masks_[a & 31] >> (b & 31)) & 1u; }
    // True when some layer of `a` touches some layer of `b` (bit sets of layers).
    bool AnyCollide(uint32_t a, uint32_t b) const;
    uint32_t MaskOf(int layer) const { return masks_[layer & 31]; }
    uint32_t revision() const { return revision_; }   // bumped by every change

private:
    int LayerOf(const Json& j, const std::string& where, const std::string& file) const;
    uint32_t masks_[32];
    uint32_t revision_ = 0;
};
