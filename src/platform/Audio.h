#pragma once
// Sounds: clips synthesised at load from recipes under content/sounds, sources that play them
// (2D for music and the interface, 3D at their object for the world), and the game's mixer
// with the groups "SFX" and "BG" whose volumes are set in decibels.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Scene.h"

// A mono clip of 16-bit samples, made from a recipe ("sounds/Reward.json").
struct AudioClip {
    std::string assetPath;
    int sampleRate = 44100;              // [Hz]
    std::vector<int16_t> samples;
    bool seamless = false;               // made to loop: its end runs into its start
    float length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0; }
    static std::shared_ptr<const AudioClip> LoadAsset(const std::string& path, std::string& error);
};

// The game's mixer (content/sounds/mixer.json): groups, each with an exposed volume parameter
// in decibels. -80 dB and below is silence; 0 dB is full volume.
class AudioMixer {
public:
    static constexpr float kSilenceDb = -80.0f;
    struct Group {
        std::string name;        // "SFX"
        std::string parameter;   // the exposed parameter that sets its volume, "SFX"
    };
    std::string assetPath;
    std::vector<Group> groups;

    // False (and a warning) for a parameter the mixer does not expose. Values below -80 dB,
    // minus infinity included, are held at -80 dB.
    bool SetFloat(std::string_view parameter, float decibels) const;
    bool GetFloat(std::string_view parameter, float& decibels) const;
    float GroupGain(std::string_view group) const;   // linear [0, 1]
    bool HasGroup(std::string_view group) const;

    static std::shared_ptr<const AudioMixer> LoadAsset(const std::string& path, std::string& error);
    // The mixer every source is routed through: sounds/mixer.json, or the two standard groups
    // when the content has no mixer file.
    static std::shared_ptr<const AudioMixer> Main();
    void ResetParameters() const;    // every group back to 0 dB

    mutable std::vector<float> decibels_;   // per group
};

// The mixer group a source plays through, by name: "SFX" or "BG".
struct AudioMixerGroup {
    std::string name;
    bool operator==(const AudioMixerGroup&) const = default;
};
template <>
struct FieldCodec<AudioMixerGroup> {
    static void Read(AudioMixerGroup& v, const Json& j, LoadContext& c);
    static Json Write(const AudioMixerGroup& v, SaveContext& c);
};

class AudioSource : public Behaviour {
public:
    Asset<AudioClip> clip;
    float volume = 1;                    // [0, 1]
    float pitch = 1;                     // playback speed [> 0]
    bool loop = false;
    bool playOnAwake = false;            // plays when the object is first shown
    AudioMixerGroup outputAudioMixerGroup{"SFX"};
    float spatialBlend = 0;              // 0: heard the same everywhere; 1: heard from its object (>= 0.5 counts as 1)
    float minDistance = 1;               // full volume up to here [m, > 0]
    float maxDistance = 60;              // no more quieter beyond here [m, > minDistance]

    void Play();                         // from the start, also when already playing
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    float time() const;                  // seconds into the clip
    // Plays a clip over whatever this source plays, on a voice of its own.
    void PlayOneShot(const Asset<AudioClip>& oneShot, float volumeScale = 1);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    GS_FIELDS(AudioSource, clip, volume, pitch, loop, playOnAwake, outputAudioMixerGroup, spatialBlend, minDistance,
              maxDistance)

    int voice_ = -1;                     // the backend's voice, -1 before the first Play
    bool playedOnAwake_ = false;
    bool paused_ = false;
};

// The ears: 3D sources are heard from the first enabled listener (normally on the camera).
class AudioListener : public Behaviour {
public:
    // While set, every sound of the game holds where it is and sounds started meanwhile wait
    // too (a full-screen advertisement is up); cleared, they all go on.
    static void SetPause(bool paused);
    static bool pause();

    void OnEnable() override;
    void OnDisable() override;
    GS_FIELDS(AudioListener)
};

struct AudioStatus {
    static bool deviceOpen();            // a real OpenAL device (or its null or wave driver) is playing
    static std::string deviceName();     // "silent" without one
};
