#include "engine/content/ContentFiles.h"

#include <filesystem>

#include "engine/content/AssetReader.h"

namespace {
std::string& RootDir() {
    static std::string root = GS_CONTENT_DIR;
    return root;
}
} // namespace

void ContentFiles::SetRoot(std::string contentDir) { RootDir() = std::move(contentDir); }
const std::string& ContentFiles::Root() { return RootDir(); }

bool ContentFiles::IsSafePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    if (path.find('\0') != std::string::npos) return false;
    std::filesystem::path p(path);
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}

std::string ContentFiles::FullPath(const std::string& path) { return RootDir() + "/" + path; }

bool ContentFiles::Exists(const std::string& path) { return IsSafePath(path) && AssetReader::CanOpen(FullPath(path)); }

bool ContentFiles::ReadText(const std::string& path, std::string& out, std::string& error) {
    if (!IsSafePath(path)) {
        error = path + ": not a content path (relative to the content folder, without \"..\")";
        return false;
    }
    std::string full = FullPath(path);
    if (!AssetReader::CanOpen(full)) {
        error = path + ": file not found in " + RootDir();
        return false;
    }
    std::string why;
    if (!AssetReader::Read(full, out, why)) {
        error = path + ": could not be read from " + RootDir() + " (" + why + ")";
        return false;
    }
    return true;
}

bool ContentFiles::ReadJson(const std::string& path, Json& out, std::string& error) {
    std::string text;
    if (!ReadText(path, text, error)) return false;
    try {
        out = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::parse_error& e) {
        // Turn the byte offset into a line and column a person can find. e.byte counts the
        // offending character itself, so stop just before it.
        size_t line = 1, col = 1;
        for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        std::string what = e.what();
        auto pos = what.find("syntax error");
        error = path + ":" + std::to_string(line) + ":" + std::to_string(col) + ": not valid JSON (" +
                (pos != std::string::npos ? what.substr(pos) : what) + ")";
        return false;
    }
    return true;
}
