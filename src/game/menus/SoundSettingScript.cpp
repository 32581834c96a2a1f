/*
 * Keeps the mixer and quality level in step with the settings screen. Start restores the stored
 * choices, Update sends the slider values to the mixer every frame, and ClickOk alone writes them
 * to the store. A change not confirmed with OK is therefore heard at once but not kept for the
 * next start.
 */
#include "game/menus/SoundSettingScript.h"

#include <cmath>

#include "platform/Prefs.h"
#include "platform/Render.h"

float SoundSettingScript::ToDecibels(float v) { return 20.0f * std::log10(v); }

const AudioMixer& SoundSettingScript::Mixer() const { return audioMixer ? *audioMixer : *AudioMixer::Main(); }

void SoundSettingScript::ApplyVolumes() {
    // A slider at 0.5 sends about -6 dB, one at 1 sends 0 dB.
    if (Slider* s = SfxSlider.Get()) Mixer().SetFloat("SFX", ToDecibels(s->value));
    if (Slider* m = MusicSlider.Get()) Mixer().SetFloat("BG", ToDecibels(m->value));
}

void SoundSettingScript::Start() {
    Qualitysetting(Prefs::GetInt("Graphic", 1));
    if (Slider* s = SfxSlider.Get()) s->value = Prefs::GetFloat("Sfx", 1.0f);
    if (Slider* m = MusicSlider.Get()) m->value = Prefs::GetFloat("Bg", 1.0f);
    ApplyVolumes();
}

void SoundSettingScript::Update() { ApplyVolumes(); }   // heard while dragging

void SoundSettingScript::Qualitysetting(int Qua) {
    levelGraphic = Qua;
    for (size_t i = 0; i < FalseImag.size(); ++i) {
        GameObject* off = FalseImag[i].Get();
        GameObject* on = i < TrueImag.size() ? TrueImag[i].Get() : nullptr;
        bool chosen = static_cast<int>(i) == Qua;
        // Set inside the loop, so only an index that FalseImag has can change the level.
        if (chosen) QualitySettings::SetQualityLevel(Qua);
        if (on) on->SetActive(chosen);
        if (off) off->SetActive(!chosen);
        if (!on || !off) Debug::LogError("SoundSettingScript: quality button " + std::to_string(i) + " has no look to show");
    }
}

void SoundSettingScript::ClickOk() {
    Prefs::SetInt("Graphic", levelGraphic);
    if (Slider* s = SfxSlider.Get()) Prefs::SetFloat("Sfx", s->value);
    if (Slider* m = MusicSlider.Get()) Prefs::SetFloat("Bg", m->value);
    ApplyVolumes();
}
