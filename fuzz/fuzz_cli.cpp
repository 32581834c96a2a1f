// Any bytes as the program's command-line values: each line one value for the readers of
// --set, --clock, the level flags and `prefs` (get and set in a folder of the fuzzer's own).
#include <stdlib.h>

#include <sstream>
#include <vector>

#include "FuzzTarget.h"
#include "app/BotRunner.h"
#include "engine/prefs/PrefsCommand.h"
#include "platform/Device.h"
#include "platform/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    static const std::string dir = [] {
        char pattern[] = "/tmp/gs-fuzz-cli-XXXXXX";
        return std::string(mkdtemp(pattern) ? pattern : "/tmp");
    }();
    std::vector<std::string> lines;
    std::istringstream in{std::string(fuzz::Bytes(data, size))};
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::string error;
    for (const std::string& line : lines) {
        (void)Settings::Apply(line, error);
        (void)DateTime::Parse(line);
        (void)DateTime::ParseTicks(line);
    }
    // The level flags as numbers: every combination is refused or valid, never out of range.
    LevelLaunchSettings launch;
    int* fields[] = {&launch.mode, &launch.chapter, &launch.level, &launch.freeMap};
    for (size_t i = 0; i < 4 && i < lines.size(); ++i) *fields[i] = static_cast<int>(std::strtol(lines[i].c_str(), nullptr, 10));
    (void)BotRunner::Validate(launch, error);
    std::ostringstream out, err;
    if (!lines.empty() && lines[0].rfind("set", 0) != 0) (void)RunPrefsCommand(dir, lines, out, err);
    else if (lines.size() >= 4) (void)RunPrefsCommand(dir, {"set", lines[1], lines[2], lines[3]}, out, err);
    Settings::ResetAll();
    return 0;
}
