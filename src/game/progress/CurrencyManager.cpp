/*
 * Keeps the coin and gem balances in the stored preferences, with no copy in memory, so each read
 * and change goes straight to the store. One instance survives scene loads, and the change events
 * are static. A change stores the new balance first and raises the event afterwards, so listeners
 * can read the new value.
 */
#include "game/progress/CurrencyManager.h"

#include <cstdint>
#include <limits>

#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"

Ref<CurrencyManager> CurrencyManager::instance;
OnCoinsChangeEvent CurrencyManager::coinsChangedEvent;
OnGemsChangeEvent CurrencyManager::gemsChangedEvent;

namespace {
// Balances are 32-bit; a sum past the range stops at its edge instead of wrapping into a
// negative (or suddenly tiny) wallet.
int Saturate(int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
} // namespace

void CurrencyManager::Awake() {
    if (instance && instance.Get() != this) {
        Destroy(&gameObject());
    } else {
        instance = this;
        DontDestroyOnLoad(&gameObject());
    }
    // The first-run grant, once per install (a later copy finds the key and stops here too).
    if (Prefs::HasKey(PrefKeys::FirstTimeUpdate)) return;
    // Coins are added to a balance already stored, while gems are overwritten with their default.
    Prefs::SetInt(_coinsPref, Saturate(static_cast<int64_t>(Prefs::GetInt(_coinsPref, 0)) + _CoinDefaultValue));
    Prefs::SetInt(_gemsPref, _GemsDefaultValue);
    Prefs::SetInt(PrefKeys::FirstTimeUpdate, 1);
}

int CurrencyManager::DefaultFor(const std::string& pref) const {
    // A key other than _coinsPref is treated as gems, here and in Raise.
    return pref == _coinsPref ? _CoinDefaultValue : _GemsDefaultValue;
}

int CurrencyManager::GetCoins() const { return Prefs::GetInt(_coinsPref, _CoinDefaultValue); }
int CurrencyManager::GetGems() const { return Prefs::GetInt(_gemsPref, _GemsDefaultValue); }

void CurrencyManager::Raise(const std::string& pref) {
    if (pref == _coinsPref) coinsChangedEvent.Invoke(pref);
    else gemsChangedEvent.Invoke(pref);
}

void CurrencyManager::AddCurrency(const std::string& _pref, int _value) {
    int balance = Prefs::GetInt(_pref, DefaultFor(_pref));
    // Summed in 64 bits so the overflow can be seen: 2147483647 plus 100 stays 2147483647.
    Prefs::SetInt(_pref, Saturate(static_cast<int64_t>(balance) + _value));
    Raise(_pref);
}

void CurrencyManager::SubtractCurrency(const std::string& _pref, int _value) {
    int balance = Prefs::GetInt(_pref, DefaultFor(_pref));
    int64_t left = static_cast<int64_t>(balance) - _value;
    // Spending the exact balance is allowed. With 50 stored, a price of 80 leaves -30, so nothing
    // is stored and no event is raised; the caller gets no result to tell the two outcomes apart.
    if (left < 0) {
        Debug::Log("'dont have enough coins");
        return;
    }
    Prefs::SetInt(_pref, Saturate(left));
    Raise(_pref);
}
