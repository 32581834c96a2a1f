#include "game/player/PlayerPlaySound.h"

#include "platform/CycleTime.h"
#include "platform/Time.h"

void PlayerPlaySound::Start() { plBehaviorContr = GetComponent<PlayerBehaviorControl>(); }

void PlayerPlaySound::FixedUpdate() { PlaySound(); }

void PlayerPlaySound::PlaySound() {
    if (!plBehaviorContr || !plBehaviorContr->CurAnimator) return;
    AnimatorStateInfo info = plBehaviorContr->CurAnimator->GetCurrentAnimatorStateInfo(0);
    float t = info.normalizedTime;
    for (auto& entry : BhSound) {
        if (!info.IsName(entry.Behavior.AnimationName) || soundPlaed) continue;
        timer = 0;
        if (entry.SoundFromBehavior) entry.SoundFromBehavior->Play();
        soundPlaed = true;
        if (PartSysContr && plBehaviorContr->Ammo) plBehaviorContr->Ammo->RechargeGun();
        break;
    }
    bool inEntry = false;
    for (auto& entry : BhSound) {
        if (!info.IsName(entry.Behavior.AnimationName)) continue;
        inEntry = true;
        if (t < CycleTime::Point(t, percentAnimation)) continue;
        // Held at its start while the state stays at or past the fraction.
        timer = 0;
        timerStart = true;
        break;
    }
    // A reload cut short (the next request takes over from 80 % of it, and its fade ends before
    // 90 %) never reaches the fraction: leaving the state starts the re-arm as well, or the next
    // reload would play without refilling.
    if (!inEntry && soundPlaed && !timerStart) {
        timer = 0;
        timerStart = true;
    }
    if (soundPlaed && timerStart) {
        timer += Time::deltaTime;
        if (timer >= timeWait) {
            soundPlaed = false;
            timerStart = false;
        }
    }
    if (showMesh) ShowPatron();
}

void PlayerPlaySound::ShowPatron() {
    if (BhSound.empty() || !PatronMesh || !plBehaviorContr || !plBehaviorContr->CurAnimator) return;
    AnimatorStateInfo info = plBehaviorContr->CurAnimator->GetCurrentAnimatorStateInfo(0);
    if (!info.IsName(BhSound.front().Behavior.AnimationName)) return;
    float t = info.normalizedTime;
    // Only the first BhSound entry drives the cartridge; setVisual limits each SetActive call to
    // the moment of change.
    if (CycleTime::Point(t, 0.3f) <= t && t <= CycleTime::Point(t, 0.9f) && !setVisual) {
        PatronMesh->SetActive(true);
        setVisual = true;
    }
    if (t >= CycleTime::Point(t, 0.9f) && setVisual) {
        PatronMesh->SetActive(false);
        setVisual = false;
    }
}
