// Voices on OpenAL Soft. Without a sound card the default device does not open; the null
// driver then plays to nowhere, so the game runs the same. The driver list is read once per
// process at the first AL call, so whether the default device opens is tried first in a
// short-lived child process.
#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace {
// The answer comes back as the child's exit code. A child that crashes while probing counts as no
// device, and the game itself is unharmed.
bool DefaultDeviceOpens() {
    pid_t pid = fork();
    if (pid < 0) return true;   // cannot tell: try the real thing
    if (pid == 0) {
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, 2);   // the sound libraries complain loudly when there is no card
        ALCdevice* d = alcOpenDevice(nullptr);
        // _exit skips the exit handlers and buffered output copied from the parent; the system
        // reclaims the device.
        _exit(d ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Has to run before the first AL call in this process, since the variable set here is ignored
// after that.
void ChooseDriverOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    if (std::getenv("ALSOFT_DRIVERS") || std::getenv("ALSOFT_CONF")) return;   // chosen by the environment
    if (!DefaultDeviceOpens()) setenv("ALSOFT_DRIVERS", "null", 1);
}

// A voice number is an index into voices, and each clip is uploaded once and shared by all voices
// playing it. Open must succeed before any voice is made.
class OpenALAudioBackend : public AudioBackend {
public:
    bool Open(std::string& why) {
        ChooseDriverOnce();
        device = alcOpenDevice(nullptr);
        if (!device) {
            why = "no OpenAL device opens";
            return false;
        }
        context = alcCreateContext(device, nullptr);
        if (!context || !alcMakeContextCurrent(context)) {
            why = "OpenAL context could not be made";
            return false;
        }
        // Full volume up to the minimum distance, then minimum / distance, with no further drop
        // past the maximum. With 1 and 10, a source at 4 is heard at 0.25, and one at 50 still at
        // 0.1.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        const ALCchar* n = alcGetString(device, ALC_DEVICE_SPECIFIER);
        name = n ? n : "OpenAL";
        return true;
    }
    // Sources go before buffers, because OpenAL will not delete a buffer that a source still uses.
    // The context must be released before it is destroyed, and the device closes last. The null
    // checks cover an Open that failed halfway.
    ~OpenALAudioBackend() override {
        if (context) {
            for (auto& v : voices)
                if (v.used) alDeleteSources(1, &v.source);
            for (auto& [clip, buf] : buffers) alDeleteBuffers(1, &buf);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
    const char* Name() const override { return name.c_str(); }
    // Fills the first free slot before growing: with 0, 1 and 2 in use, destroying 1 makes the
    // next call return 1. Holders must therefore forget a number once its voice is destroyed.
    int CreateVoice() override {
        ALuint s = 0;
        alGenSources(1, &s);
        for (size_t i = 0; i < voices.size(); ++i)
            if (!voices[i].used) {
                voices[i] = {true, s};
                return static_cast<int>(i);
            }
        voices.push_back({true, s});
        return static_cast<int>(voices.size() - 1);
    }
    void DestroyVoice(int v) override {
        auto& x = voices[static_cast<size_t>(v)];
        alSourceStop(x.source);
        alDeleteSources(1, &x.source);
        // The slot stays in the vector so that the other voices keep their numbers.
        x.used = false;
    }
    // Uploads on first use. The key is the clip's address, so an entry has to be removed with
    // ForgetClip before another clip can live at that address.
    ALuint Buffer(const AudioClip& clip) {
        auto it = buffers.find(&clip);
        if (it != buffers.end()) return it->second;
        ALuint b = 0;
        alGenBuffers(1, &b);
        // The size is in bytes, two per sample: 100 samples are 200 bytes. OpenAL positions mono
        // sounds in space.
        alBufferData(b, AL_FORMAT_MONO16, clip.samples.data(), static_cast<ALsizei>(clip.samples.size() * sizeof(int16_t)),
                     clip.sampleRate);
        buffers[&clip] = b;
        return b;
    }
    void Play(int v, const AudioClip& clip, bool loop) override {
        ALuint s = voices[static_cast<size_t>(v)].source;
        // A source's buffer cannot be changed while it is playing or paused.
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, static_cast<ALint>(Buffer(clip)));
        alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcePlay(s);
    }
    void Stop(int v) override { alSourceStop(voices[static_cast<size_t>(v)].source); }
    void Pause(int v, bool p) override {
        ALuint s = voices[static_cast<size_t>(v)].source;
        if (p) alSourcePause(s);
        else {
            ALint st = 0;
            alGetSourcei(s, AL_SOURCE_STATE, &st);
            // alSourcePlay on a source that is not paused would start it from the beginning.
            if (st == AL_PAUSED) alSourcePlay(s);
        }
    }
    bool IsPlaying(int v) const override {
        ALint st = 0;
        alGetSourcei(voices[static_cast<size_t>(v)].source, AL_SOURCE_STATE, &st);
        return st == AL_PLAYING || st == AL_PAUSED;
    }
    float Time(int v) const override {
        ALfloat t = 0;
        alGetSourcef(voices[static_cast<size_t>(v)].source, AL_SEC_OFFSET, &t);
        return t;
    }
    void SetGain(int v, float g) override { alSourcef(voices[static_cast<size_t>(v)].source, AL_GAIN, g); }
    void SetPitch(int v, float p) override { alSourcef(voices[static_cast<size_t>(v)].source, AL_PITCH, p); }
    void SetPlacement(int v, bool spatial, Vector3 p, float minD, float maxD) override {
        ALuint s = voices[static_cast<size_t>(v)].source;
        // A relative source at the origin sits on the listener, wherever that moves, so it sounds
        // the same everywhere.
        alSourcei(s, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
        if (spatial) alSource3f(s, AL_POSITION, p.x, p.y, -p.z);   // OpenAL looks down -z; the game looks down +z
        else alSource3f(s, AL_POSITION, 0, 0, 0);
        alSourcef(s, AL_REFERENCE_DISTANCE, minD);
        alSourcef(s, AL_MAX_DISTANCE, maxD);
    }
    void SetListener(Vector3 p, Vector3 f, Vector3 u) override {
        alListener3f(AL_POSITION, p.x, p.y, -p.z);
        // Forward first, then up, with z negated as for positions, so that left and right stay
        // correct.
        ALfloat o[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
        alListenerfv(AL_ORIENTATION, o);
    }
    // Listener gain scales all voices at once and leaves their own gains alone.
    void SetMasterGain(float g) override { alListenerf(AL_GAIN, g); }
    float MasterGain() const override {
        ALfloat g = 1;
        alGetListenerf(AL_GAIN, &g);
        return g;
    }
    // OpenAL plays on its own clock.
    void Advance(float) override {}
    void ForgetClip(const AudioClip* clip) override {
        auto it = buffers.find(clip);
        if (it == buffers.end()) return;
        alDeleteBuffers(1, &it->second);
        buffers.erase(it);
    }

private:
    struct Voice {
        bool used = false;
        ALuint source = 0;
    };
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string name;
    std::vector<Voice> voices;
    std::map<const AudioClip*, ALuint> buffers;
};
} // namespace

std::unique_ptr<AudioBackend> MakeOpenALBackend(std::string& why) {
    auto b = std::make_unique<OpenALAudioBackend>();
    // On failure the destructor releases whatever Open had acquired.
    if (!b->Open(why)) return nullptr;
    return b;
}
