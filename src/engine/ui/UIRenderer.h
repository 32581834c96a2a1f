#pragma once
// Draws the UI mesh with one small GL program (GLES 3.0 subset): pictures times colour, and
// distance-field text with an outline.
#include <map>
#include <vector>

#include "engine/ui/UIMesh.h"

class UIRenderer {
public:
    UIRenderer();
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;
    bool ok() const { return program_ != 0; }
    void Draw(const std::vector<UIService::DrawItem>& items, int width, int height, const InputField* focused);

private:
    unsigned Texture(const UIBatch& b);
    unsigned program_ = 0, vao_ = 0, vbo_ = 0;
    int screenLoc_ = -1, texLoc_ = -1;
    size_t capacity_ = 0;
    UIMesh mesh_;
    std::map<const Sprite*, unsigned> sprites_;
    struct FontTex {
        unsigned id = 0;
        int version = 0;
    };
    std::map<const Font*, FontTex> fonts_;
};
