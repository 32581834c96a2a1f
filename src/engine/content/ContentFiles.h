#pragma once
// Reading authored files under content/: JSON with comments, by content path. The bytes come
// through AssetReader, so a phone reads the same paths from its application package.
#include <string>

#include "platform/Fields.h"

class ContentFiles {
public:
    static void SetRoot(std::string contentDir);
    static const std::string& Root();
    // A content path names a file inside the content folder: relative, no "..", no backslashes.
    static bool IsSafePath(const std::string& path);
    static std::string FullPath(const std::string& path);
    static bool Exists(const std::string& path);
    // Parses JSON with comments; on failure `error` names the file, line and column.
    static bool ReadJson(const std::string& path, Json& out, std::string& error);
    // The same for text already read; `file` names it in the error. Refuses what the readers
    // could not take whole: syntax errors, numbers beyond a double's range, and nesting deeper
    // than kMaxJsonDepth (the loaders walk the tree recursively).
    static bool ParseJson(const std::string& text, const std::string& file, Json& out, std::string& error);
    static constexpr int kMaxJsonDepth = 128;
    // "line:column" of a byte offset in `text`, as an editor counts them.
    static std::string Place(const std::string& text, size_t offset);
    // The file's bytes as they are (text or binary).
    static bool ReadText(const std::string& path, std::string& out, std::string& error);
};
