#pragma once
// The prize wheel's two buttons and the free-spin timer: a free spin waits once TimeToOpen has
// passed since the last one (or when a rewarded ad granted one, "hasFreeSpin"); otherwise a
// spin costs coins.
#include <cstdint>

#include "game/progress/SpinWheel.h"
#include "platform/Scene.h"
#include "platform/UI.h"

class SpinManager : public Behaviour {
public:
    Ref<GameObject> FreeSpinBtn;         // shown while a free spin waits
    Ref<GameObject> SpinBtn;             // the paid spin, shown otherwise
    Ref<Text> timeText;                  // the countdown to the next free spin
    float TimeToOpen = 3;                // between free spins [hours, >= 0]
    Ref<GameObject> _spinPanel;
    Ref<SpinWheel> _spinWheel;
    Ref<GameObject> backBtn;

    uint64_t lastFreeSpinUsed = 0;       // the last free spin [ticks of the local clock]
    bool isSpinPanelOpened = false;

    void Start() override;
    void FixedUpdate() override;

    void UseFreeSpin();
    void UsePaidSpin();
    void OpenSpinPanel();
    void CloseSpinPanel();
    bool HasFreeSpin();
    // Seconds until the next free spin by the timer (negative once it is due).
    float SecondsLeft() const;
    // "2h 03m 04s".
    static std::string CountdownText(float secondsLeft);

    GS_METHODS(SpinManager, UseFreeSpin, UsePaidSpin, OpenSpinPanel, CloseSpinPanel)
    GS_FIELDS(SpinManager, FreeSpinBtn, SpinBtn, timeText, TimeToOpen, _spinPanel, _spinWheel, backBtn)

private:
    void ReadLastFreeSpin();
};
