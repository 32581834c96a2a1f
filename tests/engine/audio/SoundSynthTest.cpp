// The game's sounds are made from the recipes under content/sounds: every one loads, is heard,
// does not clip, and the music loops without a seam. Broken recipes say where they are broken.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/audio/SoundSynth.h"
#include "engine/content/ContentFiles.h"
#include "platform/Audio.h"

namespace {
struct Stats {
    double rms = 0;
    // Largest magnitude on the 16-bit scale, from 0 to 32768.
    int peak = 0;
};
// Walks the samples once, gathering the sum of squares for the rms and the largest magnitude for
// the peak.
Stats Measure(const AudioClip& c) {
    Stats s;
    double sum = 0;
    for (int16_t v : c.samples) {
        // Summed as double because an int would overflow at once: 32767 squared is about 1.07e9,
        // so two such squares fit and a third does not.
        sum += static_cast<double>(v) * v;
        // Widened to int before the sign is dropped, since 32768, the magnitude of -32768, does
        // not fit in 16 bits.
        s.peak = std::max(s.peak, std::abs(static_cast<int>(v)));
    }
    // A clip without samples gets rms 0; dividing 0 by 0 would give NaN, which fails every
    // comparison.
    s.rms = c.samples.empty() ? 0 : std::sqrt(sum / c.samples.size());
    return s;
}
} // namespace

TEST(SoundSynth, EveryRecipeOfTheGameMakesAnAudibleUnclippedClip) {
    // The root is shared by the whole process and other tests point it at temporary folders, so
    // each test that reads shipped content sets it first.
    ContentFiles::SetRoot(GS_SOURCE_DIR "/content");
    int count = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(GS_SOURCE_DIR "/content/sounds")) {
        // mixer.json lies among the recipes but is not loaded as a clip. The match is on the file
        // name alone, so it is skipped in subfolders too.
        if (e.path().extension() != ".json" || e.path().filename() == "mixer.json") continue;
        // LoadAsset is given paths relative to the content root, such as "sounds/MainMenu.json",
        // while the iterator yields full ones.
        std::string path = std::filesystem::relative(e.path(), GS_SOURCE_DIR "/content").string();
        std::string error;
        auto clip = AudioClip::LoadAsset(path, error);
        ASSERT_TRUE(clip) << error;
        Stats s = Measure(*clip);
        EXPECT_GT(s.peak, 3000) << path << " is too quiet to hear";
        // A sample at 32767 or -32768 counts as clipped, so the highest peak that passes is 32766.
        EXPECT_LT(s.peak, 32767) << path << " clips";
        EXPECT_GT(clip->length(), 0.01f) << path;
        ++count;
    }
    // Without a lower bound, a folder with no recipes would pass, as the loop would check nothing.
    // Adding recipes needs no change here; removing some may.
    EXPECT_GE(count, 39);
}

// The names are listed by hand, so a newly played sound has to be added here. This only asks that
// the file exists; the test above loads the recipes.
TEST(SoundSynth, EverySoundNameTheGamePlaysHasARecipe) {
    ContentFiles::SetRoot(GS_SOURCE_DIR "/content");
    for (const char* name : {"Ammo", "Defeat", "Heal", "LetGo", "Lose", "NextLevel", "Pause", "Reward", "Round", "SpinWheel",
                             "Star", "Typing", "UnlockMusic", "Victory", "Win", "MainMenu", "GameMusic", "Click"})
        EXPECT_TRUE(ContentFiles::Exists(std::string("sounds/") + name + ".json")) << name;
}

TEST(SoundSynth, MusicLoopsAreLongAndSeamless) {
    ContentFiles::SetRoot(GS_SOURCE_DIR "/content");
    for (const char* path : {"sounds/MainMenu.json", "sounds/GameMusic.json"}) {
        std::string error;
        auto clip = AudioClip::LoadAsset(path, error);
        ASSERT_TRUE(clip) << error;
        EXPECT_TRUE(clip->seamless);
        EXPECT_GE(clip->length(), 12.0f) << path << ": a loop heard for minutes should not be short";
        // The last sample runs on into the first as the next sample would.
        const auto& s = clip->samples;
        // When the clip loops, the sample heard after the last one is the first, so this
        // difference is the step at the seam.
        int jump = std::abs(static_cast<int>(s.back()) - static_cast<int>(s.front()));
        int step = 0;
        // The largest step between neighbours sets the allowance for the seam: if it is 900, a
        // seam jump of 850 passes and one of 950 fails.
        for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(static_cast<int>(s[i]) - s[i - 1]));
        EXPECT_LE(jump, step) << path << ": the seam is a bigger jump than any inside the loop";
        // Not one droning note: the loudness moves with the beat (rms per 16th note varies).
        double lo = 1e9, hi = 0;
        // An eighth of a second is a 16th note at 120 beats a minute. At 44100 Hz that makes 5512
        // samples, so a 12 second loop gives 96 windows.
        size_t win = static_cast<size_t>(clip->sampleRate / 8);
        // Only whole windows are measured; the samples left at the end are dropped, as a short
        // remainder would give an rms that does not compare with the others.
        for (size_t w = 0; w + win < s.size(); w += win) {
            double sum = 0;
            for (size_t i = w; i < w + win; ++i) sum += static_cast<double>(s[i]) * s[i];
            double rms = std::sqrt(sum / win);
            lo = std::min(lo, rms), hi = std::max(hi, rms);
        }
        // With the quietest window at 2000, the loudest must be above 3000. A steady tone gives
        // nearly equal windows and fails.
        EXPECT_GT(hi, lo * 1.5) << path;
    }
}

// The recipes are valid JSON that is wrong in meaning, since Json::parse runs before the
// synthesizer sees them. In the first length case, start and duration alone make 1200 s, yet the
// field named is the repeat.
TEST(SoundSynth, BrokenRecipesNameTheFileAndField) {
    struct Case {
        const char* recipe;
        const char* message;
    } cases[] = {
        {R"({ "voices": [ { "wave": "piano" } ] })", "field \"voices[0].wave\": expected sine, square"},
        {R"({ "voices": [ { "freq": -3 } ] })", "field \"voices[0].freq\": value out of range"},
        {R"({ "voices": [ { "colour": 1 } ] })", "field \"voices[0].colour\": unknown voice field"},
        {R"({ "volume": 1, "voices": [ {} ] })", "field \"volume\": unknown recipe field"},
        {R"({ "instruments": { "a": {} }, "tracks": [ { "instrument": "a", "notes": "C4 H9" } ] })",
         "field \"tracks[0].notes\": \"H9\" is not a note"},
        {R"({ "instruments": { "a": {} }, "tracks": [ { "instrument": "b", "notes": "C4" } ] })",
         "field \"tracks[0].instrument\": no instrument \"b\""},
        {R"({ "gain": 1 })", "makes no sound"},
        // Values of the wrong type are refused like values out of range, never thrown.
        {R"({ "loop": "yes", "voices": [ {} ] })", "field \"loop\": expected true or false"},
        {R"({ "instruments": { "a": {} }, "tracks": [ { "instrument": 3, "notes": "C4" } ] })",
         "field \"tracks[0].instrument\": expected a text"},
        {R"({ "instruments": { "a": {} }, "tracks": [ { "instrument": "a", "notes": [1] } ] })",
         "field \"tracks[0].notes\": expected a text"},
        {R"({ "instruments": { "a": {} }, "tracks": [ 7 ] })", "field \"tracks[0].\": expected a track object"},
        // Lengths that would only fill the memory.
        {R"({ "voices": [ { "start": 600, "duration": 600, "repeat": 1000, "every": 60 } ] })",
         "field \"voices[0].repeat\": the voice ends after 600 s"},
        {R"({ "instruments": { "a": {} }, "tracks": [ { "instrument": "a", "notes": "C4:2000000000" } ] })",
         "field \"tracks[0].notes\": the track plays on after 600 s"},
    };
    for (auto& k : cases) {
        std::vector<int16_t> out;
        int rate = 0;
        bool seamless = false;
        std::string error;
        // The path is only a label for the messages here; the recipe comes from the string and no
        // such file is written.
        EXPECT_FALSE(gs::SynthesizeRecipe(Json::parse(k.recipe), "sounds/Broken.json", out, rate, seamless, error));
        EXPECT_NE(error.find("sounds/Broken.json"), std::string::npos) << error;
        // Matched as a part of the message, so an expected text may stop early, as the list of
        // waves does after "square".
        EXPECT_NE(error.find(k.message), std::string::npos) << k.recipe << "\n  got: " << error;
    }
}

TEST(SoundSynth, NoteNamesGiveEqualTemperedPitches) {
    struct Case {
        const char* name;
        // A negative value marks a name that must be refused.
        double hz;
    } cases[] = {{"A4", 440}, {"C4", 261.626}, {"A#3", 233.082}, {"Bb3", 233.082}, {"E2", 82.407}, {"H4", -1}, {"C", -1}, {"C44", -1}};
    // Pitches count semitones from A4: C4 lies nine below, 440 * 2^(-9/12) = 261.626. A#3 and Bb3
    // are the same key, eleven below, and must agree.
    for (auto& k : cases) {
        double f = gs::NoteFrequency(k.name);
        if (k.hz < 0) EXPECT_LT(f, 0) << k.name;
        else EXPECT_NEAR(f, k.hz, 0.01) << k.name;
    }
}

TEST(SoundSynth, AToneHasItsPitchAndLength) {
    std::vector<int16_t> out;
    int rate = 0;
    bool seamless = false;
    std::string error;
    // With no attack, decay or release and full sustain the level stays flat, so the sign changes
    // counted below come from the wave alone. At 8000 Hz a 100 Hz period is 80 samples, and half a
    // second is 4000.
    ASSERT_TRUE(gs::SynthesizeRecipe(
        Json::parse(R"({ "sampleRate": 8000, "voices": [ { "wave": "square", "freq": 100, "duration": 0.5, "attack": 0, "decay": 0, "sustain": 1, "release": 0 } ] })"),
        "t", out, rate, seamless, error))
        << error;
    EXPECT_EQ(rate, 8000);
    EXPECT_NEAR(static_cast<double>(out.size()) / rate, 0.5, 0.01);
    int crossings = 0;
    // Zero counts as positive. The 100 half periods have 99 borders between them, which the
    // tolerance of 2 covers.
    for (size_t i = 1; i < out.size(); ++i) crossings += (out[i - 1] < 0) != (out[i] < 0);
    EXPECT_NEAR(crossings, 100, 2) << "100 Hz for half a second: 50 periods, 100 sign changes";
}
