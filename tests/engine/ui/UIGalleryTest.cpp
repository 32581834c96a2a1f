// The gallery scene runs headless as it does in a window: it loads, its settings screen
// answers taps, and its panels show and hide through their bindings.
#include <filesystem>

#include "UITestSupport.h"
#include "game/menus/SoundSettingScript.h"
#include "platform/Prefs.h"
#include "platform/Render.h"

// This fixture builds its own engine because it runs the game's real content and a named scene,
// not JSON written in the test.
class UIGalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's saved
        // preferences. The directory is also emptied first, so values left by an earlier run
        // cannot satisfy the checks.
        dataDir = (std::filesystem::temp_directory_path() / ("gs-gallery-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        EngineSettings s;
        s.contentDir = GS_SOURCE_DIR "/content";
        s.dataDir = dataDir;
        s.services = {"ui", "audio", "prefs"};
        engine = std::make_unique<Engine>(s);
        // The service is asked for after the engine has been made with "ui" among its services.
        // The pointer is borrowed and must not be used once the engine is reset.
        ui = UIService::Current();
        ui->SetScreenSize(2400, 1080);
        ASSERT_TRUE(engine->LoadSceneNow("ui_gallery")) << engine->lastLoadError();
        // One frame lays the scene out, so the tests can read rectangles and the draw list
        // straight away.
        engine->Step(1.0f / 60);
    }
    void TearDown() override {
        // The engine goes first, so nothing of it is still using the data directory when that is
        // deleted.
        engine.reset();
        std::filesystem::remove_all(dataDir);
    }
    Vector2 Center(const std::string& path) {
        GameObject* go = GameObject::Find(path);
        EXPECT_NE(go, nullptr) << path;
        // EXPECT_NE does not stop the test, so a missing object gives a fallback point instead of
        // a null dereference.
        return go ? go->GetComponent<RectTransform>()->screenRect().center() : Vector2(-1);
    }
    void Tap(Vector2 p) {
        ui->PointerDown(0, p);
        engine->Step(1.0f / 60);
        ui->PointerUp(0, p);
        engine->Step(1.0f / 60);
    }
    std::string dataDir;
    std::unique_ptr<Engine> engine;
    UIService* ui = nullptr;
};

TEST_F(UIGalleryTest, EveryKindOfWidgetIsThere) {
    int images = 0, texts = 0;
    for (auto& item : ui->drawList()) {
        images += dynamic_cast<Image*>(item.graphic) != nullptr;
        texts += dynamic_cast<Text*>(item.graphic) != nullptr;
    }
    // Lower bounds let the gallery gain widgets without breaking the test, while the exact counts
    // below must be updated when such a widget is added.
    EXPECT_GT(images, 20);
    EXPECT_GT(texts, 10);
    EXPECT_GE(FindObjectsOfType<Button>().size(), 8u);
    EXPECT_EQ(FindObjectsOfType<Slider>().size(), 3u);
    EXPECT_EQ(FindObjectsOfType<Toggle>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<InputField>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<RawImage>().size(), 1u);
    EXPECT_GE(FindObjectsOfType<TweenAnimation>().size(), 2u);
    EXPECT_NE(FindObjectOfType<SoundSettingScript>(), nullptr);
}

TEST_F(UIGalleryTest, TheSettingsScreenAnswersTapsAndHidesAndComesBack) {
    auto* script = FindObjectOfType<SoundSettingScript>();
    Tap(Center("Canvas/Settings/High"));
    EXPECT_EQ(script->levelGraphic, 2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    // Drag the effects slider to its middle, then OK.
    auto* sfx = GameObject::Find("Canvas/Settings/SfxSlider")->GetComponent<RectTransform>();
    UIRect r = sfx->screenRect();
    Vector2 mid = r.center();
    ui->PointerDown(1, {r.x + r.width * 0.9f, mid.y});
    ui->PointerMove(1, {r.x + r.width * 0.7f, mid.y});
    // The drag passes through 0.7 on its way from 0.9 to the middle, and the slider must end on
    // the last position, 0.5, not on the place of the press.
    ui->PointerMove(1, mid);
    ui->PointerUp(1, mid);
    engine->Step(1.0f / 60);
    EXPECT_NEAR(script->SfxSlider->value, 0.5f, 0.02f);
    Tap(Center("Canvas/Settings/Ok"));
    // The fallback 9 lies outside the expected values, so a preference that was not saved fails
    // the check. The same holds for the quality level below.
    EXPECT_NEAR(Prefs::GetFloat("Sfx", 9), 0.5f, 0.02f);
    EXPECT_EQ(Prefs::GetInt("Graphic", 9), 2);

    Tap(Center("Canvas/Settings/Close"));
    EXPECT_EQ(GameObject::Find("Canvas/Settings"), nullptr) << "hidden";
    // This is the point where the effects slider was, measured before the screen was hidden.
    EXPECT_EQ(UI::Raycast(mid)->name, "Background") << "nothing of the hidden screen is hit";
    Tap(Center("Canvas/Widgets/ShowSettings"));
    EXPECT_NE(GameObject::Find("Canvas/Settings"), nullptr);
    // The quality level is static and outlives this engine, so the 2 chosen above is not left
    // behind.
    QualitySettings::SetQualityLevel(1);
}
