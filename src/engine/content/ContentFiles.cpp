#include "engine/content/ContentFiles.h"

#include <filesystem>

#include "engine/content/AssetReader.h"

namespace {
// A static inside a function is set up on first use, so the root is ready even for code that runs
// before main.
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
    // Compares whole path parts, so "a/../b" is refused but a name like "a..b" is allowed.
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

std::string ContentFiles::Place(const std::string& text, size_t offset) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return std::to_string(line) + ":" + std::to_string(col);
}

namespace {
// Thrown from the parser's callback when the nesting passes the limit.
struct TooDeep {};

// Where the nesting first passes `limit`: brackets outside strings and comments.
size_t DeepOffset(const std::string& text, int limit) {
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}
} // namespace

bool ContentFiles::ReadJson(const std::string& path, Json& out, std::string& error) {
    std::string text;
    if (!ReadText(path, text, error)) return false;
    return ParseJson(text, path, out, error);
}

bool ContentFiles::ParseJson(const std::string& text, const std::string& file, Json& out, std::string& error) {
    // The callback sees every object and list as it starts, before the parser goes deeper; it
    // tells no position, so the deep place is found again by counting brackets.
    auto depthGuard = [&](int depth, Json::parse_event_t event, Json&) {
        if (depth >= kMaxJsonDepth && (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start))
            throw TooDeep{};
        return true;
    };
    try {
        out = Json::parse(text, depthGuard, true, /*ignore_comments=*/true);
    } catch (const TooDeep&) {
        error = file + ":" + Place(text, DeepOffset(text, kMaxJsonDepth)) + ": nested deeper than " +
                std::to_string(kMaxJsonDepth) + " levels of objects and lists";
        out = Json();
        return false;
    } catch (const Json::parse_error& e) {
        // e.byte counts the offending character itself, so the place stops just before it.
        std::string what = e.what();
        auto pos = what.find("syntax error");
        error = file + ":" + Place(text, e.byte > 0 ? e.byte - 1 : 0) + ": not valid JSON (" +
                (pos != std::string::npos ? what.substr(pos) : what) + ")";
        return false;
    } catch (const Json::exception& e) {
        // A number beyond a double's range, for one: well formed, but it cannot be held. The
        // message quotes the token; its first place in the text is where to look.
        std::string what = e.what();
        auto pos = what.find("] ");
        std::string place;
        auto q = what.find('\'');
        if (q != std::string::npos && what.rfind('\'') > q) {
            size_t at = text.find(what.substr(q + 1, what.rfind('\'') - q - 1));
            if (at != std::string::npos) place = ":" + Place(text, at);
        }
        error = file + place + ": cannot be read (" + (pos != std::string::npos ? what.substr(pos + 2) : what) + ")";
        return false;
    }
    return true;
}
