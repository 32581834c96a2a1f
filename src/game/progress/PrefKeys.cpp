/*
 * Builds the names of numbered preference keys and describes the stored keys in two tables, one of
 * exact names and one of prefixes that a number follows. Find searches both tables, and IntDefault
 * relies on it to turn a key's default text into a number. Each prefix is written in its builder
 * and again in Patterns, so the two must change together, or Find no longer recognises the built
 * key.
 */
#include "game/progress/PrefKeys.h"

#include <cctype>

namespace {
// Indexes are never negative; a negative one is a caller's fault, so it is clamped rather than
// written as "-1" into a key no reader would ever look for.
std::string Digits(int v) { return std::to_string(v < 0 ? 0 : v); }
} // namespace

// Through the clamp in Digits, Buy(-1) names the same key as Buy(0), "Buy0".
std::string PrefKeys::Buy(int w) { return "Buy" + Digits(w); }
std::string PrefKeys::UpgradeWeapon(int w) { return "UpgradeWeapon" + Digits(w); }
std::string PrefKeys::AdsToWatch(int w) { return "AdsToWatch" + Digits(w); }
std::string PrefKeys::LevelAt(int c) { return "LevelAt" + Digits(c); }
std::string PrefKeys::ChapterCompletePer(int c) { return "ChapterCompletePer" + Digits(c); }
// The level comes before the chapter: Star(3, 1) gives "Star31". Swapping them would make stars
// already stored unreachable under their old names.
std::string PrefKeys::Star(int L, int c) { return "Star" + Digits(L) + Digits(c); }
std::string PrefKeys::FlyStar(int L) { return "FlyStar" + Digits(L); }

// The table is built on the first call and lives until the program ends, so the pointers Find
// returns into it stay valid.
const std::vector<PrefKeyInfo>& PrefKeys::FixedKeys() {
    static const std::vector<PrefKeyInfo> keys = {
        {Coins, PrefType::Int, "(setting)", "coin wallet"},
        {Crystals, PrefType::Int, "(setting)", "gem wallet"},
        {FirstTimeUpdate, PrefType::Int, "0", "first-run wallet grant done"},
        {DailyCoins, PrefType::Int, "0", "coins won from daily rewards"},
        {DailyGems, PrefType::Int, "0", "gems won from daily rewards"},
        {LastReward, PrefType::Int, "0", "last claimed day of the daily reward, -1 none"},
        {LastRewardTime, PrefType::String, "", "time of the last daily claim, yyyy/MM/dd HH:mm:ss"},
        {HasFreeSpin, PrefType::Int, "0", "a free spin is waiting"},
        {LastFreeSpinUsed, PrefType::String, "", "ticks of the last free spin"},
        {Weapon, PrefType::Int, "0", "most recently unlocked weapon, the starting weapon"},
        {HealthKit, PrefType::Int, "3", "first-aid kits held"},
        {Tuortial, PrefType::Int, "0", "1 once the tutorial is done or skipped"},
        {AutoReload, PrefType::Int, "1", "1: a fire press on an empty magazine reloads it; 0: only the reload button does"},
        {ChapterAt, PrefType::Int, "0", "career chapters completed"},
        {FlyLevel, PrefType::Int, "0", "flying levels completed"},
        {TransportLevel, PrefType::Int, "0", "transport levels completed"},
        {FreeModeSet, PrefType::Int, "0", "free-mode map chosen, 1-based"},
        {Territorial, PrefType::Int, "0", "a first victory has happened"},
        {SelectedAvatar, PrefType::Int, "0", "chosen profile picture"},
        {PlayerName, PrefType::String, "", "player's display name"},
        {FirstTime, PrefType::Int, "0", "above 0 once the name prompt was shown"},
        {Graphic, PrefType::Int, "1", "graphics quality level"},
        {Sfx, PrefType::Float, "1", "sound-effects volume"},
        {Bg, PrefType::Float, "1", "music volume"},
        {GameOpenCounter, PrefType::Int, "0", "menu starts"},
        {RemindRating, PrefType::Int, "(setting)", "menu start from which the rate prompt shows again"},
        {IsAppRated, PrefType::Int, "0", "rate prompt rated or dismissed"},
    };
    return keys;
}

const std::vector<PrefKeyInfo>& PrefKeys::Patterns() {
    static const std::vector<PrefKeyInfo> patterns = {
        {"Buy", PrefType::Int, "0", "weapon w is owned"},
        {"UpgradeWeapon", PrefType::Int, "0", "upgrade level 0..3 of weapon w"},
        {"AdsToWatch", PrefType::Int, "0", "rewarded ads watched toward unlocking weapon w"},
        {"LevelAt", PrefType::Int, "0", "career levels completed in chapter c"},
        {"ChapterCompletePer", PrefType::Int, "0", "completion percentage of chapter c"},
        {"FlyStar", PrefType::Int, "0", "stars of flying level L"},
        {"Star", PrefType::Int, "0", "stars of career level L of chapter c"},
    };
    return patterns;
}

// Exact names are tried first, then prefixes, and an unknown key gives null. For a pattern the
// result describes the whole family: "UpgradeWeapon2" returns the "UpgradeWeapon" entry, whose key
// lacks the number.
const PrefKeyInfo* PrefKeys::Find(const std::string& key) {
    for (auto& k : FixedKeys())
        if (key == k.key) return &k;
    for (auto& p : Patterns()) {
        std::string prefix = p.key;
        // The match is anchored at the start, so "FlyStar4" is not taken for a "Star" key. The
        // size test demands at least one character after the prefix; without it a bare "Buy" would
        // pass the digit loop, which would have nothing to check.
        if (key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0) {
            bool digits = true;
            // The cast matters because isdigit is undefined for negative values, which a plain
            // char can hold.
            for (size_t i = prefix.size(); i < key.size(); ++i) digits = digits && std::isdigit(static_cast<unsigned char>(key[i]));
            if (digits) return &p;
        }
    }
    return nullptr;
}

// Unknown keys and keys of another type give 0, so a caller cannot tell them from a real default
// of 0.
int PrefKeys::IntDefault(const std::string& key) {
    const PrefKeyInfo* info = Find(key);
    if (!info || info->type != PrefType::Int) return 0;
    const std::string text = info->defaultValue;
    // Defaults such as "(setting)" are not numbers and would make stoi throw, so they give 0 here.
    // Only the first character is checked, so an Int default that begins with a digit or a minus
    // sign must be a valid number.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-')) return 0;
    return std::stoi(text);
}
