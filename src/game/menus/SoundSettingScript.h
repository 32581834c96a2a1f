#pragma once
// The settings screen: effects and music volume sliders heard live, a row of graphics quality
// buttons, and OK, which stores the choices.
#include <vector>

#include "platform/Audio.h"
#include "platform/Scene.h"
#include "platform/UI.h"

class SoundSettingScript : public Behaviour {
public:
    Ref<Slider> SfxSlider;
    Ref<Slider> MusicSlider;
    Asset<AudioMixer> audioMixer;             // none: the game's mixer
    std::vector<Ref<GameObject>> FalseImag;   // per quality level: the button's unselected look
    std::vector<Ref<GameObject>> TrueImag;    // per quality level: its selected look
    int levelGraphic = 0;

    void Start() override;
    void Update() override;
    void Qualitysetting(int Qua);
    void ClickOk();

    // 20 log10(value) decibels; 0 gives minus infinity, which the mixer holds at silence.
    static float ToDecibels(float sliderValue);
    // The stored volumes and graphics quality, applied when the game starts: a player who
    // muted the music does not hear it at full volume before opening this screen again.
    static void ApplySaved(const AudioMixer& mixer);

    GS_METHODS(SoundSettingScript, Qualitysetting, ClickOk)
    GS_FIELDS(SoundSettingScript, SfxSlider, MusicSlider, audioMixer, FalseImag, TrueImag, levelGraphic)

private:
    const AudioMixer& Mixer() const;
    void ApplyVolumes();
};
