// Any bytes as a recorded run handed to --replay: read, or refused with the file and line.
#include <sstream>

#include "FuzzTarget.h"
#include "engine/input/InputRecording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    std::istringstream in{std::string(fuzz::Bytes(data, size))};
    InputRecording recording;
    std::string error;
    if (!InputRecording::Parse(in, "fuzz.rec", recording, error) && error.find("fuzz.rec") == std::string::npos)
        __builtin_trap();
    return 0;
}
