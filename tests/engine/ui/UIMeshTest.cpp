// What is drawn: the covered part of filled images, nine-sliced corners, and text that wraps
// and is laid out again only when it changes.
#include <cmath>

#include "UITestSupport.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIMesh.h"

namespace {
// At the reference size one canvas unit is one pixel, so sizes here can be compared with mesh
// coordinates directly. The Bar has no sprite and the Panel has one, which decides how they are
// batched. The label's text is too long for a single line.
const char* kImages = R"({
  "name": "C", "components": [ { "type": "Canvas", "referenceResolution": [1280, 720] } ],
  "children": [
    { "name": "Bar", "components": [ { "type": "RectTransform", "sizeDelta": [400, 100] },
        { "type": "Image", "imageType": "Filled" } ] },
    { "name": "Panel", "components": [ { "type": "RectTransform", "sizeDelta": [300, 200] },
        { "type": "Image", "sprite": "builtin:rounded", "imageType": "Sliced", "cornerRadius": 24 } ] },
    { "name": "Label", "components": [ { "type": "RectTransform", "sizeDelta": [300, 200] },
        { "type": "Text", "text": "Kill every zombie of the third wave", "fontSize": 40, "alignment": "MiddleCenter" } ] }
  ]
})";
} // namespace

TEST_F(UITest, AFilledImageCoversItsFillAmount) {
    Build(kImages);
    auto* img = Get<Image>("C/Bar");
    auto* rt = Get<RectTransform>("C/Bar");
    const double full = 400.0 * 100.0;
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        // The origin chooses where the fill starts and must not alter how much is covered. The
        // radial cases keep to quarter turns: starting from the middle of an edge, each one covers
        // a whole quadrant, a quarter of the area even in this 400 x 100 rectangle.
        double share;   // of the rectangle's area
    } cases[] = {
        {FillMethod::Horizontal, 0, 0.3f, 0.3},
        {FillMethod::Horizontal, 1, 0.75f, 0.75},
        {FillMethod::Vertical, 0, 0.5f, 0.5},
        {FillMethod::Vertical, 1, 0.1f, 0.1},
        {FillMethod::Radial360, 0, 0.25f, 0.25},
        {FillMethod::Radial360, 2, 0.5f, 0.5},
        {FillMethod::Radial360, 3, 0.75f, 0.75},
        {FillMethod::Radial360, 0, 1.0f, 1.0},
        {FillMethod::Horizontal, 0, 0.0f, 0.0},
        {FillMethod::Vertical, 0, 1.7f, 1.0},   // held to [0, 1]
    };
    for (auto& k : cases) {
        // The three fields are set in every case, so nothing carries over on the shared image. The
        // mesh is new each time because AddImage appends to what is there.
        img->fillMethod = k.method;
        img->fillOrigin = k.origin;
        img->fillAmount = k.amount;
        UIMesh mesh;
        mesh.AddImage(*img, *rt, Color::White());
        EXPECT_NEAR(mesh.Area(), k.share * full, 1.0) << static_cast<int>(k.method) << " origin " << k.origin
                                                      << " amount " << k.amount;
    }
}

TEST_F(UITest, ARadialFillSweepsFromItsOriginInItsDirection) {
    Build(kImages);
    auto* img = Get<Image>("C/Bar");
    auto* rt = Get<RectTransform>("C/Bar");
    img->fillMethod = FillMethod::Radial360;
    img->fillOrigin = 2;   // from the top
    img->fillAmount = 0.25f;
    Vector2 c = rt->screenRect().center();
    for (bool clockwise : {true, false}) {
        img->fillClockwise = clockwise;
        UIMesh mesh;
        mesh.AddImage(*img, *rt, Color::White());
        // A quarter from the top clockwise covers the upper-right quadrant only.
        double right = 0, left = 0;
        // Vertices come as plain triangles, three at a time, without an index list. The centroid
        // decides the side, because the corners of a triangle may lie exactly on the centre lines.
        for (size_t i = 0; i < mesh.vertices.size(); i += 3) {
            float cx = (mesh.vertices[i].x + mesh.vertices[i + 1].x + mesh.vertices[i + 2].x) / 3;
            float cy = (mesh.vertices[i].y + mesh.vertices[i + 1].y + mesh.vertices[i + 2].y) / 3;
            EXPECT_GT(cy, c.y) << "upper half";
            (cx > c.x ? right : left) += 1;
        }
        // At least one triangle must be on the covered side, otherwise an empty mesh would pass
        // the check below.
        EXPECT_GT(clockwise ? right : left, 0);
        EXPECT_EQ(clockwise ? left : right, 0) << (clockwise ? "clockwise" : "counter-clockwise");
    }
}

TEST_F(UITest, SlicedCornersKeepTheirSizeWhenTheRectangleGrows) {
    Build(kImages);
    auto* img = Get<Image>("C/Panel");
    auto* rt = Get<RectTransform>("C/Panel");
    float s = rt->scaleFactor();
    UIMesh mesh;
    mesh.AddImage(*img, *rt, Color::White());
    // Nine pieces of two triangles with three corners each make 54 vertices. ASSERT protects the
    // indexing that follows.
    ASSERT_EQ(mesh.vertices.size(), 9u * 6u);
    // The first quad is the lower-left corner: cornerRadius canvas units square.
    float w = mesh.vertices[1].x - mesh.vertices[0].x, h = mesh.vertices[2].y - mesh.vertices[1].y;
    // The first edge runs along the bottom of the corner piece and the second goes up its side, so
    // they give its width and height in pixels.
    EXPECT_NEAR(w, 24 * s, 1e-3f);
    EXPECT_NEAR(h, 24 * s, 1e-3f);
    // The nine pieces together must still add up to the whole rectangle.
    EXPECT_NEAR(mesh.Area(), 300 * 200 * s * s, 1.0);
}

TEST_F(UITest, TextWrapsToItsWidthAndIsLaidOutOnlyWhenItChanges) {
    Build(kImages);
    auto* label = Get<Text>("C/Label");
    EXPECT_GE(label->LineCount(), 2) << "too wide for one line of 300 units";
    // LineCount above has already brought the layout up to date, so it can be read here.
    Text::Layout& L = *label->layout_;
    for (auto& g : L.glyphs) {
        EXPECT_GE(g.x, -0.01f);
        // A glyph's advance is in font units, and the layout's scale turns it into canvas units
        // before it is added to x.
        EXPECT_LE(g.x + g.glyph->advance * L.scale, 300.5f) << "stays inside its rectangle";
    }
    // Centred vertically: the block's top sits as far below the rectangle's top as its bottom is
    // above the rectangle's bottom.
    EXPECT_NEAR(L.height, 40 + 40 * (L.lines - 1), 1e-3f);
    // A glyph's y is its baseline, so the ascent leads up to the top of the first line. With three
    // lines, for example, the block is 120 high, its top lies at 160, and 40 units remain above
    // and below.
    float blockTop = L.glyphs.front().y + L.font->ascent() * L.scale;
    EXPECT_NEAR(200 - blockTop, blockTop - L.height, 1e-3f);
    label->wrap = false;
    // Turning wrapping off takes effect without a frame, since LineCount lays the text out again
    // when it has to.
    EXPECT_EQ(label->LineCount(), 1);
    EXPECT_GT(label->PreferredSize().x, 300);

    // The same text set again every frame is not laid out again.
    auto* rt = Get<RectTransform>("C/Label");
    // The function returns whether it had to do the work. The calls above have already laid out
    // the unwrapped text, so nothing is left to do.
    EXPECT_FALSE(gs::UpdateTextLayout(*label, rt->size()));
    // A new string with equal contents must count as unchanged, so the comparison goes by the
    // characters and not by the object.
    label->text = std::string("Kill every zombie of the third wave");
    EXPECT_FALSE(gs::UpdateTextLayout(*label, rt->size()));
    label->text = "Wave 4";
    EXPECT_TRUE(gs::UpdateTextLayout(*label, rt->size()));
    // The space has a glyph of its own: "Wave 4" has six characters and gives six.
    EXPECT_EQ(label->layout_->glyphs.size(), 6u);
}

TEST_F(UITest, PlainImagesBatchAsFlatColourAndPicturesAndTextDoNot) {
    Build(kImages);
    UIMesh mesh;
    mesh.AddImage(*Get<Image>("C/Bar"), *Get<RectTransform>("C/Bar"), Color::White());        // no picture
    mesh.AddImage(*Get<Image>("C/Panel"), *Get<RectTransform>("C/Panel"), Color::White());    // rounded picture
    mesh.AddText(*Get<Text>("C/Label"), *Get<RectTransform>("C/Label"), Color::White(), 1, nullptr);
    mesh.AddImage(*Get<Image>("C/Bar"), *Get<RectTransform>("C/Bar"), Color::White());
    // Batches keep the order of drawing. The two bars would fit in one batch, but the panel and
    // the label are drawn between them, and joining them would put one bar at the wrong depth.
    ASSERT_EQ(mesh.batches.size(), 4u);
    EXPECT_TRUE(mesh.batches[0].flat);
    EXPECT_FALSE(mesh.batches[1].flat);
    // A font marks the batch as text, which also keeps it from being flat.
    EXPECT_NE(mesh.batches[2].font, nullptr);
    EXPECT_FALSE(mesh.batches[2].flat);
    EXPECT_TRUE(mesh.batches[3].flat);
}
