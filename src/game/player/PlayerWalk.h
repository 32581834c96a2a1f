#pragma once
// Footsteps, the jump and the landing: a step sound every waitTimeWalk seconds while walking
// (waitTimeRun while running on the ground), the jump sound once per jump and the landing once
// the body is back on the ground at least waitJump after it.
#include "game/player/FirstPersonBodyController.h"
#include "game/player/Health.h"
#include "game/player/PlayerBehaviorListener.h"
#include "platform/Audio.h"
#include "platform/Scene.h"

class PlayerWalk : public Behaviour {
public:
    static constexpr float WaitTimeWalkAiming = 0.8f;   // slower steps through the sights [s]
    static constexpr float WaitTimeWalkNormal = 0.5f;   // [s]

    float timer = 0;              // since the last step sound [s]
    float timerJump = 0;          // since the last jump sound [s]
    float waitTimeWalk = 0.5f;    // between walking steps [s]; follows the sights every step
    float waitTimeRun = 0.28f;    // between running steps [s]
    float waitJump = 0.2f;        // the landing sound comes no sooner after the jump sound [s]
    Ref<AudioSource> audioWalk;
    Ref<AudioSource> audioRun;
    Ref<AudioSource> audioJump;
    Ref<AudioSource> audioLanding;
    Ref<FirstPersonBodyController> player;   // the same object's body, when not set
    Ref<PlayerBehaviorListener> PlBehaviorListr;   // the same object's, when not set
    Ref<Health> playerHealth;                // the same object's, when not set
    bool run = false;        // the listener's movement state is Run
    bool jump = false;       // a jump is under way (until its landing sound)
    bool jumpPlay = false;   // its jump sound has been played

    void Start() override;
    void FixedUpdate() override;

    void AudioPlaySoundWalk();
    void AudioPlayJump();
    void AudioPlayLanding();

    GS_METHODS(PlayerWalk, AudioPlaySoundWalk, AudioPlayJump, AudioPlayLanding)
    GS_STATE(PlayerWalk, timer, timerJump, run, jump, jumpPlay)
    GS_FIELDS(PlayerWalk, waitTimeWalk, waitTimeRun, waitJump, audioWalk, audioRun, audioJump, audioLanding, player,
              PlBehaviorListr, playerHealth)
};
