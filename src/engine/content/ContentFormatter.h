#pragma once
// Writes content JSON in the house style: two-space indents; an array or object on one line when
// it fits in `kWidth` columns and holds no comment (a list of two or more objects always takes a
// line per object); long lists of plain values filled line by line; object layers by name. Every
// comment stays, at its place: before a value, after it on its line, or after an opening bracket.
// Numbers and strings are kept exactly as written.
//
// Format never changes what a file loads to: it reads the text and its own result with the game's
// reader (ContentFiles::ParseJson) and refuses to give a result that reads differently.
#include <string>

class ContentFormatter {
public:
    static constexpr int kWidth = 100;   // columns a line may take, comments aside

    // `path` is the content path ("scenes/level.json"): it names the file in errors and tells
    // whether the file holds scene objects (scenes/ and prefabs/), whose "layer" numbers are
    // written as the names of data/layers.json (LayerMask). False with `error` naming the file,
    // line and column when the text is not content JSON.
    static bool Format(const std::string& text, const std::string& path, std::string& out, std::string& error);
    // Scene files and object templates: their objects' layers are written by name.
    static bool HoldsObjects(const std::string& path);
};
