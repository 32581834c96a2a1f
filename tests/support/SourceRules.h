#pragma once
// The rules the source tree keeps, checked over a folder laid out like src/: which room may
// include which (game and platform see no engine/ or app/, engine sees no game/ or app/, game
// includes only the standard library and our own headers, so no SDL, GL, Bullet, Recast or
// OpenAL), and no cycle among the headers. Each finding is one line naming the file, its line
// and the include.
#include <filesystem>
#include <string>
#include <vector>

class SourceRules {
public:
    struct Include {
        std::string file;     // relative to the root, with '/' ("game/level/LvLManager.h")
        int line = 0;         // 1-based
        std::string target;   // as written between the quotes or angle brackets
        bool angled = false;  // <...>: a system or library header
    };

    // Every #include of every .h and .cpp under `root` (src/), in file and line order.
    static std::vector<Include> Read(const std::filesystem::path& root);
    // One line per wrong include: "game/x.cpp:12: includes "engine/core/Engine.h": game code
    // reaches the engine only through platform/".
    static std::vector<std::string> LayerViolations(const std::vector<Include>& includes);
    // Each cycle once, as "a.h -> b.h -> a.h", starting at its first header in name order.
    // Only quoted includes of headers under the root count.
    static std::vector<std::string> HeaderCycles(const std::filesystem::path& root, const std::vector<Include>& includes);
};
