/*
 * Runs game audio on one backend, chosen in the constructor, with the silent one as the fallback.
 * Sources hold voice numbers that this service tunes, while one-shot voices belong to the service
 * itself. Once a frame LateFrame advances the backend clock, moves the listener, reapplies source
 * settings and gives back finished one-shots. The static pointer lets other code reach the running
 * service.
 */
#include "engine/audio/AudioService.h"

#include <algorithm>

#include "engine/audio/SoundSynth.h"
#include "engine/core/Engine.h"
#include "platform/Time.h"

static ServiceRegistrar registrar("audio", 5, [](Engine& engine, const EngineSettings&) -> std::unique_ptr<EngineService> {
    return std::make_unique<AudioService>(engine, AudioService::Settings{});
});

namespace {
AudioService* current = nullptr;
}
namespace gs {
std::vector<AudioSource*>& AudioSources();
std::vector<AudioListener*>& AudioListeners();
} // namespace gs

AudioService::AudioService(Engine& engine, Settings settings) {
    current = this;
    // The main mixer is static and outlives a service, so levels set under an earlier service
    // would otherwise carry over.
    AudioMixer::Main()->ResetParameters();
    // An explicit OpenAL setting tries the device even when headless; only Auto looks at the
    // headless flag.
    bool wantAL = settings.backend == Backend::OpenAL || (settings.backend == Backend::Auto && !engine.settings().headless);
    if (wantAL) {
        std::string why;
        backend_ = MakeOpenALBackend(why);
        if (backend_) {
            deviceOpen_ = true;
            Debug::Log(std::string("audio: ") + backend_->Name());
        } else {
            Debug::LogWarning("audio: " + why + "; playing silently");
        }
    }
    if (!backend_) backend_ = MakeSilentAudioBackend();
    // Silent voices need only each clip's length; the samples are never heard.
    gs::SetClipsTimingOnly(!deviceOpen_);
    // Sources made before the service (none in a normal start) get their voices lazily.
}

AudioService::~AudioService() {
    // Sources can outlive the service, and -1 marks them as having no voice, so no number from the
    // old backend is used again.
    for (auto* s : gs::AudioSources()) s->voice_ = -1;   // the voices go with the backend
    backend_.reset();
    gs::SetClipsTimingOnly(false);
    // A newer service may already have taken the pointer, and it must stay registered.
    if (current == this) current = nullptr;
}

AudioService* AudioService::Current() { return current; }

// Only the source's own volume is clamped. Volume 0.5, scale 1 and a group at -20 dB give 0.5 * 1
// * 0.1 = 0.05.
float AudioService::GainOf(const AudioSource& s, float volumeScale) {
    return std::clamp(s.volume, 0.0f, 1.0f) * volumeScale * AudioMixer::Main()->GroupGain(s.outputAudioMixerGroup.name);
}

// Blend has no middle way here: from 0.5 up the source is fully placed in 3D, below it not at all.
// With minDistance 5 and maxDistance 3 the backend receives 5 and 5.01.
void AudioService::Apply(AudioSource& s) {
    if (s.voice_ < 0) return;
    backend_->SetGain(s.voice_, GainOf(s));
    backend_->SetPitch(s.voice_, std::max(0.01f, s.pitch));
    bool spatial = s.spatialBlend >= 0.5f;
    backend_->SetPlacement(s.voice_, spatial, s.transform().position(), std::max(0.01f, s.minDistance),
                           std::max(s.minDistance + 0.01f, s.maxDistance));
}

// Gain, pitch and placement are set before Play, so the sound starts with the right values. Later
// only the gain follows the source; pitch and position stay as they were at the start. The source
// is kept as a handle because it may be destroyed while the sound plays.
void AudioService::PlayOneShot(const AudioSource& from, const AudioClip& clip, float volumeScale) {
    int v = backend_->CreateVoice();
    backend_->SetGain(v, GainOf(from, volumeScale));
    backend_->SetPitch(v, std::max(0.01f, from.pitch));
    backend_->SetPlacement(v, from.spatialBlend >= 0.5f, from.transform().position(), std::max(0.01f, from.minDistance),
                           std::max(from.minDistance + 0.01f, from.maxDistance));
    backend_->Play(v, clip, false);
    oneShots_.push_back({v, from.GetHandle(), volumeScale});
}

void AudioService::LateFrame() {
    backend_->Advance(Time::unscaledDeltaTime);   // sound runs in real time, paused game or not
    // The first active listener wins. With none, the backend keeps the last placement it was
    // given.
    for (auto* l : gs::AudioListeners()) {
        if (!l->isActiveAndEnabled()) continue;
        Transform& t = l->transform();
        backend_->SetListener(t.position(), t.forward(), t.up());
        break;
    }
    for (auto* s : gs::AudioSources())
        if (s->voice_ >= 0) Apply(*s);
    // One-shots follow their source's volume and are given back when done.
    for (size_t i = 0; i < oneShots_.size(); ++i) {
        auto& o = oneShots_[i];
        auto* src = dynamic_cast<AudioSource*>(Object::Resolve(o.source));
        // Paused voices count as playing, so one-shots held in the background survive this test. A
        // one-shot whose source is gone is cut off.
        if (!backend_->IsPlaying(o.voice) || !src) {
            backend_->DestroyVoice(o.voice);
            // Stepping i back makes the loop visit the entry that moved into this slot. At i = 0
            // the unsigned value wraps and ++i brings it back to 0.
            oneShots_.erase(oneShots_.begin() + static_cast<long>(i--));
            continue;
        }
        backend_->SetGain(o.voice, GainOf(*src, o.volumeScale));
    }
}

void AudioService::Background(bool inBackground) {
    backend_->SetMasterGain(inBackground ? 0.0f : 1.0f);
    if (!inBackground) {
        for (int v : heldInBackground_) backend_->Pause(v, false);
        heldInBackground_.clear();
        return;
    }
    auto hold = [this](int v) {
        if (v < 0 || !backend_->IsPlaying(v)) return;
        backend_->Pause(v, true);
        heldInBackground_.push_back(v);
    };
    // Sources the game paused itself are left out, or the return from the background would start
    // them again.
    for (auto* s : gs::AudioSources())
        if (!s->paused_) hold(s->voice_);
    for (auto& o : oneShots_) hold(o.voice);
}

void AudioService::Shutdown() {
    for (auto& o : oneShots_) backend_->DestroyVoice(o.voice);
    oneShots_.clear();
}

// Both queries also work without a running service: no device is open and the name is "silent".
bool AudioStatus::deviceOpen() { return current && current->deviceOpen(); }
std::string AudioStatus::deviceName() { return current ? current->backend().Name() : "silent"; }
