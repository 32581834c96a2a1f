#pragma once
// Every piece of music and every interface sound, played by name. One manager lives for the
// whole run; a copy arriving with a later scene removes itself.
#include <string>
#include <vector>

#include "game/menus/Sound.h"
#include "platform/Scene.h"

class AudioManager : public Behaviour {
public:
    static Ref<AudioManager> instance;
    std::vector<Sound> Sfx;              // effects
    std::vector<Sound> BG;               // music

    void Awake() override;
    void Start() override;

    void PlayBG(std::string _name);
    void StopBG(std::string _name);
    void PlaySFX(std::string _name);
    void StopSFX(std::string _name);
    void SetBGVol(std::string _name, float vol);

    GS_METHODS(AudioManager, PlayBG, StopBG, PlaySFX, StopSFX, SetBGVol)
    GS_FIELDS(AudioManager, Sfx, BG)

private:
    static Sound* Find(std::vector<Sound>& list, const std::string& name);
};
