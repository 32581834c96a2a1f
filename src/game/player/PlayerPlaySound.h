#pragma once
// On a hands model: plays a sound as one of its listed animations starts (the reload) and
// refills the weapon at that moment, so the reload takes effect when its animation begins. A
// repeating one-shell reload re-arms shortly after each cycle, so every cycle sounds and adds
// its shell. It can also show a cartridge in the hand during the middle of the animation.
#include <vector>

#include "game/player/PlBehavior.h"
#include "game/player/PlayerBehaviorControl.h"
#include "platform/Audio.h"
#include "platform/Scene.h"

class PlayerPlaySound : public Behaviour {
public:
    struct BehaviorSound {
        static inline int NumbBehavior = 1;   // kept with the record; nothing reads it
        Ref<AudioSource> SoundFromBehavior;
        PlBehavior Behavior;                  // only its AnimationName is matched
        GS_RECORD(PlayerPlaySound::BehaviorSound, SoundFromBehavior, Behavior)
    };

    static inline int NumbBehSound = 1;   // entries of a new BhSound

    Ref<PlayerBehaviorControl> plBehaviorContr;   // the model's control, from the same object
    bool PartSysContr = true;       // a sound start also refills the weapon
    bool soundPlaed = false;        // this cycle's sound has played (not armed)
    float percentAnimation = 0.9f;  // cycle fraction from which the re-arm timer starts [0, 1]
    float timer = 0;                // [s]
    float timeWait = 0.1f;          // the re-arm delay [s, >= 0]
    bool timerStart = false;        // the re-arm timer runs
    Ref<GameObject> PatronMesh;     // the cartridge in the hand
    bool showMesh = false;          // drive PatronMesh
    bool setVisual = false;         // PatronMesh is shown
    std::vector<BehaviorSound> BhSound = std::vector<BehaviorSound>(static_cast<size_t>(NumbBehSound));

    void PlaySound();
    void ShowPatron();

    void Start() override;
    void FixedUpdate() override;

    GS_METHODS(PlayerPlaySound, PlaySound, ShowPatron)
    GS_STATE(PlayerPlaySound, soundPlaed, timer, timerStart, setVisual)
    GS_FIELDS(PlayerPlaySound, PartSysContr, percentAnimation, timeWait, PatronMesh, showMesh, BhSound)
};
