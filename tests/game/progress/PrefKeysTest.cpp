/*
 * Pins down the text and type of the preference keys, first as plain strings and then against a
 * running store. Keys with an index are built by functions, Find maps a key text back to its type,
 * and the store tests show that keys which look alike hold separate values. Saved games depend on
 * these exact texts, so a changed key would leave the old value unread.
 */
#include "game/progress/PrefKeys.h"

#include "platform/Prefs.h"
#include "support/EngineFixture.h"

namespace {

// Indexes follow the prefix with no separator or padding: Star(10, 1) is "Star", "10" and "1",
// giving "Star101".
TEST(PrefKeys, KeysBuiltFromIndexesAreAPrefixAndPlainDigits) {
    struct Case {
        std::string got, want;
    };
    for (auto& c : {Case{PrefKeys::Buy(2), "Buy2"}, Case{PrefKeys::UpgradeWeapon(7), "UpgradeWeapon7"},
                    Case{PrefKeys::AdsToWatch(0), "AdsToWatch0"}, Case{PrefKeys::LevelAt(3), "LevelAt3"},
                    Case{PrefKeys::ChapterCompletePer(1), "ChapterCompletePer1"}, Case{PrefKeys::Star(3, 0), "Star30"},
                    Case{PrefKeys::Star(10, 1), "Star101"}, Case{PrefKeys::FlyStar(3), "FlyStar3"},
                    Case{PrefKeys::FlyStar(12), "FlyStar12"}})
        EXPECT_EQ(c.got, c.want);
}

// Matching respects case, so "Coins" and "coins" are both known but "COINS" is not. An indexed key
// needs digits right up to its end: "Buy" has none and "Buy2x" has a letter after them. The type
// given for an unknown key is a filler and is not compared.
TEST(PrefKeys, EveryKeyIsFoundWithItsType) {
    struct Case {
        const char* key;
        bool known;
        PrefType type;
    };
    for (auto c : {Case{"Coins", true, PrefType::Int}, Case{"coins", true, PrefType::Int},
                   Case{"lastRewardTime", true, PrefType::String}, Case{"Sfx", true, PrefType::Float},
                   Case{"Star101", true, PrefType::Int}, Case{"FlyStar3", true, PrefType::Int},
                   Case{"Buy", false, PrefType::Int}, Case{"Buy2x", false, PrefType::Int}, Case{"COINS", false, PrefType::Int}}) {
        auto* info = PrefKeys::Find(c.key);
        EXPECT_EQ(info != nullptr, c.known) << c.key;
        if (info && c.known) {
            EXPECT_EQ(info->type, c.type) << c.key;
        }
    }
}

class PrefKeysStoreTest : public EngineFixture {};

// A default passed to GetInt is returned without being written, so HasKey still tells an untouched
// key from a stored one.
TEST_F(PrefKeysStoreTest, AFreshInstallReadsTheDefaultsAndSimilarKeysStayApart) {
    StartEngine();
    EXPECT_EQ(Prefs::GetInt(PrefKeys::HealthKit, PrefKeys::HealthKitDefault), 3);
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::HealthKit)) << "read without being stored";
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::Buy(0))) << "no weapon is owned on a fresh install";
    EXPECT_EQ(Prefs::GetInt(PrefKeys::ChapterAt), 0);

    Prefs::SetInt("coins", 40);
    Prefs::SetInt("Coins", 900);
    EXPECT_EQ(Prefs::GetInt("coins"), 40);
    EXPECT_EQ(Prefs::GetInt("Coins"), 900);

    // The texts are "Star30" and "FlyStar3". Each is written while the other is read, so a mix-up
    // in either direction would show.
    Prefs::SetInt(PrefKeys::Star(3, 0), 2);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::FlyStar(3)), 0);
    Prefs::SetInt(PrefKeys::FlyStar(3), 3);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Star(3, 0)), 2);
}

} // namespace
