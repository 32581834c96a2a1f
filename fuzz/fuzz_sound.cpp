// Any bytes as a sound recipe (synthesised, or measured only as the headless engine does) and
// as the mixer file.
#include <vector>

#include "FuzzTarget.h"
#include "engine/audio/SoundSynth.h"
#include "engine/content/ContentFiles.h"
#include "platform/Audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    // Without a first byte there is no mode to read, and size - 1 would wrap round to a huge
    // length.
    if (size == 0) return 0;
    static fuzz::FuzzContent content;
    std::string_view text = fuzz::Bytes(data + 1, size - 1);
    Json recipe;
    std::string error;
    // Text that is not JSON skips the synthesiser but still reaches the mixer below.
    if (ContentFiles::ParseJson(std::string(text), "sounds/fuzz.json", recipe, error)) {
        std::vector<int16_t> samples;
        int rate = 0;
        bool seamless = false;
        // The lowest bit of the first byte sets the last argument: 2 passes false, 3 passes true,
        // with the same recipe text.
        if (!gs::SynthesizeRecipe(recipe, "sounds/fuzz.json", samples, rate, seamless, error, (data[0] & 1) != 0) &&
            error.find("sounds/fuzz.json") == std::string::npos)
            __builtin_trap();
    }
    content.Put("sounds/mixer.json", text);
    error.clear();
    if (!AudioMixer::LoadAsset("sounds/mixer.json", error) && error.find("sounds/mixer.json") == std::string::npos)
        __builtin_trap();
    return 0;
}
