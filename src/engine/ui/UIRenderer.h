#pragma once
// Draws the UI mesh with small GL programs (GLES 3.0 subset), one per kind of batch: pictures
// times colour, flat colour, and distance-field text with an outline.
#include <map>
#include <vector>

#include "engine/render/ShaderProgram.h"
#include "engine/ui/UIMesh.h"

class UIRenderer {
public:
    UIRenderer();
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;
    bool ok() const { return programs_[kText].shader.id() != 0; }
    void Draw(const std::vector<UIService::DrawItem>& items, int width, int height, const InputField* focused);

private:
    unsigned Texture(const UIBatch& b);
    enum { kPicture, kFlat, kText, kPrograms };
    struct Program {
        ShaderProgram shader;
        int screen = -1, tex = -1;
    };
    Program programs_[kPrograms];
    unsigned vao_ = 0, vbo_ = 0;
    size_t capacity_ = 0;
    UIMesh mesh_;
    std::map<const Sprite*, unsigned> sprites_;
    struct FontTex {
        unsigned id = 0;
        int version = 0;
    };
    std::map<const Font*, FontTex> fonts_;
};
