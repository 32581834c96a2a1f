#include "engine/prefs/DataDir.h"

#include <SDL.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string HomeDir() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    // Services started without a login environment have no HOME; the account still has one.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}
} // namespace

std::string ResolveDataDir(const std::string& flagValue) { return ResolveDataDir(flagValue, kPlatformHasXdg); }

std::string ResolveDataDir(const std::string& flagValue, bool platformHasXdg) {
    if (!flagValue.empty()) return flagValue;
    if (std::string dir = Env("GRAVESHIFT_DATA_DIR"); !dir.empty()) return dir;
    if (!platformHasXdg) {
        // SDL makes the folder; it ends in a separator, which the store's paths do not want.
        std::string dir;
        if (char* p = SDL_GetPrefPath("GraveShift", "graveshift")) {
            dir = p;
            SDL_free(p);
        }
        while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
        return dir;
    }
    // The XDG base-directory rules say a relative value is invalid and must be ignored.
    if (std::string xdg = Env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/')
        return (std::filesystem::path(xdg) / "graveshift").string();
    if (std::string home = HomeDir(); !home.empty())
        return (std::filesystem::path(home) / ".local" / "share" / "graveshift").string();
    return {};
}

std::string PrefsFilePath(const std::string& dataDir) {
    return (std::filesystem::path(dataDir) / "prefs.db").string();
}
