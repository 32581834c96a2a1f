/*
 * Copies stored balances from the preferences store into two optional labels. The events pass only
 * a key, so each update reads the number itself. Listeners are attached only while the object is
 * enabled, and Start does the first fill unless an update has already run.
 */
#include "game/progress/CurrencyUi.h"

#include "game/progress/CurrencyManager.h"
#include "platform/Prefs.h"

void CurrencyUi::OnEnable() {
    CurrencyManager::coinsChangedEvent.AddListener(this, &CurrencyUi::UpdateCoinsUi);
    CurrencyManager::gemsChangedEvent.AddListener(this, &CurrencyUi::UpdateGemsUi);
}

void CurrencyUi::OnDisable() {
    // Each removal names the same object and method as its registration in OnEnable; the events
    // are static and outlive this label.
    CurrencyManager::coinsChangedEvent.RemoveListener(this, &CurrencyUi::UpdateCoinsUi);
    CurrencyManager::gemsChangedEvent.RemoveListener(this, &CurrencyUi::UpdateGemsUi);
}

void CurrencyUi::Start() {
    if (_updatedOnce) return;
    auto* manager = CurrencyManager::instance.Get();
    if (!manager) {
        Debug::LogWarning("CurrencyUi on " + gameObject().Path() + ": no CurrencyManager in this run, balances not shown");
        return;
    }
    UpdateCoinsUi(manager->_coinsPref);
    UpdateGemsUi(manager->_gemsPref);
}

void CurrencyUi::UpdateCoinsUi(std::string _currencyName) {
    if (!_coinsText) return;
    _coinsText->text = std::to_string(Prefs::GetInt(_currencyName, 0));
    _updatedOnce = true;
}

void CurrencyUi::UpdateGemsUi(std::string _currencyName) {
    if (!_gemsText) return;
    _gemsText->text = std::to_string(Prefs::GetInt(_currencyName, 0));
    _updatedOnce = true;
}
