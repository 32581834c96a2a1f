// The destination marker: the icon follows the target's projection, sticks to the nearest screen
// edge (with its arrow turned outward) when the target is off screen or behind the player, reads
// the distance, and fades out near the target.
#include <cmath>

#include <gtest/gtest.h>

#include "game/levelflow/WayPoint.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "support/EngineFixture.h"

namespace {

// Builds a canvas with one marker and a player carrying a camera, then wires the WayPoint fields
// by hand, as no prefab is loaded.
class WayPointTest : public EngineFixture {
protected:
    void SetUp() override {
        // The screen size is fixed before the engine starts, so the centre is at (640, 360)
        // whatever machine runs the test.
        Screen::width = 1280;
        Screen::height = 720;
        StartEngine({"ui"});
        auto* canvasGo = GameObject::Create("Canvas");
        auto* canvas = canvasGo->AddComponent<Canvas>();
        // Without scaling, one canvas unit is one pixel, and icon positions can be compared with
        // screen coordinates directly.
        canvas->scaleWithScreenSize = false;
        canvas->constantScale = 1;
        auto* marker = GameObject::Create("Marker", &canvasGo->transform());
        marker->AddComponent<RectTransform>();
        group = marker->AddComponent<CanvasGroup>();
        auto* iconGo = GameObject::Create("Icon", &marker->transform());
        iconGo->AddComponent<RectTransform>()->sizeDelta = {40, 40};
        icon = iconGo->AddComponent<Image>();
        arrow = GameObject::Create("Arrow", &iconGo->transform());
        inside = GameObject::Create("Label", &iconGo->transform());
        auto* textGo = GameObject::Create("Distance", &iconGo->transform());
        textGo->AddComponent<RectTransform>();
        distance = textGo->AddComponent<Text>();

        player = GameObject::Create("Player");
        player->transform().SetPosition({0, 0, 0});
        auto* eye = GameObject::Create("Eye", &player->transform());
        // The camera sits 1.7 above the player's origin, so a target at height 1.7 straight ahead
        // projects onto the centre of the screen.
        eye->transform().SetLocalPosition({0, 1.7f, 0});
        eye->AddComponent<Camera>()->fieldOfView = 60;
        target = GameObject::Create("Target");

        way = marker->AddComponent<WayPoint>();
        way->UIWayPoint = icon;
        way->DistanceTxt = distance;
        way->cam = player;
        way->Player = &player->transform();
        way->target = &target->transform();
        way->Arrow = &arrow->transform();
        way->HideOnClamp = inside;
        way->Group = group;
        group->alpha = 1;
    }
    // Moves the target and lets 40 frames pass, so the checks read the marker after it has settled
    // and not halfway through a move or fade.
    void Aim(Vector3 at) {
        target->transform().SetPosition(at);
        Steps(40);
    }
    CanvasGroup* group = nullptr;
    Image* icon = nullptr;
    GameObject* arrow = nullptr;
    GameObject* inside = nullptr;
    Text* distance = nullptr;
    GameObject* player = nullptr;
    GameObject* target = nullptr;
    WayPoint* way = nullptr;
};

TEST_F(WayPointTest, TheIconSticksToTheEdgeNearestTheTargetWithItsArrowOutward) {
    struct Case {
        const char* name;
        Vector3 target;
        // Degrees counter-clockwise from the right edge: 0 right, 90 top, 180 left, 270 bottom.
        // The arrow's z rotation uses the same angles.
        float direction;   // -1: on screen
    } cases[] = {
        {"ahead", {0, 1.7f, 10}, -1},       {"far right", {60, 1.7f, 10}, 0},
        {"far left", {-60, 1.7f, 10}, 180}, {"high above", {0, 80, 10}, 90},
        {"deep below", {0, -80, 10}, 270},  {"behind, right", {6, 1.7f, -10}, 0},
        {"behind, left", {-6, 1.7f, -10}, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Aim(c.target);
        EXPECT_EQ(way->ClampDirection, c.direction);
        Vector2 p = icon->gameObject().GetComponent<RectTransform>()->screenPosition();
        if (c.direction < 0) {
            // The arrow and the label swap: on screen the label shows, at an edge the arrow does.
            EXPECT_FALSE(arrow->activeSelf());
            EXPECT_TRUE(inside->activeSelf());
            EXPECT_NEAR(p.x, 640, 2);
            EXPECT_NEAR(p.y, 360, 2);
        } else {
            EXPECT_TRUE(arrow->activeSelf());
            EXPECT_FALSE(inside->activeSelf());
            EXPECT_NEAR(arrow->transform().eulerAngles().z, c.direction, 0.5f);
            // Held just past the bound, never off the screen.
            EXPECT_GE(p.x, way->minX - 2.5f);
            EXPECT_LE(p.x, way->maxX + 2.5f);
            EXPECT_GE(p.y, way->minY - 2.5f);
            EXPECT_LE(p.y, way->maxY + 2.5f);
        }
    }
}

TEST_F(WayPointTest, TheDistanceReadsInWholeMetresAndTheMarkerFadesNearTheTarget) {
    way->Hide_Range = 5;
    // The target is 12.4 from the player's origin, and the fraction is dropped from the label. It
    // is also beyond Hide_Range, so the marker stays visible.
    Aim({0, 0, 12.4f});
    EXPECT_EQ(distance->text, "12m");
    EXPECT_FALSE(way->isHide);
    // The alpha is compared with limits near 1 and 0, not exact values, as the fade approaches its
    // end gradually.
    EXPECT_GT(group->alpha, 0.85f);
    // A distance of 4 is inside the range of 5, which sets isHide and fades the whole group.
    Aim({0, 0, 4});
    EXPECT_TRUE(way->isHide);
    EXPECT_LT(group->alpha, 0.05f);
    // Walking away brings it back.
    Aim({0, 0, 30});
    EXPECT_FALSE(way->isHide);
    EXPECT_GT(group->alpha, 0.85f);
}

}  // namespace
