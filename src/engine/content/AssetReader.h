#pragma once
// The one way the engine reads an asset's bytes: content files, fonts, textures. It goes
// through SDL_RWops, so the same code reads loose files on a desktop and the assets packed in an
// Android application package (SDL_RWFromFile looks there for relative paths). A missing or
// unreadable asset is an error that names it and says why.
#include <string>

class AssetReader {
public:
    // Reads the whole of `path` (a file name as SDL takes it) into `out`.
    static bool Read(const std::string& path, std::string& out, std::string& error);
    // Whether `path` can be opened for reading.
    static bool CanOpen(const std::string& path);
};
