#pragma once
// Where voices play: OpenAL Soft (a sound card, or its null or wave driver), or a silent
// backend that only keeps time, so headless runs follow the same logic deterministically.
#include <memory>
#include <string>

#include "platform/Audio.h"

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    virtual int CreateVoice() = 0;                 // >= 0
    virtual void DestroyVoice(int voice) = 0;
    virtual void Play(int voice, const AudioClip& clip, bool loop) = 0;   // from the start
    virtual void Stop(int voice) = 0;
    virtual void Pause(int voice, bool paused) = 0;
    virtual bool IsPlaying(int voice) const = 0;  // paused voices count as playing
    virtual float Time(int voice) const = 0;      // [s] into the clip
    virtual void SetGain(int voice, float gain) = 0;
    virtual void SetPitch(int voice, float pitch) = 0;
    // spatial false: heard the same everywhere.
    virtual void SetPlacement(int voice, bool spatial, Vector3 position, float minDistance, float maxDistance) = 0;
    virtual void SetListener(Vector3 position, Vector3 forward, Vector3 up) = 0;
    virtual void SetMasterGain(float gain) = 0;
    virtual float MasterGain() const = 0;
    virtual void Advance(float realSeconds) = 0;   // the silent backend's clock
    virtual void ForgetClip(const AudioClip*) {}
};

std::unique_ptr<AudioBackend> MakeSilentAudioBackend();
// nullptr (with `why`) when no OpenAL device opens.
std::unique_ptr<AudioBackend> MakeOpenALBackend(std::string& why);
