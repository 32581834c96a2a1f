/*
 * Exercises the controls page from opening to storing, by pressing the scene's own buttons. Moving
 * a slider or toggle changes only the page until OK, which writes the preferences, updates the
 * input mapper and returns to the settings page. The frame rate differs: picking one takes effect
 * at once, yet it too is stored only by OK. A last test goes the other way and opens the page on
 * values already stored.
 */
#include "game/menus/ControlSettingScript.h"

#include "engine/input/InputService.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "support/EngineFixture.h"

namespace {

// The controls page of the real gallery scene, opened through its own button bindings.
class ControlSettingScriptTest : public EngineFixture {
protected:
    void SetUp() override {
        StartEngine({"prefs", "ui", "input"});
        ASSERT_TRUE(engine->LoadSceneNow("ui_gallery"));
        GameObject::Find("Canvas/Settings/ControlsButton")->GetComponent<Button>()->onClick.Invoke();
        // Two steps let the page become active and run its first frame before the script is
        // fetched.
        Steps(2);
        page = GameObject::Find("Canvas/Controls");
        // Find does not return inactive objects, so a result here proves that the page is showing.
        ASSERT_TRUE(page) << "the controls page opens";
        script = page->GetComponent<ControlSettingScript>();
    }
    Slider* SliderAt(const char* path) { return GameObject::Find(path)->GetComponent<Slider>(); }
    // Each rate button has an "On" child. As Find skips inactive objects, getting one back means
    // that the child is active and the button lit.
    bool Lit(const char* button) { return GameObject::Find((std::string("Canvas/Controls/") + button + "/On").c_str()) != nullptr; }

    GameObject* page = nullptr;
    ControlSettingScript* script = nullptr;
};

TEST_F(ControlSettingScriptTest, OkStoresTheChoicesAndTheControlsFollowAtOnce) {
    EXPECT_FALSE(GameObject::Find("Canvas/Settings")) << "one page at a time";
    EXPECT_TRUE(Lit("Fps90")) << "with no choice stored, the game's own rate is lit";
    SliderAt("Canvas/Controls/LookXSlider")->SetValue(2.5f);
    SliderAt("Canvas/Controls/LookYSlider")->SetValue(0.5f);
    GameObject::Find("Canvas/Controls/InvertY")->GetComponent<Toggle>()->SetIsOn(true);
    script->FrameRate(60);
    // The rate is applied by the choice itself, while the key check below shows that nothing has
    // been saved.
    EXPECT_EQ(Application::EffectiveFrameRate(), 60) << "felt before OK";
    EXPECT_TRUE(Lit("Fps60"));
    EXPECT_FALSE(Lit("Fps90"));
    EXPECT_FALSE(Prefs::HasKey("LookSensitivityX")) << "nothing stored before OK";

    GameObject::Find("Canvas/Controls/Ok")->GetComponent<Button>()->onClick.Invoke();
    Steps(1);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("LookSensitivityX"), 2.5f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("LookSensitivityY"), 0.5f);
    EXPECT_EQ(Prefs::GetInt("LookInvertY"), 1);
    EXPECT_EQ(Prefs::GetInt("FrameRateCap"), 60);
    // The live mapper settings are read, not the preferences, so the new sensitivity must reach
    // the controls without a restart.
    auto& s = engine->GetService<InputService>()->mapper().settings;
    EXPECT_FLOAT_EQ(s.lookSensitivityX, 2.5f);
    EXPECT_FLOAT_EQ(s.lookSensitivityY, 0.5f);
    EXPECT_TRUE(s.invertY);
    EXPECT_TRUE(GameObject::Find("Canvas/Settings")) << "back on the settings page";
    EXPECT_FALSE(GameObject::Find("Canvas/Controls"));
}

TEST_F(ControlSettingScriptTest, FrameRateChoicesIncludeUncappedAndRefuseOthers) {
    script->FrameRate(-1);
    // The choice for no cap is -1, while the effective rate reports it as 0.
    EXPECT_EQ(Application::EffectiveFrameRate(), 0) << "uncapped";
    EXPECT_TRUE(Lit("FpsMax"));
    LogCapture log;
    // A refused rate logs a message and keeps the previous choice, here still uncapped.
    script->FrameRate(45);
    EXPECT_TRUE(log.Contains("45 is not one of the frame-rate choices"));
    EXPECT_EQ(Application::EffectiveFrameRate(), 0) << "unchanged";
    script->FrameRate(120);
    EXPECT_EQ(Application::EffectiveFrameRate(), 120) << "the player's rate wins over the game's 90";
}

// Stands outside the fixture because the preferences must be in place before the scene loads, and
// the fixture's SetUp loads it straight away.
TEST(ControlSettingsStored, APageOpensOnTheStoredChoices) {
    EngineSettings es;
    es.services = {"prefs", "ui", "input"};
    Engine engine(es);
    Prefs::SetFloat("LookSensitivityX", 1.75f);
    Prefs::SetInt("LookInvertY", 1);
    Prefs::SetInt("FrameRateCap", 30);
    ASSERT_TRUE(engine.LoadSceneNow("ui_gallery"));
    GameObject::Find("Canvas/Settings/ControlsButton")->GetComponent<Button>()->onClick.Invoke();
    for (int i = 0; i < 2; ++i) engine.Step(0.02f);
    EXPECT_FLOAT_EQ(GameObject::Find("Canvas/Controls/LookXSlider")->GetComponent<Slider>()->value, 1.75f);
    // No vertical sensitivity was stored, so this slider shows the default of 1. The other
    // controls show their stored values.
    EXPECT_FLOAT_EQ(GameObject::Find("Canvas/Controls/LookYSlider")->GetComponent<Slider>()->value, 1.0f);
    EXPECT_TRUE(GameObject::Find("Canvas/Controls/InvertY")->GetComponent<Toggle>()->isOn);
    EXPECT_TRUE(GameObject::Find("Canvas/Controls/Fps30/On"));
}

} // namespace
