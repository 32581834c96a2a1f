/*
 * Brings the stored volumes and graphics quality to the mixer and the engine by two routes.
 * ApplySaved does it without the screen's controls, when the game starts. On the screen itself,
 * Start loads the stored values into the controls, Update sends the sliders to the mixer each
 * frame, and ClickOk stores what is chosen.
 */
#include "game/menus/SoundSettingScript.h"

#include <cmath>

#include "game/progress/PrefKeys.h"
#include "platform/Debug.h"
#include "platform/Prefs.h"
#include "platform/Render.h"

// 1 gives 0 dB, 0.5 about -6 dB and 0.1 gives -20 dB.
float SoundSettingScript::ToDecibels(float v) { return 20.0f * std::log10(v); }

const AudioMixer& SoundSettingScript::Mixer() const { return audioMixer ? *audioMixer : *AudioMixer::Main(); }

void SoundSettingScript::ApplyVolumes() {
    if (Slider* s = SfxSlider.Get()) Mixer().SetFloat("SFX", ToDecibels(s->value));
    if (Slider* m = MusicSlider.Get()) Mixer().SetFloat("BG", ToDecibels(m->value));
}

void SoundSettingScript::ApplySaved(const AudioMixer& mixer) {
    const int quality = Prefs::GetInt(PrefKeys::Graphic, PrefKeys::GraphicDefault);
    const float sfx = Prefs::GetFloat(PrefKeys::Sfx, PrefKeys::SfxDefault);
    const float bg = Prefs::GetFloat(PrefKeys::Bg, PrefKeys::BgDefault);
    if (quality >= 0 && quality < static_cast<int>(QualitySettings::levels().size())) QualitySettings::SetQualityLevel(quality);
    else Debug::LogWarning("settings: the stored quality " + std::to_string(quality) + " is not a level; it stays as it is");
    mixer.SetFloat("SFX", ToDecibels(sfx));
    mixer.SetFloat("BG", ToDecibels(bg));
    auto db = [](float v) {
        const float d = ToDecibels(v);
        // Silence is tested first because a volume of 0 gives minus infinity, which lround cannot
        // turn into a whole number.
        return d <= AudioMixer::kSilenceDb ? std::string("silent") : std::to_string(static_cast<int>(std::lround(d))) + " dB";
    };
    const auto& names = QualitySettings::names();
    const int level = QualitySettings::GetQualityLevel();
    Debug::Log("settings at start: effects " + db(sfx) + ", music " + db(bg) + ", quality " +
               (level >= 0 && level < static_cast<int>(names.size()) ? names[static_cast<size_t>(level)] : std::to_string(level)));
}

void SoundSettingScript::Start() {
    Qualitysetting(Prefs::GetInt("Graphic", 1));
    if (Slider* s = SfxSlider.Get()) s->value = Prefs::GetFloat("Sfx", 1.0f);
    if (Slider* m = MusicSlider.Get()) m->value = Prefs::GetFloat("Bg", 1.0f);
    // Must follow the slider lines above; before them it would send the values the sliders have in
    // the scene.
    ApplyVolumes();
}

void SoundSettingScript::Update() { ApplyVolumes(); }   // heard while dragging

void SoundSettingScript::Qualitysetting(int Qua) {
    levelGraphic = Qua;
    for (size_t i = 0; i < FalseImag.size(); ++i) {
        GameObject* off = FalseImag[i].Get();
        GameObject* on = i < TrueImag.size() ? TrueImag[i].Get() : nullptr;
        // Of three buttons with Qua 1, the second shows its selected look and the others their
        // unselected one.
        bool chosen = static_cast<int>(i) == Qua;
        if (chosen) QualitySettings::SetQualityLevel(Qua);
        if (on) on->SetActive(chosen);
        if (off) off->SetActive(!chosen);
        if (!on || !off) Debug::LogError("SoundSettingScript: quality button " + std::to_string(i) + " has no look to show");
    }
}

void SoundSettingScript::ClickOk() {
    // Until this runs, the choices act only in the running game; without OK the next start reads
    // the old values.
    Prefs::SetInt("Graphic", levelGraphic);
    if (Slider* s = SfxSlider.Get()) Prefs::SetFloat("Sfx", s->value);
    if (Slider* m = MusicSlider.Get()) Prefs::SetFloat("Bg", m->value);
    ApplyVolumes();
}
