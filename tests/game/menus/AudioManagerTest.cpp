// The audio manager's rules: one per run, sources made at its first frame, sounds by name with
// the first entry of a name winning and unknown names ignored.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/menus/AudioManager.h"

namespace {
// The two "Reward" entries differ in clip, volume and pitch, so a test can tell which of them was
// played. "Star" leaves out the optional fields.
const char* kManager = R"({ "name": "AudioManager", "components": [ { "type": "AudioManager",
    "BG":  [ { "name": "MainMenu", "clip": "sounds/MainMenu.json", "mixer": "BG", "volume": 0.5, "loop": true },
             { "name": "GameMusic", "clip": "sounds/GameMusic.json", "mixer": "BG", "volume": 0.4, "loop": true } ],
    "Sfx": [ { "name": "Reward", "clip": "sounds/Reward.json", "volume": 0.9, "pitch": 1.0 },
             { "name": "Star", "clip": "sounds/Star.json" },
             { "name": "Reward", "clip": "sounds/Star.json", "volume": 0.2, "pitch": 2.0 } ] } ] })";
} // namespace

// Creates the engine with the audio service and one manager, but takes no step. Tests therefore
// begin before the manager's first frame and choose when its sources come into being.
class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineSettings s;
        // Clip paths in the JSON are relative to the content folder of the source tree.
        s.contentDir = GS_SOURCE_DIR "/content";
        s.services = {"audio"};
        engine = std::make_unique<Engine>(s);
        manager = Make();
    }
    // Can be called again to put a second manager beside the first. It takes no step, so the
    // caller decides when the copy meets its first frame.
    AudioManager* Make() {
        Prefab p{"tests/audio_manager.json", Json::parse(kManager)};
        GameObject* go = Instantiate(p);
        EXPECT_NE(go, nullptr);
        return go ? go->GetComponent<AudioManager>() : nullptr;
    }
    // Finds a source by its child object's name, or returns null. With two children called
    // "Sfx_Reward" it gives the first, so the later one has to be fetched by index.
    AudioSource* Source(const std::string& child) {
        Transform* t = manager->transform().Find(child);
        return t ? t->gameObject().GetComponent<AudioSource>() : nullptr;
    }
    std::unique_ptr<Engine> engine;
    // Not owned here: the object belongs to the engine and goes away with it.
    AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, SourcesAreMadeAtTheFirstFrameAndSoundsBeforeItDoNothing) {
    EXPECT_EQ(AudioManager::instance.Get(), manager);
    manager->PlaySFX("Reward");   // too early: no sources yet
    EXPECT_EQ(manager->transform().childCount(), 0);
    engine->Step(0.02f);
    // Two music entries and three effects give five children. The repeated name still gets a
    // source of its own.
    ASSERT_EQ(manager->transform().childCount(), 5);
    // Music comes first, then effects, each in the order of its list, with a prefix that tells the
    // two kinds apart. Other tests rely on these positions.
    const char* names[] = {"BG_MainMenu", "BG_GameMusic", "Sfx_Reward", "Sfx_Star", "Sfx_Reward"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(manager->transform().GetChild(i)->gameObject().name, names[i]);
    auto* music = Source("BG_MainMenu");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->outputAudioMixerGroup.name, "BG");
    EXPECT_FALSE(Source("Sfx_Reward")->isPlaying());
}

TEST_F(AudioManagerTest, TheFirstEntryOfANameWinsAndUnknownNamesAreIgnored) {
    engine->Step(0.02f);
    // Capture starts after the first frame, so only lines logged by the calls below can fail the
    // check for silence.
    LogCapture log;
    manager->PlaySFX("Reward");
    // Children 2 and 4 are the two "Reward" sources: two music tracks come before the effects, and
    // "Star" sits between them at 3.
    auto* first = manager->transform().GetChild(2)->gameObject().GetComponent<AudioSource>();
    auto* second = manager->transform().GetChild(4)->gameObject().GetComponent<AudioSource>();
    EXPECT_TRUE(first->isPlaying());
    EXPECT_FLOAT_EQ(first->volume, 0.9f);
    EXPECT_FALSE(second->isPlaying()) << "a later entry of the same name is never used";
    manager->PlaySFX("NoSuchSound");
    manager->StopBG("NoSuchSound");
    manager->SetBGVol("NoSuchSound", 0.1f);
    manager->PlayBG("Reward");   // an effect's name is not a music name
    EXPECT_TRUE(log.Lines().empty()) << "silently ignored";
    EXPECT_FALSE(Source("BG_MainMenu")->isPlaying());
}

TEST_F(AudioManagerTest, PlayingTwiceRestartsTheSameSourceAndDifferentEffectsOverlap) {
    engine->Step(0.02f);
    manager->PlaySFX("Reward");
    engine->Run(0.3f, 0.02f);
    auto* reward = Source("Sfx_Reward");
    // After 0.3 s of playback the position is past 0.2. The second play is checked without a step
    // between, so a smaller time can only mean the source was rewound.
    float t = reward->time();
    EXPECT_GT(t, 0.2f);
    manager->PlaySFX("Star");
    manager->PlaySFX("Reward");
    EXPECT_LT(reward->time(), t);
    EXPECT_TRUE(reward->isPlaying());
    // Each effect has its own source, which is why restarting or stopping "Reward" leaves "Star"
    // playing.
    EXPECT_TRUE(Source("Sfx_Star")->isPlaying());
    manager->StopSFX("Reward");
    EXPECT_FALSE(reward->isPlaying());
    EXPECT_TRUE(Source("Sfx_Star")->isPlaying());
}

TEST_F(AudioManagerTest, MusicVolumeByNameUntilTheNextPlay) {
    engine->Step(0.02f);
    manager->PlayBG("MainMenu");
    auto* music = Source("BG_MainMenu");
    EXPECT_FLOAT_EQ(music->volume, 0.5f);
    manager->SetBGVol("MainMenu", 0.1f);
    EXPECT_FLOAT_EQ(music->volume, 0.1f);
    // This track's entry says 0.4, but it has not been played and its source still has the default
    // of 1. An entry's volume is applied at play time.
    EXPECT_FLOAT_EQ(Source("BG_GameMusic")->volume, 1.0f) << "only the named track";
    manager->PlayBG("MainMenu");
    EXPECT_FLOAT_EQ(music->volume, 0.5f) << "a play resets the entry's own volume";
    // Thirty seconds in steps of 0.1 s. The source is expected to keep going because its entry
    // sets loop.
    engine->Run(30, 0.1f);
    EXPECT_TRUE(music->isPlaying()) << "music loops";
}

TEST_F(AudioManagerTest, ASecondManagerDestroysItselfAndTheFirstPlaysOn) {
    engine->Step(0.02f);
    manager->PlayBG("MainMenu");
    // A Ref turns empty when its object is destroyed, which a raw pointer cannot show. After the
    // steps below, second must not be dereferenced.
    Ref<AudioManager> first(manager);
    AudioManager* second = Make();
    Ref<AudioManager> secondRef(second);
    // The first step lets the copy start and find the existing instance; the second leaves time
    // for its removal to finish.
    engine->Step(0.02f);
    engine->Step(0.02f);
    EXPECT_FALSE(secondRef) << "the copy removed itself";
    EXPECT_TRUE(first);
    EXPECT_EQ(AudioManager::instance.Get(), manager);
    // A scene number of -1 marks an object that belongs to no loaded scene, so a scene change does
    // not take it away.
    EXPECT_EQ(manager->gameObject().scene(), -1) << "kept across scene loads";
    EXPECT_TRUE(Source("BG_MainMenu")->isPlaying());
}
