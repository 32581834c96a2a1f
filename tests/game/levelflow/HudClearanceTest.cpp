// A zombie's bar never shows through the HUD: while its box on the screen touches a shown widget
// of the controls it is not drawn, once clear it is; the crosshair, a hidden widget and an empty
// label do not count, and a hidden control panel hides nothing.
#include "game/levelflow/HudClearance.h"

#include <gtest/gtest.h>

#include "engine/ui/UIService.h"
#include "game/levelflow/UIManager.h"
#include "platform/Render.h"
#include "support/EngineFixture.h"

namespace {

class HudClearanceTest : public EngineFixture {
protected:
    void SetUp() override {
        Screen::width = 1280;
        Screen::height = 720;
        Screen::dpi = 160;
        StartEngine({"prefs", "ui"});
        UIService::Current()->SetScreenSize(1280, 720);
        // A camera at the origin looking down +Z; a button in the lower right, the crosshair in
        // the middle, an empty label at the top.
        scene = Instantiate(Prefab{"tests/hud_clearance.json", Json::parse(R"({ "name": "Scene", "children": [
            { "name": "Cam", "components": [ { "type": "Camera", "fieldOfView": 60 } ] },
            { "name": "HUD", "components": [ { "type": "UIManager", "GameControllPanel": "Canvas/Panel",
                  "AimingImage": "Canvas/Panel/Crosshair" } ] },
            { "name": "Canvas", "components": [ { "type": "Canvas", "referenceResolution": [1280, 720] } ], "children": [
                { "name": "Panel", "components": [
                    { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } ],
                  "children": [
                    { "name": "Fire", "components": [
                        { "type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-200, 200],
                          "sizeDelta": [200, 200] },
                        { "type": "Image" }, { "type": "Button" } ] },
                    { "name": "Crosshair", "components": [ { "type": "RectTransform", "sizeDelta": [64, 64] },
                        { "type": "Image", "raycastTarget": false } ] },
                    { "name": "Line", "components": [
                        { "type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "anchoredPosition": [0, -60],
                          "sizeDelta": [900, 60] },
                        { "type": "Text", "text": "" } ] } ] } ] },
            { "name": "Bar", "components": [ { "type": "HudClearance", "halfSize": [0.4, 0.05] } ], "children": [
                { "name": "Fill", "components": [ { "type": "MeshRenderer", "primitive": { "shape": "Box", "size": [0.8, 0.07, 0.01] } } ] } ] } ] })")});
        ASSERT_TRUE(scene);
        cam = scene->transform().Find("Cam")->gameObject().GetComponent<Camera>();
        bar = &scene->transform().Find("Bar")->gameObject();
        fill = scene->transform().Find("Bar/Fill")->gameObject().GetComponent<MeshRenderer>();
        Steps(2);
    }
    // Puts the bar 10 m ahead where the camera sees the screen point `px`.
    void BarAt(Vector2 px) {
        bar->transform().SetPosition(cam->ScreenToWorldPoint(Vector3(px.x, px.y, 10)));
        Steps(1);
    }
    GameObject& Widget(const char* name) { return scene->transform().Find(std::string("Canvas/Panel/") + name)->gameObject(); }

    GameObject* scene = nullptr;
    Camera* cam = nullptr;
    GameObject* bar = nullptr;
    MeshRenderer* fill = nullptr;
};

TEST_F(HudClearanceTest, ABarIsHiddenWhereItWouldShowThroughAWidgetAndShownOnceClear) {
    const Vector2 fire(1280 - 200, 200);
    struct Case {
        const char* where;
        Vector2 px;
        bool drawn;
    } cases[] = {{"on the fire button", fire, false},
                 {"its edge over the button", fire + Vector2(-120, 0), false},
                 {"open ground", {300, 400}, true},
                 {"on the crosshair (the zombie in the sights)", {640, 360}, true},
                 {"on the empty objective line", {640, 720 - 60}, true},
                 {"back on the fire button", fire, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        BarAt(c.px);
        EXPECT_EQ(fill->enabled(), c.drawn);
    }
    // A hidden button and a hidden control panel hide nothing.
    Widget("Fire").SetActive(false);
    BarAt(fire);
    EXPECT_TRUE(fill->enabled());
    Widget("Fire").SetActive(true);
    BarAt(fire);
    EXPECT_FALSE(fill->enabled());
    scene->transform().Find("Canvas/Panel")->gameObject().SetActive(false);
    BarAt(fire);
    EXPECT_TRUE(fill->enabled());
}

TEST_F(HudClearanceTest, TurningTheClearanceOffGivesTheRenderersBack) {
    BarAt({1280 - 200, 200});
    ASSERT_FALSE(fill->enabled());
    bar->GetComponent<HudClearance>()->SetEnabled(false);
    EXPECT_TRUE(fill->enabled());
}

} // namespace
