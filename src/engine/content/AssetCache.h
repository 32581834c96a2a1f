#pragma once
// Assets are read once per content folder and shared; a fresh folder (a test's own) starts empty,
// so a test never sees another folder's files. T may be const (shared read-only assets) or not
// (a material changed at run time changes every renderer that names it).
#include <map>
#include <memory>
#include <string>

#include "engine/content/ContentFiles.h"

template <class T>
class AssetCache {
public:
    std::shared_ptr<T> Find(const std::string& path) {
        if (root_ != ContentFiles::Root()) {
            items_.clear();
            root_ = ContentFiles::Root();
        }
        auto it = items_.find(path);
        return it == items_.end() ? nullptr : it->second;
    }
    void Add(const std::string& path, std::shared_ptr<T> item) { items_[path] = std::move(item); }

private:
    std::string root_;
    std::map<std::string, std::shared_ptr<T>> items_;
};
