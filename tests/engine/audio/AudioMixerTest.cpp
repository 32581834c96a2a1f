// The mixer's two volumes in decibels, down to silence.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/content/ContentFiles.h"
#include "support/TempFolder.h"
#include "platform/Audio.h"

// Checks that the main mixer turns decibels into a linear gain for one group, and that broken
// mixer files are refused with a useful message. Both tests point the global content root at a
// folder before loading, and the first also resets the shared mixer before and after its changes.
TEST(AudioMixer, DecibelsSetTheGroupsVolumeAndMinusInfinityIsSilence) {
    ContentFiles::SetRoot(GS_SOURCE_DIR "/content");
    auto mixer = AudioMixer::Main();
    mixer->ResetParameters();
    struct Case {
        float db;
        // Values below -80 are held at -80, so -120 and minus infinity both read back as -80.
        float stored;
        // The gain is 10^(db/20), so -20 gives 0.1; at the -80 floor silence is expected.
        float gain;
    } cases[] = {
        {0, 0, 1},
        {-6.0206f, -6.0206f, 0.5f},
        {-20, -20, 0.1f},
        {-80, -80, 0},
        {-120, -80, 0},
        {-std::numeric_limits<float>::infinity(), -80, 0},
    };
    for (auto& k : cases) {
        ASSERT_TRUE(mixer->SetFloat("SFX", k.db));
        // Starts at a value no case stores, so a read that writes nothing fails.
        float got = 1;
        ASSERT_TRUE(mixer->GetFloat("SFX", got));
        EXPECT_FLOAT_EQ(got, k.stored) << k.db;
        EXPECT_NEAR(mixer->GroupGain("SFX"), k.gain, 1e-4f) << k.db;
        EXPECT_FLOAT_EQ(mixer->GroupGain("BG"), 1) << "the other group is untouched";
    }
    float x = 0;
    EXPECT_FALSE(mixer->SetFloat("Master", 0));
    EXPECT_FALSE(mixer->GetFloat("Master", x));
    // The last case leaves SFX silent.
    mixer->ResetParameters();
}

// A mixer file with a value of the wrong type is refused with the file and field.
TEST(AudioMixer, BrokenMixerFilesNameTheFileAndField) {
    TempFolder content;
    ContentFiles::SetRoot(content.path());
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({ "groups": [ { "name": "SFX", "parameter": 5 } ] })", "field \"groups[0].parameter\": expected a parameter name"},
        {R"({ "groups": [ { "name": ["SFX"] } ] })", "field \"groups[0].name\": expected a group name"},
        {R"({ "groups": { "name": "SFX" } })", "field \"groups\": a mixer lists its groups"},
        {R"({ "groups": [ { "name": "SFX", "parameter": 1e999 } ] })", "cannot be read (number overflow"},
    };
    int n = 0;
    for (auto& k : cases) {
        // Each case its own file: loaded assets are kept by path.
        std::string path = "sounds/mixer" + std::to_string(n++) + ".json";
        content.Write(path, k.text);
        std::string error;
        EXPECT_EQ(AudioMixer::LoadAsset(path, error), nullptr) << k.text;
        // The message must begin with the path.
        EXPECT_EQ(error.rfind(path, 0), 0u) << error;
        EXPECT_NE(error.find(k.message), std::string::npos) << k.text << "\n  got: " << error;
    }
    // The temporary folder goes away with this test, so the root must not stay on it.
    ContentFiles::SetRoot(GS_CONTENT_DIR);
}
