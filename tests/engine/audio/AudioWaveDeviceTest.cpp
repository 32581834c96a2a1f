// The real path: OpenAL Soft's wave driver records what the device plays while a scene plays
// "Reward" through the audio manager. OpenAL reads its configuration once per process, so the
// recording runs in a child process of this test binary.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "game/menus/AudioManager.h"

extern char** environ;

namespace {
const char* kChildVar = "GS_WAVE_TEST_OUTPUT";

void RecordInChild(const std::string& wav) {
    std::string conf = wav + ".conf";
    std::ofstream(conf) << "drivers=wave\n[wave]\nfile=" << wav << "\n";
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    EngineSettings s;
    s.contentDir = GS_SOURCE_DIR "/content";
    s.services = {"none"};
    Engine engine(s);
    engine.AddService(std::make_unique<AudioService>(engine, AudioService::Settings{AudioService::Backend::OpenAL}));
    ASSERT_TRUE(AudioStatus::deviceOpen());
    Prefab scene{"tests/audio.json", Json::parse(R"({ "name": "Audio", "components": [ { "type": "AudioManager",
        "Sfx": [ { "name": "Reward", "clip": "sounds/Reward.json", "mixer": "SFX", "volume": 1 } ] } ] })")};
    ASSERT_NE(Instantiate(scene), nullptr);
    engine.Step(0.02f);
    AudioManager::instance->PlaySFX("Reward");
    const Ref<AudioSource>& source = AudioManager::instance->Sfx[0].source;
    ASSERT_TRUE(source);
    // The wave driver mixes in real time, and on a busy machine as late as it is let: wait
    // until the whole clip has been mixed (the voice stops), however long that takes. The
    // bound only turns a voice that never stops into a failure instead of a hang.
    int polls = 0;
    while (source->isPlaying()) {
        ASSERT_LT(++polls, 6000) << "the reward sound never finished playing";
        engine.Step(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
// Runs one test of this binary in a fresh process, without any OpenAL settings of ours.
int RunChild(const std::string& test, const std::string& var) {
    std::string filter = "--gtest_filter=" + test;
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("ALSOFT_", 0) != 0 && std::string(*e).rfind("GTEST_", 0) != 0) envs.push_back(*e);
    envs.push_back(var);
    std::vector<char*> envp;
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

TEST(AudioWaveDevice, WithoutASoundCardTheGameStillOpensADevice) {
    if (std::getenv("GS_AUDIO_PROBE_CHILD")) {
        EngineSettings s;
        s.services = {"none"};
        Engine engine(s);
        engine.AddService(std::make_unique<AudioService>(engine, AudioService::Settings{AudioService::Backend::OpenAL}));
        // The default device when there is a card; the null driver chosen for us when there is none.
        EXPECT_TRUE(AudioStatus::deviceOpen()) << AudioStatus::deviceName();
        return;
    }
    EXPECT_EQ(RunChild("AudioWaveDevice.WithoutASoundCardTheGameStillOpensADevice", "GS_AUDIO_PROBE_CHILD=1"), 0);
}

TEST(AudioWaveDevice, ASceneThatPlaysRewardIsHeardOnTheDevice) {
    if (const char* out = std::getenv(kChildVar)) {
        RecordInChild(out);
        return;
    }
    std::string wav = (std::filesystem::temp_directory_path() / ("gs-wave-" + std::to_string(getpid()) + ".wav")).string();
    std::filesystem::remove(wav);
    ASSERT_EQ(RunChild("AudioWaveDevice.ASceneThatPlaysRewardIsHeardOnTheDevice", std::string(kChildVar) + "=" + wav), 0)
        << "the recording run failed";

    std::ifstream in(wav, std::ios::binary);
    ASSERT_TRUE(in) << "the wave driver wrote no file " << wav;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    // Find the data chunk and look at its 16-bit samples.
    size_t pos = 12, dataAt = 0, dataLen = 0;
    int bits = 16;
    while (pos + 8 <= bytes.size()) {
        std::string id(bytes.data() + pos, 4);
        uint32_t len = 0;
        std::memcpy(&len, bytes.data() + pos + 4, 4);
        if (id == "fmt ") std::memcpy(&bits, bytes.data() + pos + 8 + 14, 2), bits &= 0xFFFF;
        if (id == "data") {
            dataAt = pos + 8;
            dataLen = std::min<size_t>(len, bytes.size() - dataAt);
            break;
        }
        pos += 8 + len;
    }
    ASSERT_GT(dataLen, 0u);
    int loud = 0, peak = 0;
    if (bits == 16) {
        for (size_t i = dataAt; i + 1 < dataAt + dataLen; i += 2) {
            int16_t v;
            std::memcpy(&v, bytes.data() + i, 2);
            peak = std::max(peak, std::abs(static_cast<int>(v)));
            loud += std::abs(static_cast<int>(v)) > 500;
        }
    } else {
        for (size_t i = dataAt; i < dataAt + dataLen; ++i) {
            int v = static_cast<unsigned char>(bytes[i]) - 128;
            peak = std::max(peak, std::abs(v) * 256);
            loud += std::abs(v) > 2;
        }
    }
    EXPECT_GT(peak, 3000) << "the device heard silence";
    EXPECT_GT(loud, 1000) << "only a click, not the reward sound";
    std::filesystem::remove(wav);
    std::filesystem::remove(wav + ".conf");
}
