#include "engine/content/AssetReader.h"

#include <SDL.h>

#include <filesystem>

namespace {
// SDL opens folders on some systems and then fails to read them: a folder is not an asset.
bool IsFolder(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}
} // namespace

bool AssetReader::CanOpen(const std::string& path) {
    if (IsFolder(path)) return false;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    SDL_RWclose(rw);
    return true;
}

bool AssetReader::Read(const std::string& path, std::string& out, std::string& error) {
    out.clear();
    if (IsFolder(path)) {
        error = path + ": is a folder, not a file";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        error = path + ": cannot be opened (" + SDL_GetError() + ")";
        return false;
    }
    Sint64 size = SDL_RWsize(rw);
    if (size > 0) out.reserve(static_cast<size_t>(size));
    // Read to the end rather than trusting the size: packed assets and pipes may not know it.
    char buf[16384];
    size_t got = 0;
    while ((got = SDL_RWread(rw, buf, 1, sizeof buf)) > 0) out.append(buf, got);
    // SDL 2 tells a read error from the end of the file only through its error text.
    bool failed = size > 0 && static_cast<Sint64>(out.size()) < size;
    SDL_RWclose(rw);
    if (failed) {
        error = path + ": could not be read to its end (" + std::to_string(out.size()) + " of " + std::to_string(size) +
                " bytes: " + SDL_GetError() + ")";
        out.clear();
        return false;
    }
    return true;
}
