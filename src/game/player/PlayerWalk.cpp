/*
 * Times footsteps and tracks one jump at a time from takeoff to landing, all from the body's state
 * in each fixed step. The jump flags are set at takeoff and cleared together by the landing sound,
 * which makes way for the next jump.
 */
#include "game/player/PlayerWalk.h"

#include "game/player/PlayerManager.h"
#include "platform/Time.h"

namespace {
void PlaySource(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.Get()) s->Play();
}
} // namespace

void PlayerWalk::Start() {
    if (!player) player = GetComponent<FirstPersonBodyController>();
    if (!playerHealth) playerHealth = GetComponent<Health>();
    if (!PlBehaviorListr) PlBehaviorListr = GetComponent<PlayerBehaviorListener>();
    if (!player) Debug::LogError("PlayerWalk on \"" + gameObject().Path() + "\": field \"player\": no FirstPersonBodyController; no footsteps");
}

void PlayerWalk::FixedUpdate() {
    if (!player || (playerHealth && playerHealth->health <= 0)) return;
    const FirstPersonBodyController& body = *player;
    timer += Time::deltaTime;
    timerJump += Time::deltaTime;
    run = PlBehaviorListr && PlBehaviorListr->MovementState == PlayerBehavior::Run;
    if (!run) {
        // The timer also grows while standing still, so the first step after a pause sounds as
        // soon as the speed passes 2.
        if (timer >= waitTimeWalk && body.speedCur > 2 && !body.Jumping()) AudioPlaySoundWalk();
    } else {
        if (body.Grounded() && timer >= waitTimeRun && body.speedCur > 2) AudioPlaySoundWalk();
    }
    if (body.Jumping() || jump) {
        jump = true;
        if (!jumpPlay) AudioPlayJump();
    }
    // The wait keeps the landing from sounding right after takeoff, when the body may still count
    // as grounded.
    if (timerJump >= waitJump && jumpPlay && body.Grounded()) AudioPlayLanding();
    PlayerManager* pm = PlayerManager::Instance.Get();
    // Set after the step check, so a change of sights affects the spacing from the next fixed step
    // on.
    waitTimeWalk = pm && pm->Scope ? WaitTimeWalkAiming : WaitTimeWalkNormal;
}

void PlayerWalk::AudioPlaySoundWalk() {
    timer = 0;
    PlaySource(run ? audioRun : audioWalk);
}

void PlayerWalk::AudioPlayJump() {
    timerJump = 0;
    PlaySource(audioJump);
    jumpPlay = true;
}

void PlayerWalk::AudioPlayLanding() {
    PlaySource(audioLanding);
    jump = false;
    jumpPlay = false;
}
