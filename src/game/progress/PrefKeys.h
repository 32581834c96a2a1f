#pragma once
// Every key of the preferences store in one place: its exact text, its type and the default
// every reader assumes when it is absent. Keys built at run time are a prefix followed by the
// decimal digits of one or two integers, with no separator ("Buy" + 2 -> "Buy2",
// "Star" + 3 + 0 -> "Star30").
#include <string>
#include <vector>

enum class PrefType { Int, Float, String };

struct PrefKeyInfo {
    const char* key;
    PrefType type;
    const char* defaultValue;   // as text; "(setting)" when a component setting gives it
    const char* meaning;
};

class PrefKeys {
public:
    // Wallet (the key texts are CurrencyManager's _coinsPref and _gemsPref).
    static constexpr const char* Coins = "Coins";
    static constexpr const char* Crystals = "Crystals";
    static constexpr const char* FirstTimeUpdate = "firstTimeUpdate";
    // Daily reward running totals: not the wallet.
    static constexpr const char* DailyCoins = "coins";
    static constexpr const char* DailyGems = "Gems";
    static constexpr const char* LastReward = "lastReward";
    static constexpr const char* LastRewardTime = "lastRewardTime";
    static constexpr const char* HasFreeSpin = "hasFreeSpin";
    static constexpr const char* LastFreeSpinUsed = "lastFreeSpinUsed";
    static constexpr const char* Weapon = "Weapon";
    static constexpr const char* HealthKit = "HealthKit";
    static constexpr int HealthKitDefault = 3;
    static constexpr const char* Tuortial = "Tuortial";
    static constexpr const char* ChapterAt = "ChapterAt";
    static constexpr const char* FlyLevel = "FlyLevel";
    static constexpr const char* TransportLevel = "TransportLevel";
    static constexpr const char* FreeModeSet = "FreeModeSet";
    static constexpr const char* Territorial = "Territorial";
    static constexpr const char* SelectedAvatar = "SelectedAvatar";
    static constexpr const char* PlayerName = "PlayerName";
    static constexpr const char* FirstTime = "firstTime";
    static constexpr const char* Graphic = "Graphic";
    static constexpr int GraphicDefault = 1;
    static constexpr const char* Sfx = "Sfx";
    static constexpr float SfxDefault = 1.0f;
    static constexpr const char* Bg = "Bg";
    static constexpr float BgDefault = 1.0f;
    static constexpr const char* GameOpenCounter = "gameOpenCounter";
    static constexpr const char* RemindRating = "remindRating";
    static constexpr const char* IsAppRated = "isAppRated";
    // The player's control choices.
    static constexpr const char* AutoReload = "AutoReload";   // 1: fire on an empty gun reloads it
    static constexpr int AutoReloadDefault = 1;

    // Keys built from indexes: w weapon index, c chapter index (0-based), L level number (1-based).
    static std::string Buy(int w);
    static std::string UpgradeWeapon(int w);
    static std::string AdsToWatch(int w);
    static std::string LevelAt(int c);
    static std::string ChapterCompletePer(int c);
    static std::string Star(int L, int c);
    static std::string FlyStar(int L);

    // The tables, for the preferences tool and the tests.
    static const std::vector<PrefKeyInfo>& FixedKeys();
    static const std::vector<PrefKeyInfo>& Patterns();
    static const PrefKeyInfo* Find(const std::string& key);   // fixed keys and pattern keys
    // The default every reader of an integer key assumes (3 for "HealthKit"); 0 for keys whose
    // default is a component's setting and for keys the table does not know.
    static int IntDefault(const std::string& key);
};
