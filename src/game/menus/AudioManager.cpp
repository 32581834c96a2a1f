/*
 * Turns lists of named sounds into playable ones. Awake keeps the first manager across scene
 * loads, Start gives each of its sounds a child object with an audio source, and the play and stop
 * calls then look a sound up by name. An unknown name does nothing.
 */
#include "game/menus/AudioManager.h"

Ref<AudioManager> AudioManager::instance;

void AudioManager::Awake() {
    if (AudioManager* first = instance.Get(); first && first != this) {
        Destroy(&gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(&gameObject());
}

void AudioManager::Start() {
    if (instance.Get() != this) return;   // a copy on its way out makes no sources
    auto make = [this](std::vector<Sound>& list, const char* prefix) {
        for (auto& s : list) {
            // The prefixed name is what SetBGVol searches for: a sound "Theme" in BG becomes the
            // child "BG_Theme".
            GameObject* child = GameObject::Create(prefix + s.name, &transform());
            s.SetSource(child->AddComponent<AudioSource>());
        }
    };
    make(BG, "BG_");
    make(Sfx, "Sfx_");
}

Sound* AudioManager::Find(std::vector<Sound>& list, const std::string& name) {
    for (auto& s : list)
        if (s.name == name) return &s;   // only the first entry of a name is ever used
    return nullptr;
}

void AudioManager::PlayBG(std::string _name) {
    if (Sound* s = Find(BG, _name)) s->Play();
}

void AudioManager::StopBG(std::string _name) {
    if (Sound* s = Find(BG, _name)) s->Stop();
}

void AudioManager::PlaySFX(std::string _name) {
    if (Sound* s = Find(Sfx, _name)) s->Play();
}

void AudioManager::StopSFX(std::string _name) {
    if (Sound* s = Find(Sfx, _name)) s->Stop();
}

void AudioManager::SetBGVol(std::string _name, float vol) {
    std::string wanted = "BG_" + _name;
    for (auto* child : transform().children()) {
        if (child->gameObject().name != wanted) continue;
        // This lasts until the sound is next played, since Sound::Play sets the volume again.
        if (auto* src = child->gameObject().GetComponent<AudioSource>()) src->volume = vol;
        return;
    }
}
