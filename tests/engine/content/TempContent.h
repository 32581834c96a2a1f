#pragma once
// A throwaway content folder for tests: files are written under a fresh mkdtemp directory that
// is removed again when the helper goes away.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempContent {
public:
    TempContent() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gs-content-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) dir_ = made;
        EXPECT_FALSE(dir_.empty()) << "mkdtemp failed";
    }
    ~TempContent() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    const std::string& dir() const { return dir_; }

    // Writes `text` at the content path `path`, making folders as needed.
    void Write(const std::string& path, const std::string& text) const {
        std::filesystem::path full = std::filesystem::path(dir_) / path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream out(full, std::ios::binary);
        out << text;
    }

private:
    std::string dir_;
};
