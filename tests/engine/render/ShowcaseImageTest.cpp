// What a player must see in the showcase, read from real frames drawn offscreen: the sky above
// the horizon and the ground below it, the gun in the lower right, a box near by in the key
// light and one far out that the fog has swallowed.
#include "OffscreenRender.h"

#include <cstdlib>

namespace {
int Diff(const Pixel& a, const Pixel& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
int Redness(const Pixel& p) { return p.r - (p.g + p.b) / 2; }
} // namespace

class ShowcaseImage : public OffscreenRender {
protected:
    void SetUp() override {
        Start(320, 180);
        if (IsSkipped()) return;
        ASSERT_TRUE(engine->LoadSceneNow("showcase"));
        for (int i = 0; i < 3; ++i) engine->Step(1.0f / 60.0f);
        camera = GameObject::Find("Player/Head/Camera")->GetComponent<Camera>();
        ASSERT_NE(camera, nullptr);
    }
    Camera* camera = nullptr;
};

TEST_F(ShowcaseImage, SkyAboveTheHorizonGroundBelow) {
    Capture(0);
    // The view is level, so the horizon runs across the middle of the picture.
    Pixel sky = Mean(100, 4, 220, 20);
    Pixel ground = Mean(10, 150, 90, 176);
    EXPECT_GT(sky.b, ground.b + 20) << "sky " << sky.r << "," << sky.g << "," << sky.b;
    EXPECT_GT(ground.g, sky.g + 20) << "ground " << ground.r << "," << ground.g << "," << ground.b;
    EXPECT_GT(ground.g, ground.b) << "the ground is earthy, not blue";
    // Near the horizon the sky warms to the fog's colour.
    Pixel horizonSky = Mean(20, 80, 60, 85);
    Color fog = RenderSettings::fogColor;
    EXPECT_LT(Diff(horizonSky, {int(fog.r * 255), int(fog.g * 255), int(fog.b * 255)}), 70);
}

TEST_F(ShowcaseImage, GunFillsTheLowerRightAndNothingElse) {
    Capture(0);
    std::vector<uint8_t> withGun = pixels;
    GameObject* gun = GameObject::Find("Player/Head/WeaponCamera/Gun");
    ASSERT_NE(gun, nullptr);
    gun->SetActive(false);
    Capture(0);
    auto regionDiff = [&](int x0, int y0, int x1, int y1) {
        long sum = 0, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) {
                size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
                for (int c = 0; c < 3; ++c) sum += std::abs(int(withGun[i + c]) - int(pixels[i + c]));
            }
        return static_cast<double>(sum) / static_cast<double>(n);
    };
    EXPECT_GT(regionDiff(width * 70 / 100, height * 75 / 100, width * 95 / 100, height), 40.0)
        << "the gun's pixels are missing from the lower right";
    EXPECT_LT(regionDiff(0, 0, width / 2, height / 2), 1.0) << "the gun showed up outside the lower right";
}

TEST_F(ShowcaseImage, TheGunStaysInFrontOfAWallAtThePlayersNose) {
    // A wall a hand's width ahead of the eye fills the whole view: the world's depth there is
    // nearer than any of the gun's, yet the gun, drawn by its own camera, stays on top.
    GameObject* wall = GameObject::Create("Wall");
    wall->transform().SetPosition(camera->transform().position() + camera->transform().forward() * 0.12f);
    wall->transform().SetRotation(camera->transform().rotation());
    wall->transform().SetLocalScale(Vector3(3.0f, 3.0f, 0.02f));
    auto* r = wall->AddComponent<MeshRenderer>();
    r->primitive.shape = PrimitiveShape::Box;
    r->MaterialInstance().color = Color(0.1f, 0.9f, 0.1f, 1.0f);
    Capture(0);
    std::vector<uint8_t> withGun = pixels;
    Pixel wallAt = At(width / 4, height / 4);
    EXPECT_GT(wallAt.g, wallAt.r + 40) << "the wall fills the view: " << wallAt.r << "," << wallAt.g << "," << wallAt.b;
    GameObject::Find("Player/Head/WeaponCamera/Gun")->SetActive(false);
    Capture(0);
    long differ = 0;
    for (int y = height * 75 / 100; y < height; ++y)
        for (int x = width * 70 / 100; x < width * 95 / 100; ++x) {
            size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
            differ += std::abs(int(withGun[i + 1]) - int(pixels[i + 1])) > 30;
        }
    EXPECT_GT(differ, static_cast<long>(width) * height / 40) << "the wall hid the gun";
}

TEST_F(ShowcaseImage, NearBoxIsLitAndFarBoxIsFogged) {
    Capture(0);
    int nx, ny, fx, fy;
    Project(*camera, GameObject::Find("Arena/Crate0")->transform().position(), nx, ny);
    Project(*camera, GameObject::Find("FarMarker")->transform().position(), fx, fy);
    ASSERT_TRUE(nx > 2 && nx < width - 2 && ny > 2 && ny < height - 2) << nx << "," << ny;
    ASSERT_TRUE(fx > 2 && fx < width - 2 && fy > 2 && fy < height - 2) << fx << "," << fy;
    Pixel nearBox = Mean(nx - 1, ny - 1, nx + 2, ny + 2);
    Pixel farBox = Mean(fx - 1, fy - 1, fx + 2, fy + 2);
    Color fog = RenderSettings::fogColor;
    Pixel fogPixel{int(fog.r * 255), int(fog.g * 255), int(fog.b * 255)};
    EXPECT_GT(Redness(nearBox), 80) << "near box " << nearBox.r << "," << nearBox.g << "," << nearBox.b;
    EXPECT_GT(nearBox.r, 150) << "the near box is in the warm key light";
    EXPECT_LT(Diff(farBox, fogPixel), 30) << "far box " << farBox.r << "," << farBox.g << "," << farBox.b;
    // Same red paint; only the distance differs.
    EXPECT_GT(Redness(nearBox), Redness(farBox) + 60);
}
