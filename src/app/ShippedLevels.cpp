/*
 * Flattens the level scene's JSON into a list of levels. Read follows lists of object paths from
 * the modes to their chapters, and from those to the level templates, whose files it opens for
 * prizes and countdown. Mode, chapter and level numbers come from positions in these lists, so
 * reordering a list renumbers its levels. An unreadable scene or a missing ModeActivate ends the
 * read at once; later faults are collected while the walk goes on, and Read returns true only if
 * there were none.
 */
#include "app/ShippedLevels.h"

#include <sstream>

#include "engine/content/ContentFiles.h"

namespace {

// The object at `path` ("Modes/Career/Chapter1") among the scene's top-level `objects`.
const Json* FindObject(const Json& objects, const std::string& path) {
    // Goes down one level per path segment: "Modes/Career" picks Modes in the top-level list, then
    // Career among its children. The first of several equal names is taken and a later one is not
    // tried, even if the rest of the path fails. An empty path has no segment and gives null.
    const Json* list = &objects;
    const Json* found = nullptr;
    std::stringstream parts(path);
    std::string name;
    while (std::getline(parts, name, '/')) {
        found = nullptr;
        if (!list->is_array()) return nullptr;
        for (const Json& o : *list)
            if (o.is_object() && o.value("name", std::string()) == name) {
                found = &o;
                break;
            }
        if (!found) return nullptr;
        auto children = found->find("children");
        // Static because `list` still points at it in the next turn of the loop. A path that goes
        // on below an object without children then finds no match and ends in null.
        static const Json kNone = Json::array();
        list = children != found->end() ? &*children : &kNone;
    }
    return found;
}

// Looks at the object's own components, not its children's. The result points into the caller's
// Json, so it must not outlive that document.
const Json* FindComponent(const Json& object, const std::string& type) {
    auto components = object.find("components");
    if (components == object.end() || !components->is_array()) return nullptr;
    for (const Json& c : *components)
        if (c.is_object() && c.value("type", std::string()) == type) return &c;
    return nullptr;
}

// The first component of `type` in the object or below it.
const Json* FindComponentBelow(const Json& object, const std::string& type) {
    // Depth first: the object itself, then the whole subtree of one child before the next child.
    if (const Json* c = FindComponent(object, type)) return c;
    auto children = object.find("children");
    if (children == object.end() || !children->is_array()) return nullptr;
    for (const Json& child : *children)
        if (const Json* c = FindComponentBelow(child, type)) return c;
    return nullptr;
}

// A list of strings in a component's field; false (and a message) when it is not one.
bool Strings(const Json& component, const char* field, std::vector<std::string>& out, const std::string& where,
             std::vector<std::string>& faults) {
    auto it = component.find(field);
    if (it == component.end() || !it->is_array()) {
        faults.push_back(where + ": " + field + " is not a list");
        return false;
    }
    for (const Json& v : *it) {
        if (!v.is_string()) {
            faults.push_back(where + ": " + field + " holds a value that is not a path");
            return false;
        }
        // Strings ahead of a bad value stay in `out`. Read goes on with such a partial list for
        // modes and chapters, while addLevels drops the whole list.
        out.push_back(v.get<std::string>());
    }
    return true;
}

int IntField(const Json& component, const char* field, int otherwise) {
    auto it = component.find(field);
    // A missing or non-integer value falls back without a fault: 45.5 gives `otherwise`.
    return it != component.end() && it->is_number_integer() ? it->get<int>() : otherwise;
}

} // namespace

std::string ShippedLevel::Name() const {
    switch (mode) {
    case 1: return "career " + std::to_string(chapter) + "-" + std::to_string(level);
    case 2: return "flying " + std::to_string(level);
    case 3: return "free " + std::to_string(level);
    case 4: return "transport " + std::to_string(level);
    // Mode codes come from list positions, so a fifth mode has no word of its own and its third
    // level reads "mode 5 level 3".
    default: return "mode " + std::to_string(mode) + " level " + std::to_string(level);
    }
}

int ShippedLevels::PlannedWeapon(int mode, int chapter, int level) {
    constexpr int kPistol = 0, kTommyGun = 2, kAssaultRifle = 3;
    // Career 1-5 gives 0 and 1-6 gives 2; career 2-1 and levels of other modes fall through to 3.
    if (mode == 1 && chapter == 1) return level <= 5 ? kPistol : kTommyGun;
    return kAssaultRifle;
}

bool ShippedLevels::Read(std::vector<ShippedLevel>& out, std::string& error, const std::string& scenePath) {
    out.clear();
    std::vector<std::string> faults;
    Json scene;
    if (!ContentFiles::ReadJson(scenePath, scene, error)) return false;
    // The scene may hold its list under "objects" or be the list itself. This refers into `scene`,
    // as do the pointers found from it below.
    const Json& objects = scene.contains("objects") ? scene["objects"] : scene;
    const Json* modes = FindObject(objects, "Modes");
    const Json* activate = modes ? FindComponent(*modes, "ModeActivate") : nullptr;
    if (!activate) {
        error = scenePath + ": no object \"Modes\" with a ModeActivate; no level can be found";
        return false;
    }
    std::vector<std::string> modePaths;
    // The result can be ignored: a failure has already added a fault, which makes Read return
    // false at the end.
    Strings(*activate, "Modes", modePaths, scenePath + " Modes/ModeActivate", faults);

    // Each level list in order, with the mode and chapter it belongs to.
    auto addLevels = [&](const Json& holder, const std::string& where, int mode, int chapter) {
        const Json* chapters = FindComponent(holder, "ChaptersScripts");
        if (!chapters) {
            faults.push_back(where + ": no ChaptersScripts, so no level of it can be created");
            return;
        }
        std::vector<std::string> templates;
        if (!Strings(*chapters, "Levels", templates, where + "/ChaptersScripts", faults)) return;
        for (size_t i = 0; i < templates.size(); ++i) {
            ShippedLevel l;
            l.mode = mode;
            l.chapter = chapter;
            // Numbered by place in the list, not by how many were read: if the second of three
            // templates is unreadable, `out` holds levels 1 and 3.
            l.level = static_cast<int>(i) + 1;
            l.templatePath = templates[i];
            Json level;
            std::string why;
            if (!ContentFiles::ReadJson(l.templatePath, level, why)) {
                faults.push_back(l.Name() + ": " + why);
                continue;
            }
            const Json* manager = FindComponentBelow(level, "LvLManager");
            if (!manager) {
                faults.push_back(l.Name() + ": " + l.templatePath + " has no LvLManager");
                continue;
            }
            l.levelPrize = IntField(*manager, "LevelPrize", 0);
            l.gemsPrize = IntField(*manager, "GemsPrize", 0);
            // Without a LevelTimerDuration the duration stays 0; with one that lacks an integer
            // Duration it becomes 300.
            if (const Json* timer = FindComponentBelow(level, "LevelTimerDuration")) l.duration = IntField(*timer, "Duration", 300);
            out.push_back(l);
        }
    };

    for (size_t m = 0; m < modePaths.size(); ++m) {
        const int mode = static_cast<int>(m) + 1;
        const std::string where = scenePath + " " + modePaths[m];
        const Json* holder = FindObject(objects, modePaths[m]);
        if (!holder) {
            faults.push_back(where + ": no such object (ModeActivate's Modes entry " + std::to_string(m) + ")");
            continue;
        }
        // A mode with this component takes its levels from its chapters; another mode holds its
        // level list itself and gets chapter 0.
        if (const Json* career = FindComponent(*holder, "CarrersModeScript")) {
            std::vector<std::string> chapterPaths;
            Strings(*career, "Chapters", chapterPaths, where + "/CarrersModeScript", faults);
            for (size_t c = 0; c < chapterPaths.size(); ++c) {
                // Chapter paths start at the scene's top level, not at the mode's object.
                const Json* chapter = FindObject(objects, chapterPaths[c]);
                if (!chapter) {
                    faults.push_back(scenePath + " " + chapterPaths[c] + ": no such object (Chapters entry " + std::to_string(c) + ")");
                    continue;
                }
                addLevels(*chapter, scenePath + " " + chapterPaths[c], mode, static_cast<int>(c) + 1);
            }
        } else {
            addLevels(*holder, where, mode, 0);
        }
    }
    if (faults.empty()) return true;
    error.clear();
    for (const std::string& f : faults) error += (error.empty() ? "" : "\n") + f;
    return false;
}
