// Dragging on a displayed model tilts it about the world's x axis by the vertical movement only.
#include "game/menus/RotationScript.h"

#include "support/EngineFixture.h"

namespace {

class RotationScriptTest : public EngineFixture {
protected:
    void SetUp() override { StartEngine({"none"}); }
};

TEST_F(RotationScriptTest, VerticalDragTiltsTheModelInPlaceAndSidewaysDragIsIgnored) {
    GameObject* root = Instantiate(Prefab{"tests/rotation.json", Json::parse(R"({ "name": "Show", "children": [
        { "name": "Model", "position": [2, 1, 5], "rotation": [0, 90, 0] },
        { "name": "TouchArea", "components": [ { "type": "RotationScript", "speed": 0.5, "target": "Model" } ] } ] })")});
    Transform& model = *root->transform().Find("Model");
    auto* script = root->transform().Find("TouchArea")->gameObject().GetComponent<RotationScript>();
    const Vector3 forwardBefore = model.forward();
    struct Case { Vector2 delta; float degrees; };
    float total = 0;
    for (Case c : {Case{{0, 20}, 10}, Case{{300, 0}, 0}, Case{{-50, -8}, -4}}) {
        PointerEventData e;
        e.delta = c.delta;
        e.dragging = true;
        script->OnDrag(e);
        total += c.degrees;
        // Turning about world x keeps the x part of every direction and the position.
        EXPECT_NEAR(glm::distance(model.position(), Vector3(2, 1, 5)), 0, 1e-4f);
        const Vector3 up = model.up();
        EXPECT_NEAR(up.x, 0, 1e-4f);
        EXPECT_NEAR(up.y, std::cos(glm::radians(total)), 1e-4f) << total;
        EXPECT_NEAR(up.z, std::sin(glm::radians(total)), 1e-4f) << total;
        EXPECT_NEAR(model.forward().x, forwardBefore.x, 1e-4f);
    }
}

} // namespace
