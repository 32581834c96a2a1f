// Voices that keep time without sound: playing, looping and ending exactly as on a device.
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace {
// A voice id is an index into the vector, so slots are never erased: DestroyVoice only clears
// `used`, and CreateVoice takes the lowest free slot before it grows the vector. No id is range
// checked, so callers must pass one that CreateVoice returned.
class SilentAudioBackend : public AudioBackend {
public:
    const char* Name() const override { return "silent"; }
    int CreateVoice() override {
        for (size_t i = 0; i < voices.size(); ++i)
            if (!voices[i].used) {
                // The whole slot is reset, otherwise the new voice would inherit the pitch and
                // play state of the one before it.
                voices[i] = Voice{};
                voices[i].used = true;
                return static_cast<int>(i);
            }
        voices.push_back(Voice{});
        voices.back().used = true;
        return static_cast<int>(voices.size() - 1);
    }
    void DestroyVoice(int v) override { voices[static_cast<size_t>(v)].used = false; }
    void Play(int v, const AudioClip& clip, bool loop) override {
        Voice& x = voices[static_cast<size_t>(v)];
        x.length = clip.length();
        x.loop = loop;
        x.time = 0;
        // A clip of zero length never starts, so Advance has no empty clip to wrap.
        x.playing = x.length > 0;
        x.paused = false;
    }
    void Stop(int v) override {
        voices[static_cast<size_t>(v)].playing = false;
        voices[static_cast<size_t>(v)].time = 0;
    }
    void Pause(int v, bool p) override { voices[static_cast<size_t>(v)].paused = p; }
    // A paused voice still counts as playing; only its clock stands still.
    bool IsPlaying(int v) const override { return voices[static_cast<size_t>(v)].playing; }
    float Time(int v) const override { return voices[static_cast<size_t>(v)].time; }
    void SetGain(int, float) override {}
    void SetPitch(int v, float p) override { voices[static_cast<size_t>(v)].pitch = p; }
    void SetPlacement(int, bool, Vector3, float, float) override {}
    void SetListener(Vector3, Vector3, Vector3) override {}
    void SetMasterGain(float g) override { master = g; }
    float MasterGain() const override { return master; }
    void Advance(float dt) override {
        for (auto& x : voices) {
            if (!x.used || !x.playing || x.paused) continue;
            // Pitch scales the clock: at pitch 2, a step of 0.1 s moves the voice on by 0.2 s.
            x.time += dt * x.pitch;
            if (x.time >= x.length) {
                // A loop keeps the remainder instead of restarting at 0, so large steps don't
                // drift: time 2.3 in a clip of length 1 becomes 0.3.
                if (x.loop && x.length > 0) {
                    while (x.time >= x.length) x.time -= x.length;
                } else {
                    x.playing = false;
                    x.time = 0;
                }
            }
        }
    }

private:
    struct Voice {
        bool used = false, playing = false, paused = false, loop = false;
        float length = 0, time = 0, pitch = 1;
    };
    std::vector<Voice> voices;
    float master = 1;
};
} // namespace

std::unique_ptr<AudioBackend> MakeSilentAudioBackend() { return std::make_unique<SilentAudioBackend>(); }
