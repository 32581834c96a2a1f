// Any bytes as an animation controller and as a clip.
#include "FuzzTarget.h"
#include "platform/Animation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    std::string text(fuzz::Bytes(data, size)), error;
    // A refusal has to name the file it was given; the trap turns one that does not into a crash,
    // which keeps the input.
    if (!AnimatorController::Parse(text, "anim/fuzz.json", error) && error.find("anim/fuzz.json") == std::string::npos)
        __builtin_trap();
    // Leaves the clip's check only its own message.
    error.clear();
    if (!AnimationClip::Parse(text, "anim/fuzz.clip.json", error) && error.find("anim/fuzz.clip.json") == std::string::npos)
        __builtin_trap();
    return 0;
}
