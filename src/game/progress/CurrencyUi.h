#pragma once
// Shows the two balances on any screen and follows every change of them.
#include <string>

#include "platform/Scene.h"
#include "platform/UI.h"

class CurrencyUi : public Behaviour {
public:
    Ref<Text> _coinsText;   // may be absent
    Ref<Text> _gemsText;    // may be absent
    bool _updatedOnce = false;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void UpdateCoinsUi(std::string _currencyName);
    void UpdateGemsUi(std::string _currencyName);

    GS_FIELDS(CurrencyUi, _coinsText, _gemsText)
};
