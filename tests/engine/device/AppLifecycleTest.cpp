// The phone's life cycle, headless: SDL's application events pushed into its queue as the system
// would send them. Going away stands the game still, mutes and holds the sound, flushes the store
// and lets go of held fingers; coming back goes on exactly where it stood; a low-memory warning
// drops what can be read again; terminating makes progress durable and ends the run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "../../support/EngineFixture.h"
#include "engine/audio/AudioService.h"
#include "engine/device/AppLifecycle.h"
#include "engine/input/InputService.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/prefs/PrefsService.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/PrefsStore.h"
#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/Routine.h"
#include "platform/Time.h"

namespace {

class LifeTicker : public Behaviour {
public:
    int updates = 0, fixedSteps = 0;
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedSteps; }
};

void Push(uint32_t type) {
    SDL_Event e{};
    e.type = type;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

class AppLifecycleTest : public EngineFixture {
protected:
    void SetUp() override {
        dataDir = TempDir() + "/save";
        StartEngine({"lifecycle", "prefs", "audio", "input", "nav"});
        lifecycle = engine->GetService<AppLifecycle>();
        ASSERT_NE(lifecycle, nullptr) << "no lifecycle service";
        ticker = GameObject::Create("Ticker")->AddComponent<LifeTicker>();
        Steps(3, 1.0f / 60.0f);
    }
    AppLifecycle* lifecycle = nullptr;
    LifeTicker* ticker = nullptr;
};

TEST_F(AppLifecycleTest, AwayTheGameStandsStillAndComesBackWhereItWas) {
    const float frame = 1.0f / 60.0f;
    Push(SDL_APP_WILLENTERBACKGROUND);
    Push(SDL_APP_DIDENTERBACKGROUND);
    Steps(1, frame);   // the frame that hears it still runs (it began in the foreground)
    ASSERT_TRUE(engine->inBackground());
    EXPECT_FALSE(Application::isFocused);
    const float time = Time::time, unscaled = Time::unscaledTime;
    const int64_t frames = Time::frameCount;
    const int updates = ticker->updates, fixed = ticker->fixedSteps;
    // A long while away: many frames of the loop, each as long as a frame may be.
    Steps(200, 1.0f / 3.0f);
    EXPECT_EQ(Time::time, time) << "game time moved in the background";
    EXPECT_EQ(Time::unscaledTime, unscaled) << "real-time waits would have run out in the background";
    EXPECT_EQ(Time::frameCount, frames);
    EXPECT_EQ(ticker->updates, updates);
    EXPECT_EQ(ticker->fixedSteps, fixed);

    Push(SDL_APP_WILLENTERFOREGROUND);
    Steps(1, 1.0f / 3.0f);
    EXPECT_TRUE(engine->inBackground()) << "not on screen before \"did enter foreground\"";
    Push(SDL_APP_DIDENTERFOREGROUND);
    Steps(1, 1.0f / 3.0f);   // the frame that hears the return still stands: its length was spent away
    EXPECT_FALSE(engine->inBackground());
    EXPECT_TRUE(Application::isFocused);
    EXPECT_EQ(Time::time, time);
    Steps(1, frame);
    EXPECT_NEAR(Time::time, time + frame, 1e-5) << "the first frame back goes on by one frame, no jump";
    EXPECT_EQ(ticker->updates, updates + 1);
}

TEST_F(AppLifecycleTest, AwaySoundIsMutedAndHeldAndGoesOnFromThereAtTheReturn) {
    auto* audio = engine->GetService<AudioService>();
    ASSERT_NE(audio, nullptr);
    auto* music = GameObject::Create("Music")->AddComponent<AudioSource>();
    std::string error;
    music->clip = AudioClip::LoadAsset("sounds/Reward.json", error);
    ASSERT_TRUE(music->clip) << error;
    music->loop = true;
    music->Play();
    Steps(6, 0.02f);
    const float at = music->time();
    ASSERT_GT(at, 0.0f);
    Push(SDL_APP_WILLENTERBACKGROUND);
    Steps(1, 0.02f);
    EXPECT_EQ(audio->backend().MasterGain(), 0.0f) << "not muted";
    const float held = music->time();
    // The silent backend keeps the sound's time; a held voice does not move however long away.
    audio->backend().Advance(5.0f);
    EXPECT_EQ(music->time(), held) << "the music went on playing in the background";
    EXPECT_TRUE(music->isPlaying());
    Push(SDL_APP_DIDENTERFOREGROUND);
    Steps(2, 0.02f);
    EXPECT_EQ(audio->backend().MasterGain(), 1.0f);
    EXPECT_GT(music->time(), held) << "the music did not go on";
    EXPECT_LT(music->time(), held + 0.1f) << "the music jumped";
}

TEST_F(AppLifecycleTest, GoingAwayOrTerminatingFlushesTheStoreAndFingersLetGo) {
    struct Case {
        const char* what;
        uint32_t event;
        bool quits;
        int value;   // a new value each time, so there is something to flush
    };
    const Case cases[] = {
        {"will enter background", SDL_APP_WILLENTERBACKGROUND, false, 41},
        {"terminating", SDL_APP_TERMINATING, true, 42},
    };
    auto& store = engine->GetService<PrefsService>()->store();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Application::quitRequested = false;
        Prefs::SetInt("LifeCycleProbe", c.value);
        ASSERT_TRUE(store.HasUnsaved()) << "the write should wait for the next flush";
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_SPACE;
        engine->GetService<InputService>()->HandleEvent(key);   // as the window hands it over
        const std::string held = "space";
        ASSERT_TRUE(InputState::Held(InputState::Source::Key, held)) << "the key did not go down";
        Push(c.event);
        Steps(1, 1.0f / 60.0f);
        EXPECT_FALSE(store.HasUnsaved()) << "the store was not flushed";
        EXPECT_EQ(Application::quitRequested, c.quits);
        // What is on disk is what a killed process leaves behind.
        auto reopened = PrefsStore::Open(PrefsFilePath(dataDir));
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->GetInt("LifeCycleProbe", 0), c.value);
        Push(SDL_APP_DIDENTERFOREGROUND);
        Steps(2, 1.0f / 60.0f);
        EXPECT_FALSE(InputState::Held(InputState::Source::Key, held)) << "a key held when the app went away is still down";
    }
    Application::quitRequested = false;
}

TEST_F(AppLifecycleTest, LowMemoryDropsCachesThatNothingUsesAndKeepsWhatIsInUse) {
    std::string error;
    auto used = AudioClip::LoadAsset("sounds/Reward.json", error);
    ASSERT_TRUE(used) << error;
    std::weak_ptr<const AudioClip> unused = AudioClip::LoadAsset("sounds/Star.json", error);
    ASSERT_FALSE(unused.expired()) << error << " (the cache keeps what it read)";
    NavMeshCache::Store(0x5eed, std::make_shared<const std::vector<unsigned char>>(16, 1), "");
    NavMeshCache::Source from = NavMeshCache::Source::None;
    ASSERT_TRUE(NavMeshCache::Find(0x5eed, "", from));

    Push(SDL_APP_LOWMEMORY);
    Steps(1, 1.0f / 60.0f);
    EXPECT_EQ(lifecycle->lowMemoryWarnings(), 1);
    EXPECT_FALSE(engine->inBackground()) << "a warning alone does not stop the game";
    EXPECT_EQ(AudioClip::LoadAsset("sounds/Reward.json", error), used) << "an asset in use was dropped";
    EXPECT_TRUE(unused.expired()) << "nothing held the other clip, yet the cache kept it";
    EXPECT_TRUE(AudioClip::LoadAsset("sounds/Star.json", error)) << "a dropped asset is read again: " << error;
    EXPECT_FALSE(NavMeshCache::Find(0x5eed, "", from)) << "the navigation meshes of other levels are kept";
}

} // namespace
