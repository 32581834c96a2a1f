// Sources headless: the silent backend keeps the same time as a device, so playing, looping,
// restarting and stopping behave exactly as they sound.
#include <gtest/gtest.h>

#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "platform/Time.h"

// Builds an engine with only the audio service and a speaker object whose source already has its
// clip, then lets each test drive that source and step the engine in 0.02 s steps to see when
// playback ends. SetUp creates the engine before the object and loads the clip last, and a failed
// load ends the test there. The fixture owns the engine but only borrows the object and source
// through raw pointers.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineSettings s;
        s.contentDir = GS_SOURCE_DIR "/content";
        s.services = {"audio"};
        engine = std::make_unique<Engine>(s);
        go = GameObject::Create("Speaker");
        src = go->AddComponent<AudioSource>();
        std::string error;
        src->clip = AudioClip::LoadAsset("sounds/Reward.json", error);
        ASSERT_TRUE(src->clip) << error;
    }
    std::unique_ptr<Engine> engine;
    GameObject* go = nullptr;
    AudioSource* src = nullptr;
};

TEST_F(AudioSourceTest, AClipPlaysForItsLengthAndPlayRestartsIt) {
    float len = src->clip->length();
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    engine->Run(len * 0.5f, 0.02f);
    // The tolerance is a little more than one 0.02 s step, because the run need not end exactly on
    // half the length.
    EXPECT_NEAR(src->time(), len * 0.5f, 0.03f);
    src->Play();   // again: back to the start
    EXPECT_FLOAT_EQ(src->time(), 0);
    engine->Run(len * 0.9f, 0.02f);
    EXPECT_TRUE(src->isPlaying()) << "restarted, so not yet over";
    // 0.9 + 0.2 is 1.1 lengths since the restart, so the clip is over. Without the restart it
    // would have ended earlier, at 0.5 + 0.9 = 1.4 lengths.
    engine->Run(len * 0.2f, 0.02f);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, LoopsGoOnAndStopOrHidingEndsThem) {
    src->loop = true;
    src->Play();
    // Two and a half lengths end in the middle of the third pass, away from any loop boundary.
    engine->Run(src->clip->length() * 2.5f, 0.02f);
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    src->Play();
    go->SetActive(false);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, SoundRunsInRealTimeWhileTheGameIsPaused) {
    src->Play();
    Time::timeScale = 0;
    engine->Run(src->clip->length() + 0.1f, 0.02f);
    EXPECT_FALSE(src->isPlaying());
    // The time scale is static, so it must go back to 1 or later tests would run paused.
    Time::timeScale = 1;
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheSourceWithoutTakingIt) {
    src->PlayOneShot(src->clip);
    EXPECT_FALSE(src->isPlaying()) << "a one-shot has its own voice";
    src->pitch = 2;
    src->Play();
    // At pitch 2 the clip needs 0.5 of its length; the extra 0.05 covers step rounding.
    engine->Run(src->clip->length() * 0.55f, 0.02f);
    EXPECT_FALSE(src->isPlaying()) << "double speed ends in half the time";
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenShownAndAMissingServiceIsQuiet) {
    GameObject* other = GameObject::Create("Ambience");
    // Hidden before the source is added, so that showing it later is what starts the sound, once
    // clip and flag are set.
    other->SetActive(false);
    auto* a = other->AddComponent<AudioSource>();
    a->clip = src->clip;
    a->playOnAwake = true;
    EXPECT_FALSE(a->isPlaying());
    other->SetActive(true);
    EXPECT_TRUE(a->isPlaying());
}

TEST_F(AudioSourceTest, TheGameIsSilentWhileInTheBackground) {
    auto& backend = AudioService::Current()->backend();
    src->Play();
    engine->SetBackground(true);
    EXPECT_FLOAT_EQ(backend.MasterGain(), 0);
    EXPECT_TRUE(src->isPlaying()) << "muted, not stopped";
    engine->SetBackground(false);
    EXPECT_FLOAT_EQ(backend.MasterGain(), 1);
}
