/*
 * Checks when PrefsService writes preferences to disk and what the player is told when it cannot.
 * Game code changes values through the static Prefs calls, which reach the service's store while
 * the service lives; the test then reads the file with separate SQL to see whether they were
 * flushed. Flushes come from EndFrame after two seconds, from going to the background, from
 * Shutdown and from destruction. The first tests set Time::unscaledTime by hand and call the
 * service directly, while later ones let an Engine create and drive it.
 */
#include "engine/prefs/PrefsService.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/PrefsTestSql.h"
#include "support/TempFolder.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "platform/UI.h"

using prefstest::QuerySql;

namespace {

class PrefsServiceTest : public ::testing::Test {
protected:
    // The clock is global, so it is set before a test creates its service and reset afterwards to
    // keep the value from leaking into other tests.
    void SetUp() override { Time::unscaledTime = 100.0f; }
    void TearDown() override { Time::unscaledTime = 0.0f; }

    // What another process would find in the file right now.
    std::optional<std::string> OnDisk(const std::string& key) {
        // The key is pasted into the SQL text, so it must not contain a single quote. nullopt
        // means that no row has been written for it.
        return QuerySql(file, "SELECT value FROM prefs WHERE key = '" + key + "'");
    }

    TempFolder dir;
    // Has to be declared after dir: members are initialised in order, and this one uses the
    // folder's path.
    std::string file = PrefsFilePath(dir.path());
};

TEST_F(PrefsServiceTest, EndFrameFlushesOnceTwoSecondsOfUnscaledTimePassed) {
    PrefsService service(dir.path());
    Prefs::SetInt("Wave", 3);
    // The service was created at 100, so this is 1.99 s in and still too early. At 102.0 exactly
    // two seconds have passed, which is enough.
    Time::unscaledTime = 101.99f;
    service.EndFrame();
    EXPECT_EQ(OnDisk("Wave"), std::nullopt);
    EXPECT_TRUE(service.store().HasUnsaved());

    Time::unscaledTime = 102.0f;
    service.EndFrame();
    EXPECT_EQ(OnDisk("Wave"), "3");

    // The interval restarts at each flush.
    Prefs::SetInt("Wave", 4);
    // 1.5 s after the flush at 102.0, though 3.5 s after the start; the next flush is due at
    // 104.0.
    Time::unscaledTime = 103.5f;
    service.EndFrame();
    EXPECT_EQ(OnDisk("Wave"), "3");
    Time::unscaledTime = 104.0f;
    service.EndFrame();
    EXPECT_EQ(OnDisk("Wave"), "4");

    // After a quiet spell a new write goes out at the next frame end.
    Time::unscaledTime = 110.0f;
    // Nothing is unsaved here, so this frame end must not restart the interval. If it did, the
    // write below would be only 0.01 s into a new one and would have to wait.
    service.EndFrame();
    Prefs::SetInt("Wave", 5);
    Time::unscaledTime = 110.01f;
    service.EndFrame();
    EXPECT_EQ(OnDisk("Wave"), "5");
}

TEST_F(PrefsServiceTest, GoingToTheBackgroundAndQuittingFlushAtOnce) {
    PrefsService service(dir.path());
    Prefs::SetString("Weapon", "axe");
    // The clock stands still in this test, so no flush here can come from the interval. Returning
    // to the foreground writes nothing; entering the background does.
    service.Background(false);
    EXPECT_EQ(OnDisk("Weapon"), std::nullopt);
    service.Background(true);
    EXPECT_EQ(OnDisk("Weapon"), "axe");

    Prefs::SetString("Weapon", "bat");
    service.Shutdown();
    EXPECT_EQ(OnDisk("Weapon"), "bat");
}

TEST_F(PrefsServiceTest, DestructionSavesAndStopsServingTheStaticApi) {
    {
        PrefsService service(dir.path());
        // The service's store is the current one just as long as the service exists, which is why
        // HasKey finds nothing after the block.
        EXPECT_EQ(&PrefsStore::Current(), &service.store());
        Prefs::SetInt("Kills", 250);
    }
    EXPECT_EQ(OnDisk("Kills"), "250");
    EXPECT_FALSE(Prefs::HasKey("Kills"));
}

TEST_F(PrefsServiceTest, AnEmptyDataDirKeepsPreferencesInMemory) {
    PrefsService service("");
    EXPECT_FALSE(service.store().IsOnDisk());
    Prefs::SetInt("Kills", 1);
    EXPECT_EQ(Prefs::GetInt("Kills"), 1);
    service.Shutdown();
    // Shutdown flushes but leaves the store usable, so late reads still get their values.
    EXPECT_EQ(Prefs::GetInt("Kills"), 1);
}

TEST_F(PrefsServiceTest, TheEngineCreatesItAndDrivesItsFlushes) {
    EngineSettings settings;
    settings.services = {"prefs"};
    settings.dataDir = dir.path();
    Engine engine(settings);
    ASSERT_NE(engine.GetService<PrefsService>(), nullptr);

    Prefs::SetInt("Wave", 8);
    // Seven steps make 1.75 s and the eighth reaches 2 s. 0.25 is exact in binary, so no rounding
    // can shift the sum across the limit.
    for (int i = 0; i < 7; ++i) engine.Step(0.25f);
    EXPECT_EQ(OnDisk("Wave"), std::nullopt) << "flushed before 2 s of play";
    engine.Step(0.25f);
    EXPECT_EQ(OnDisk("Wave"), "8");

    Prefs::SetInt("Wave", 9);
    engine.SetBackground(true);
    EXPECT_EQ(OnDisk("Wave"), "9");
    Prefs::SetInt("Wave", 10);
    engine.Shutdown();
    EXPECT_EQ(OnDisk("Wave"), "10");
}

// Progress that cannot reach the disk is the player's to know, on screen, from the first frame;
// a store that saves shows nothing.
TEST_F(PrefsServiceTest, AStoreThatCannotSaveTellsThePlayerOnScreen) {
    TempFolder::WriteFile(dir / "blocker", "a file where the save folder should be");
    struct Case {
        const char* name;
        std::string dataDir;
        bool notice;
    } cases[] = {
        {"folder that cannot be made", dir / "blocker/saves", true},
        {"writable folder", dir / "saves", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineSettings settings;
        settings.services = {"prefs"};
        settings.dataDir = c.dataDir;
        Engine engine(settings);
        engine.Step(0.02f);
        auto* service = engine.GetService<PrefsService>();
        ASSERT_NE(service, nullptr);
        // A store kept in memory does not count as losing anything until a value is changed.
        EXPECT_FALSE(service->store().LosesChanges()) << "nothing was changed yet";
        Prefs::SetInt("Coins", 500);
        Prefs::Save();
        EXPECT_EQ(service->store().LosesChanges(), c.notice) << "saved, or kept in memory only";
        // Fatal on a mismatch, because the lines below dereference the notice.
        ASSERT_EQ(service->notice() != nullptr, c.notice);
        if (!c.notice) continue;
        EXPECT_TRUE(service->notice()->activeInHierarchy());
        Transform* text = service->notice()->transform().Find("Strip/Text");
        ASSERT_NE(text, nullptr);
        const std::string shown = text->gameObject().GetComponent<Text>()->text;
        EXPECT_NE(shown.find("Your progress cannot be saved on this device"), std::string::npos) << shown;
        EXPECT_NE(shown.find("blocker/saves"), std::string::npos) << shown;
    }
}

TEST_F(PrefsServiceTest, IsRegisteredUnderItsNameAtOrderZero) {
    const auto& entries = ServiceRegistry::Entries();
    auto it = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.name == "prefs"; });
    // Stops the test before the end iterator could be dereferenced.
    ASSERT_NE(it, entries.end());
    EXPECT_EQ(it->order, 0);
}

} // namespace
