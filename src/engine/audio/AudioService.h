#pragma once
// The "audio" service: owns the backend (OpenAL in a window, a silent clock headless), keeps
// every source's volume in step with the mixer, places 3D sources and the listener, and
// mutes the game while it is in the background.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/EngineService.h"

class AudioService : public EngineService {
public:
    enum class Backend { Auto, OpenAL, Silent };   // Auto: silent when headless, else OpenAL
    struct Settings {
        Backend backend = Backend::Auto;
    };
    AudioService(Engine& engine, Settings settings);
    ~AudioService() override;
    const char* Name() const override { return "audio"; }
    static AudioService* Current();

    AudioBackend& backend() { return *backend_; }
    bool deviceOpen() const { return deviceOpen_; }
    // A voice that plays `clip` once and is given back when it ends.
    void PlayOneShot(const AudioSource& from, const AudioClip& clip, float volumeScale);
    // Volume of a source as heard: its volume times its mixer group's.
    static float GainOf(const AudioSource& s, float volumeScale = 1);
    void Apply(AudioSource& s);            // gain, pitch and placement now

    void LateFrame() override;
    // Away: silent, and every playing voice holds where it is, so the music goes on from there.
    void Background(bool inBackground) override;
    void Shutdown() override;

private:
    struct OneShot {
        int voice;
        Handle source;
        float volumeScale;
    };
    std::unique_ptr<AudioBackend> backend_;
    bool deviceOpen_ = false;
    std::vector<OneShot> oneShots_;
    std::vector<int> heldInBackground_;   // voices paused by the background, to go on at the return
};
