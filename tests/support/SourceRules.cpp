/*
 * Scans a source tree for include lines and turns the resulting list into readable findings. Read
 * produces the list, and LayerViolations and HeaderCycles each take it as input, in either order,
 * since they share no state. LayerViolations looks only at the path strings, while HeaderCycles
 * also checks the disk, so it needs the same root that Read was given.
 */
#include "support/SourceRules.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>

namespace fs = std::filesystem;

namespace {
// A path without a slash comes back whole, because substr accepts npos as a length: "main.cpp"
// gives "main.cpp", which matches no room.
std::string RoomOf(const std::string& file) { return file.substr(0, file.find('/')); }

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// A standard library header is named without a folder or an extension (<vector>, <cstdint>).
bool IsStandardHeader(const std::string& target) { return target.find_first_of("./") == std::string::npos; }
} // namespace

std::vector<SourceRules::Include> SourceRules::Read(const fs::path& root) {
    // Group 1 is the opening mark and group 2 the target. The anchor at the line start leaves out
    // an include behind "//".
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> out;
    std::vector<fs::path> files;
    // Throws filesystem_error if the root does not exist.
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(e.path());
    }
    // Directory iteration has no specified order, so sorting keeps the findings the same from run
    // to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        std::ifstream in(p);
        std::string text;
        int line = 0;
        // The generic form uses '/' on every platform, which RoomOf relies on.
        const std::string rel = fs::relative(p, root).generic_string();
        while (std::getline(in, text)) {
            ++line;
            std::smatch m;
            if (std::regex_search(text, m, kInclude)) out.push_back({rel, line, m[2].str(), m[1].str() == "<"});
        }
    }
    return out;
}

std::vector<std::string> SourceRules::LayerViolations(const std::vector<Include>& includes) {
    std::vector<std::string> out;
    for (const Include& inc : includes) {
        const std::string room = RoomOf(inc.file);
        std::string why;
        if (!inc.angled) {
            const std::string to = RoomOf(inc.target);
            if ((room == "game" || room == "platform") && to == "engine")
                why = room + " code reaches the engine only through platform/";
            else if ((room == "game" || room == "platform") && to == "app")
                why = room + " code never sees the program that runs it (app/)";
            else if (room == "engine" && (to == "game" || to == "app"))
                why = "the engine never depends on the game or the program that runs it";
        } else if (room == "game" && !IsStandardHeader(inc.target)) {
            // <vector> passes, but <math.h> is reported just like <GL/gl.h>, because of its dot.
            why = "game code uses SDL, GL, Bullet, Recast, OpenAL and every other library only through platform/";
        }
        if (!why.empty()) {
            const char open = inc.angled ? '<' : '"', close = inc.angled ? '>' : '"';
            out.push_back(inc.file + ":" + std::to_string(inc.line) + ": includes " + open + inc.target + close + ": " + why);
        }
    }
    return out;
}

std::vector<std::string> SourceRules::HeaderCycles(const fs::path& root, const std::vector<Include>& includes) {
    // The graph of headers under the root, each edge a quoted include that names one.
    std::map<std::string, std::vector<std::string>> edges;
    for (const Include& inc : includes) {
        if (inc.angled || !StartsWith(fs::path(inc.file).extension().string(), ".h")) continue;
        // Makes a node even for a header whose includes all fall outside the root.
        edges[inc.file];
        // Targets are resolved from the root, not from the including file's folder.
        if (fs::is_regular_file(root / inc.target)) edges[inc.file].push_back(inc.target);
    }
    // Depth first from each header in name order; a back edge closes a cycle on the path.
    std::vector<std::string> out;
    // A header that includes the same target twice closes the same cycle twice; the set drops the
    // repeat.
    std::set<std::string> reported;   // each cycle by its smallest rotation
    std::map<std::string, int> state; // 1 on the path, 2 done
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& h) {
        state[h] = 1;
        path.push_back(h);
        // Visiting may add nodes to the map, but std::map insertion leaves this reference and the
        // outer loop's iterator valid.
        for (const std::string& next : edges[h]) {
            if (state[next] == 1) {
                std::vector<std::string> cycle(std::find(path.begin(), path.end(), next), path.end());
                // A path c.h, a.h, b.h becomes a.h, b.h, c.h, so the text does not depend on where
                // the search entered.
                std::rotate(cycle.begin(), std::min_element(cycle.begin(), cycle.end()), cycle.end());
                std::string text;
                for (const std::string& c : cycle) text += c + " -> ";
                text += cycle.front();
                if (reported.insert(text).second) out.push_back(text);
            } else if (state[next] == 0) {
                visit(next);
            }
        }
        path.pop_back();
        state[h] = 2;
    };
    for (const auto& [h, _] : edges)
        if (state[h] == 0) visit(h);
    return out;
}
