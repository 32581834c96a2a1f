/*
 * Drives one backend voice per source and lists the sources and listeners that the audio service
 * walks each frame. A voice is made on the first Play, reused by later ones and given back in
 * OnDestroy. Without a running service the playback calls make no sound and queries report nothing
 * playing.
 */
#include <algorithm>

#include "engine/audio/AudioService.h"

namespace gs {
std::vector<AudioSource*>& AudioSources() {
    static std::vector<AudioSource*> list;
    return list;
}
std::vector<AudioListener*>& AudioListeners() {
    static std::vector<AudioListener*> list;
    return list;
}
} // namespace gs

// Listed until OnDestroy, so a disabled source keeps its place.
void AudioSource::Awake() { gs::AudioSources().push_back(this); }

// Runs at every enabling, not just the first.
void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    std::erase(gs::AudioSources(), this);
    if (auto* a = AudioService::Current(); a && voice_ >= 0) a->backend().DestroyVoice(voice_);
    voice_ = -1;
}

void AudioSource::Play() {
    auto* a = AudioService::Current();
    if (!a || !clip) return;
    if (voice_ < 0) voice_ = a->backend().CreateVoice();
    paused_ = false;
    // Needs the voice made above, and comes before Play so the sound starts at the right gain and
    // place.
    a->Apply(*this);
    a->backend().Play(voice_, *clip, loop);
}

void AudioSource::Stop() {
    auto* a = AudioService::Current();
    paused_ = false;
    if (a && voice_ >= 0) a->backend().Stop(voice_);
}

void AudioSource::Pause() {
    auto* a = AudioService::Current();
    // Pausing a finished sound would set paused_ with nothing to resume.
    if (a && voice_ >= 0 && a->backend().IsPlaying(voice_)) {
        a->backend().Pause(voice_, true);
        paused_ = true;
    }
}

void AudioSource::UnPause() {
    auto* a = AudioService::Current();
    if (a && voice_ >= 0 && paused_) a->backend().Pause(voice_, false);
    paused_ = false;
}

bool AudioSource::isPlaying() const {
    auto* a = AudioService::Current();
    // The backend counts paused voices as playing, so paused_ has to be checked too.
    return a && voice_ >= 0 && !paused_ && a->backend().IsPlaying(voice_);
}

float AudioSource::time() const {
    auto* a = AudioService::Current();
    return a && voice_ >= 0 ? a->backend().Time(voice_) : 0;
}

void AudioSource::PlayOneShot(const Asset<AudioClip>& oneShot, float volumeScale) {
    auto* a = AudioService::Current();
    if (a && oneShot) a->PlayOneShot(*this, *oneShot, volumeScale);
}

void AudioListener::OnEnable() { gs::AudioListeners().push_back(this); }
void AudioListener::OnDisable() { std::erase(gs::AudioListeners(), this); }
