/*
 * Chooses between the free and the paid spin button and starts the matching spin. A free spin
 * comes from either the stored flag or a timer counted from lastFreeSpinUsed, the in-memory copy
 * of the stored ticks. Start has to load those ticks before it asks HasFreeSpin; FixedUpdate then
 * polls until the free button shows, and UseFreeSpin resets both sources.
 */
#include "game/progress/SpinManager.h"

#include <cstdio>

#include "game/progress/PrefKeys.h"
#include "game/progress/ProgressUi.h"
#include "platform/Device.h"
#include "platform/Prefs.h"


void SpinManager::Start() {
    if (!Prefs::HasKey(PrefKeys::LastFreeSpinUsed)) Prefs::SetString(PrefKeys::LastFreeSpinUsed, DateTime::Now().TicksText());
    // A missing flag becomes 1, so a first launch has a free spin at once although its timer has
    // only just started.
    if (!Prefs::HasKey(PrefKeys::HasFreeSpin)) Prefs::SetInt(PrefKeys::HasFreeSpin, 1);
    ReadLastFreeSpin();
    if (!HasFreeSpin()) {
        ProgressUi::Show(FreeSpinBtn, false);
        ProgressUi::Show(SpinBtn, true);
    } else {
        ProgressUi::Show(FreeSpinBtn, true);
        ProgressUi::Show(SpinBtn, false);
    }
}

void SpinManager::ReadLastFreeSpin() {
    const std::string stored = Prefs::GetString(PrefKeys::LastFreeSpinUsed);
    std::optional<DateTime> last = DateTime::ParseTicks(stored);
    const DateTime now = DateTime::Now();
    if (!last) {
        // Only the game writes this key: garbage means a damaged store. The timer starts again
        // from now, as on a first launch.
        Debug::LogWarning("SpinManager: stored " + std::string(PrefKeys::LastFreeSpinUsed) + " \"" + stored +
                          "\" is not a tick count; treated as absent, the free-spin timer starts now");
        Prefs::SetString(PrefKeys::LastFreeSpinUsed, now.TicksText());
        last = now;
    }
    lastFreeSpinUsed = last->Ticks();
}

// A tick is 100 ns, so dividing by 10000 gives milliseconds. With TimeToOpen 3 and one hour gone,
// 10800 - 3600 leaves 7200 seconds.
float SpinManager::SecondsLeft() const {
    const uint64_t now = DateTime::Now().Ticks();
    // A clock set back before the last free spin waits the whole time again rather than
    // wrapping round into a free spin at once.
    const uint64_t elapsedMs = now > lastFreeSpinUsed ? (now - lastFreeSpinUsed) / 10000 : 0;
    return TimeToOpen * 3600.0f - static_cast<float>(elapsedMs) / 1000.0f;
}

bool SpinManager::HasFreeSpin() {
    if (Prefs::GetInt(PrefKeys::HasFreeSpin) > 0) return true;
    // Not a pure query: after the clock was set back, the stored time is pulled to now. Otherwise
    // the countdown would stand still at its full length until the clock caught up.
    if (DateTime::Now().Ticks() < lastFreeSpinUsed) {
        lastFreeSpinUsed = DateTime::Now().Ticks();
        Prefs::SetString(PrefKeys::LastFreeSpinUsed, DateTime::Now().TicksText());
    }
    if (SecondsLeft() < 0) {
        if (timeText) timeText->text = "00:00:00";
        return true;
    }
    return false;
}

// Fractions are cut off and negative times show as zero: 7384.9 gives 2h 03m 04s.
std::string SpinManager::CountdownText(float secondsLeft) {
    long secs = secondsLeft > 0 ? static_cast<long>(secondsLeft) : 0;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%ldh %02ldm %02lds", secs / 3600, (secs % 3600) / 60, secs % 60);
    return buf;
}

void SpinManager::FixedUpdate() {
    if (FreeSpinBtn && FreeSpinBtn->activeSelf()) return;
    if (timeText) timeText->text = CountdownText(SecondsLeft());
    // Runs after the countdown is written, because HasFreeSpin may replace that text with zeros
    // when the timer is due.
    if (HasFreeSpin()) {
        ProgressUi::Show(FreeSpinBtn, true);
        ProgressUi::Show(SpinBtn, false);
    }
}

void SpinManager::UseFreeSpin() {
    if (!_spinWheel) {
        Debug::LogError("SpinManager on " + gameObject().Path() + ": _spinWheel is not set; no spin");
        return;
    }
    // A tap while the wheel still turns would use up the free spin for a turn that never comes.
    if (_spinWheel->spinning) return;
    if (!HasFreeSpin()) {
        Debug::Log("SpinManager.UseFreeSpin: no free spin waits");
        return;
    }
    ProgressUi::Show(backBtn, false);
    lastFreeSpinUsed = DateTime::Now().Ticks();
    Prefs::SetString(PrefKeys::LastFreeSpinUsed, DateTime::FromTicks(lastFreeSpinUsed).TicksText());
    ProgressUi::Show(FreeSpinBtn, false);
    ProgressUi::Show(SpinBtn, true);
    // The flag and the timer must both be reset, since either alone grants a spin.
    Prefs::SetInt(PrefKeys::HasFreeSpin, 0);
    // Saved before the wheel turns, so closing the game mid-turn does not bring the free spin
    // back.
    Prefs::Save();
    _spinWheel->Spin(0);
}

void SpinManager::UsePaidSpin() {
    if (!_spinWheel) {
        Debug::LogError("SpinManager on " + gameObject().Path() + ": _spinWheel is not set; no spin");
        return;
    }
    ProgressUi::Show(backBtn, false);
    // Spin also returns false while a turn is running; then the back button has to stay hidden.
    if (!_spinWheel->Spin(1) && !_spinWheel->spinning) ProgressUi::Show(backBtn, true);   // refused: the player may leave
}

void SpinManager::OpenSpinPanel() {
    ProgressUi::Show(_spinPanel, true);
    isSpinPanelOpened = true;
}

void SpinManager::CloseSpinPanel() {
    ProgressUi::Show(_spinPanel, false);
    isSpinPanelOpened = false;
}
