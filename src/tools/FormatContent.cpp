// gs_format_content: writes content files in the house style (ContentFormatter), or with
// --check lists the files that are not in it. scripts/format-content runs it; ctest runs the check.
//   gs_format_content [--check] [--content DIR] [FILE...]
// FILEs are JSON files inside the content folder; without any, every .json file of the folder.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/content/ContentFiles.h"
#include "engine/content/ContentFormatter.h"
#include "engine/core/Engine.h"

namespace fs = std::filesystem;

namespace {
// The file's content path ("scenes/level.json"), or empty when it lies outside the folder.
std::string ContentPath(const fs::path& file, const fs::path& root) {
    std::error_code ec;
    fs::path rel = fs::relative(fs::weakly_canonical(file, ec), root, ec);
    if (ec || rel.empty() || *rel.begin() == "..") return {};
    return rel.generic_string();
}

// How to name a file to the person at the terminal: as they would type it.
std::string Shown(const fs::path& file) {
    std::error_code ec;
    fs::path rel = fs::relative(file, fs::current_path(), ec);
    return ec || rel.empty() || *rel.begin() == ".." ? file.string() : rel.string();
}

// Replaces the file whole: a reader never sees half of it.
bool WriteWhole(const fs::path& file, const std::string& text, std::string& error) {
    fs::path tmp = file;
    tmp += ".format-tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            error = "could not be written";
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    if (ec) {
        fs::remove(tmp, ec);
        error = "could not be replaced";
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes content files in the house style, or lists those that are not"};
    bool check = false;
    std::string contentDir = GS_CONTENT_DIR;
    std::vector<std::string> files;
    app.add_flag("--check", check, "Change nothing; list the files the formatter would change and fail if there are any");
    app.add_option("--content", contentDir, "The content folder")->check(CLI::ExistingDirectory);
    app.add_option("files", files, "JSON files inside the content folder (default: all of them)");
    CLI11_PARSE(app, argc, argv);

    fs::path root = fs::canonical(contentDir);
    ContentFiles::SetRoot(root.string());
    Engine::ReadLayerNames();
    std::vector<fs::path> paths;
    if (files.empty()) {
        for (auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file() && e.path().extension() == ".json") paths.push_back(e.path());
        std::sort(paths.begin(), paths.end());
    } else {
        for (auto& f : files) paths.emplace_back(f);
    }

    int problems = 0;
    for (auto& file : paths) {
        std::string path = ContentPath(file, root);
        if (path.empty()) {
            std::cerr << Shown(file) << ": not a file inside the content folder " << Shown(root) << "\n";
            ++problems;
            continue;
        }
        std::string text, formatted, error;
        if (!ContentFiles::ReadText(path, text, error) || !ContentFormatter::Format(text, path, formatted, error)) {
            std::cerr << error << "\n";
            ++problems;
            continue;
        }
        if (formatted == text) continue;
        if (check) {
            std::cerr << Shown(file) << ": not in the content style (scripts/format-content " << Shown(file) << " writes it)\n";
            ++problems;
        } else if (!WriteWhole(file, formatted, error)) {
            std::cerr << Shown(file) << ": " << error << "\n";
            ++problems;
        } else {
            std::cout << "formatted " << Shown(file) << "\n";
        }
    }
    return problems ? 1 : 0;
}
