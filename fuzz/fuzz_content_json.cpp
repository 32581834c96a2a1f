// Any bytes as an authored JSON file: parsed, or refused with the file and place.
#include "FuzzTarget.h"
#include "engine/content/ContentFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    Json j;
    std::string error;
    if (!ContentFiles::ParseJson(std::string(fuzz::Bytes(data, size)), "data/fuzz.json", j, error) &&
        error.rfind("data/fuzz.json", 0) != 0)
        __builtin_trap();   // a refusal must name the file
    return 0;
}
