/*
 * Gives fuzz inputs a throwaway content tree on disk: Put starts a fresh root holding one file,
 * and Add places further files beside it.
 */
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "FuzzTarget.h"
#include "engine/content/ContentFiles.h"
#include "platform/Debug.h"

namespace fuzz {

FuzzContent::FuzzContent() {
    // mkdtemp fills in the X's in place, so this must be a writable array.
    char pattern[] = "/tmp/gs-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    base_ = pattern;
    roots_[0] = base_ + "/a";
    roots_[1] = base_ + "/b";
}

FuzzContent::~FuzzContent() {
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
}

void FuzzContent::Put(const std::string& path, std::string_view bytes) {
    // Flips 0 to 1 and 1 to 0, so successive inputs get different root paths; the tree from two
    // calls ago is cleared before writing.
    current_ = 1 - current_;
    std::error_code ec;
    std::filesystem::remove_all(root(), ec);
    Add(path, bytes);
    ContentFiles::SetRoot(root());
}

void FuzzContent::Add(const std::string& path, std::string_view bytes) const {
    std::filesystem::path full = std::filesystem::path(root()) / path;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    Debug::SetSilent(true);
    // The last argument, 0, keeps a driver already set in the environment.
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

} // namespace fuzz
