#pragma once
// One named sound of the audio manager's lists: its clip, how loud and how high it plays, and
// the source made for it when the manager starts.
#include <string>

#include "platform/Audio.h"

class Sound {
public:
    std::string name;                    // the lookup name, "Reward"
    Asset<AudioClip> clip;
    AudioMixerGroup mixer{"SFX"};        // "SFX" or "BG"
    float volume = 0.7f;                 // [0, 1]
    float pitch = 1;                     // [> 0]
    bool loop = false;
    Ref<AudioSource> source;             // made at the manager's first frame

    // The source takes this sound's clip, mixer group and loop flag.
    void SetSource(AudioSource* s);
    void Play();                         // volume and pitch, then from the start
    void Stop();

    GS_RECORD(Sound, name, clip, mixer, volume, pitch, loop)
};
