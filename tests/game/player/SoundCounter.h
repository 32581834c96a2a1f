#pragma once
// Counts how often a source was started: a start leaves the clip at time 0 until the audio
// service advances it after the frame's late updates, so each start shows once here.
#include "platform/Audio.h"
#include "platform/Scene.h"

class SoundCounter : public Behaviour {
public:
    Ref<AudioSource> source;
    int plays = 0;

    void LateUpdate() override {
        if (source && source->isPlaying() && source->time() == 0) ++plays;
    }

    static SoundCounter* Watch(AudioSource* s) {
        auto* c = GameObject::Create("SoundCounter")->AddComponent<SoundCounter>();
        c->source = s;
        return c;
    }

    GS_FIELDS(SoundCounter, source, plays)
};

// A source on a new object playing a clip of the game's content.
inline AudioSource* MakeSource(const char* clipPath, Transform* parent = nullptr) {
    auto* s = GameObject::Create("Sound", parent)->AddComponent<AudioSource>();
    std::string error;
    s->clip = AudioClip::LoadAsset(clipPath, error);
    return s;
}
