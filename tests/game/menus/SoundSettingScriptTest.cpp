// The settings screen: stored volumes and quality applied at its first frame, the sliders
// heard live as decibels, quality buttons, and OK storing all three.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/core/Engine.h"
#include "game/menus/SoundSettingScript.h"
#include "platform/Prefs.h"
#include "platform/Render.h"

namespace {
// The FalseImag and TrueImag entries are child paths whose place in the list is the quality level:
// 0 is Low, 1 Medium, 2 High. Reordering one list without the other, or renaming a child, breaks
// the paths the tests look up.
const char* kScreen = R"({ "name": "Settings", "components": [ { "type": "Canvas" },
    { "type": "SoundSettingScript", "SfxSlider": "Sfx", "MusicSlider": "Music", "audioMixer": "sounds/mixer.json",
      "FalseImag": ["Low/Off", "Medium/Off", "High/Off"], "TrueImag": ["Low/On", "Medium/On", "High/On"] } ],
  "children": [
    { "name": "Sfx", "components": [ { "type": "Image" }, { "type": "Slider" } ] },
    { "name": "Music", "components": [ { "type": "Image" }, { "type": "Slider" } ] },
    { "name": "Low", "children": [ { "name": "Off" }, { "name": "On" } ] },
    { "name": "Medium", "children": [ { "name": "Off" }, { "name": "On" } ] },
    { "name": "High", "children": [ { "name": "Off" }, { "name": "On" } ] } ] })";
} // namespace

class SoundSettingScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's save folder.
        dataDir = (std::filesystem::temp_directory_path() /
                   ("gs-settings-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string();
        // A folder left by an aborted run with the same id would otherwise supply stored settings
        // to a test that expects none.
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        Open();
    }
    void TearDown() override {
        // The engine goes before its folder, so it never runs on a deleted save folder.
        engine.reset();
        std::filesystem::remove_all(dataDir);
    }
    // A run of the game with the settings screen, on the same save folder each time.
    void Open(const std::function<void()>& beforeScreen = {}) {
        // The old script belongs to the scene of the engine about to go. Cleared first, it is null
        // rather than dangling if the ASSERT below leaves this function early.
        script = nullptr;
        // Assigning the new engine alone would construct it while the old one is still alive; the
        // reset makes the runs follow one another.
        engine.reset();
        EngineSettings s;
        s.contentDir = GS_SOURCE_DIR "/content";
        s.dataDir = dataDir;
        s.services = {"ui", "audio", "prefs"};
        engine = std::make_unique<Engine>(s);
        // The hook runs when the engine is up but the screen does not exist yet, so a test can set
        // prefs and mixer values that the first frame then meets.
        if (beforeScreen) beforeScreen();
        Prefab p{"tests/settings.json", Json::parse(kScreen)};
        GameObject* go = Instantiate(p);
        ASSERT_NE(go, nullptr);
        script = go->GetComponent<SoundSettingScript>();
        engine->Step(0.02f);
    }
    float Db(const char* parameter) {
        // No test expects 99 dB, so a parameter that is not found also fails the caller's
        // comparison.
        float db = 99;
        EXPECT_TRUE(AudioMixer::Main()->GetFloat(parameter, db));
        return db;
    }
    // The path must exist, since the result of Find is dereferenced unchecked. activeSelf reads
    // the object's own switch, whatever its parents' state.
    bool Shown(const std::string& path) { return script->transform().Find(path)->gameObject().activeSelf(); }

    std::string dataDir;
    std::unique_ptr<Engine> engine;
    SoundSettingScript* script = nullptr;
};

TEST_F(SoundSettingScriptTest, AFreshInstallStartsAtFullVolumeAndTheMiddleQuality) {
    EXPECT_FLOAT_EQ(script->SfxSlider->value, 1.0f);
    EXPECT_FLOAT_EQ(script->MusicSlider->value, 1.0f);
    EXPECT_FLOAT_EQ(Db("SFX"), 0);
    EXPECT_FLOAT_EQ(Db("BG"), 0);
    EXPECT_EQ(script->levelGraphic, 1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_TRUE(Shown("Medium/On"));
    EXPECT_FALSE(Shown("Medium/Off"));
    EXPECT_FALSE(Shown("Low/On"));
    EXPECT_TRUE(Shown("High/Off"));
}

TEST_F(SoundSettingScriptTest, SlidersAreHeardAsDecibelsWhileDragged) {
    // The expected level is 20 * log10(value): 0.5 gives -6.0206 dB and 0.1 gives -20 dB. At 0 the
    // logarithm has no finite value, so the mixer's silence level is expected instead.
    struct Case {
        float value;
        float db;
    } cases[] = {{0.5f, -6.0206f}, {0.1f, -20}, {1, 0}, {0, AudioMixer::kSilenceDb}};
    for (auto& k : cases) {
        LogCapture log;
        script->SfxSlider->value = k.value;
        script->MusicSlider->value = k.value;
        // The test writes the slider values directly, and a frame has to pass before the mixer is
        // read.
        engine->Step(0.02f);
        EXPECT_NEAR(Db("SFX"), k.db, 1e-3f) << k.value;
        EXPECT_NEAR(Db("BG"), k.db, 1e-3f) << k.value;
        EXPECT_EQ(log.Count("error"), 0) << "a slider at 0 is silence, not an error";
    }
    // The last case left the slider at 0, so the gain must be exactly zero and not merely very
    // small.
    EXPECT_FLOAT_EQ(AudioMixer::Main()->GroupGain("SFX"), 0);
}

TEST_F(SoundSettingScriptTest, QualityButtonsShowTheChoiceAndAnUnknownLevelChangesNoQuality) {
    script->Qualitysetting(2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_TRUE(Shown("High/On"));
    EXPECT_FALSE(Shown("Medium/On"));
    EXPECT_TRUE(Shown("Medium/Off"));
    // The choice is remembered as 7 and every "On" image goes dark, yet the quality stays at the 2
    // set above.
    script->Qualitysetting(7);
    EXPECT_EQ(script->levelGraphic, 7);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2) << "no button for 7: the level stays";
    for (const char* b : {"Low", "Medium", "High"}) {
        EXPECT_FALSE(Shown(std::string(b) + "/On")) << b;
        EXPECT_TRUE(Shown(std::string(b) + "/Off")) << b;
    }
}

TEST_F(SoundSettingScriptTest, OkStoresTheChoicesAndTheNextRunAppliesThem) {
    script->SfxSlider->value = 0.5f;
    script->MusicSlider->value = 0.25f;
    script->Qualitysetting(0);
    engine->Step(0.02f);
    // Nothing is stored until OK.
    EXPECT_FALSE(Prefs::HasKey("Sfx"));
    script->ClickOk();
    // The fallback of 9 is none of the values set above, so a key that was not stored cannot pass.
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Sfx", 9), 0.5f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Bg", 9), 0.25f);
    EXPECT_EQ(Prefs::GetInt("Graphic", 9), 0);
    Prefs::Save();

    // Moves the level away from the stored 0, so the 0 expected after reopening has to come from
    // the save.
    QualitySettings::SetQualityLevel(1);
    Open();   // a new run on the same save folder
    EXPECT_FLOAT_EQ(script->SfxSlider->value, 0.5f);
    EXPECT_FLOAT_EQ(script->MusicSlider->value, 0.25f);
    EXPECT_NEAR(Db("BG"), -12.041f, 1e-3f);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_TRUE(Shown("Low/On"));
}

TEST_F(SoundSettingScriptTest, StoredVolumesApplyOnlyAtTheScreensFirstFrame) {
    Open([] {
        Prefs::SetFloat("Sfx", 0.5f);
        // -30 dB matches neither full volume (0) nor the stored half (-6.0206), so the result
        // shows that the first frame overwrote it.
        AudioMixer::Main()->SetFloat("SFX", -30);
    });
    EXPECT_NEAR(Db("SFX"), -6.0206f, 1e-3f);
    Prefs::SetFloat("Sfx", 0.1f);   // written elsewhere later: the screen keeps its slider
    // Reading the pref again would give -20 dB here.
    engine->Step(0.02f);
    EXPECT_NEAR(Db("SFX"), -6.0206f, 1e-3f);
}

// The game applies the stored choices when it starts, before the settings screen was ever
// opened: a muted music stays muted from the first frame.
TEST_F(SoundSettingScriptTest, TheStoredChoicesApplyAtStartUpWithoutTheScreen) {
    struct Case {
        const char* name;
        // 0 is a real stored value, both for a muted volume and for the lowest quality, so only a
        // negative number can mean absent.
        float sfx, bg;           // stored; negative: absent
        int graphic;             // stored; negative: absent
        float sfxDb, bgDb;
        int quality;
    } cases[] = {
        {"absent: full volume, the middle quality", -1, -1, -1, 0, 0, 1},
        {"muted music, half effects, high", 0.5f, 0, 2, -6.0206f, AudioMixer::kSilenceDb, 2},
        {"quiet music, low", 1, 0.25f, 0, 0, -12.0412f, 0},
        {"a quality that is no level stays as it was", 1, 1, 7, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.reset();
        // Unlike Open, which keeps the folder between runs, each case wipes it so that no key from
        // the previous row remains.
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        EngineSettings s;
        s.contentDir = GS_SOURCE_DIR "/content";
        s.dataDir = dataDir;
        s.services = {"audio", "prefs"};
        engine = std::make_unique<Engine>(s);
        if (c.sfx >= 0) Prefs::SetFloat("Sfx", c.sfx);
        if (c.bg >= 0) Prefs::SetFloat("Bg", c.bg);
        if (c.graphic >= 0) Prefs::SetInt("Graphic", c.graphic);
        // The baseline for the last row: a stored 7 must leave this 1 untouched.
        QualitySettings::SetQualityLevel(1);
        // Called with no screen and no frame stepped; the mixer and the quality are read straight
        // afterwards.
        SoundSettingScript::ApplySaved(*AudioMixer::Main());
        EXPECT_NEAR(Db("SFX"), c.sfxDb, 1e-3f);
        EXPECT_NEAR(Db("BG"), c.bgDb, 1e-3f);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.quality);
    }
}
