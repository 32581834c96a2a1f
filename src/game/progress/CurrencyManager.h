#pragma once
// The one owner of both balances, coins and gems. It lives for the whole run, keeps the
// balances in the preferences store (no copy in memory) and announces every change.
#include <string>

#include "platform/Event.h"
#include "platform/Scene.h"

using OnCoinsChangeEvent = Event<std::string>;
using OnGemsChangeEvent = Event<std::string>;

class CurrencyManager : public Behaviour {
public:
    static Ref<CurrencyManager> instance;
    static OnCoinsChangeEvent coinsChangedEvent;   // listeners take the key that changed
    static OnGemsChangeEvent gemsChangedEvent;

    std::string _coinsPref = "Coins";
    std::string _gemsPref = "Crystals";
    int _CoinDefaultValue = 0;   // starting coins, and the default of coin reads
    int _GemsDefaultValue = 0;   // starting gems, and the default of gem reads

    void Awake() override;

    void AddCoins(int _coins) { AddCurrency(_coinsPref, _coins); }
    void AddGems(int _gems) { AddCurrency(_gemsPref, _gems); }
    void SubtractCoins(int _coins) { SubtractCurrency(_coinsPref, _coins); }
    void SubtractGems(int _gems) { SubtractCurrency(_gemsPref, _gems); }
    int GetCoins() const;
    int GetGems() const;
    void AddCurrency(const std::string& _pref, int _value);
    void SubtractCurrency(const std::string& _pref, int _value);

    GS_METHODS(CurrencyManager, AddCoins, AddGems, SubtractCoins, SubtractGems)
    GS_FIELDS(CurrencyManager, _coinsPref, _gemsPref, _CoinDefaultValue, _GemsDefaultValue)

private:
    int DefaultFor(const std::string& pref) const;
    void Raise(const std::string& pref);
};
