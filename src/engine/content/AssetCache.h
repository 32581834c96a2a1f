#pragma once
// Assets are read once per content folder and shared; a fresh folder (a test's own) starts empty,
// so a test never sees another folder's files. T may be const (shared read-only assets) or not
// (a material changed at run time changes every renderer that names it).
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/ContentFiles.h"

// Every cache, so memory can be given back all at once when the system asks (a phone's
// low-memory warning): an asset nothing holds any more is dropped and read again when next used.
class AssetCacheBase {
public:
    static size_t TrimAll() {
        size_t dropped = 0;
        for (AssetCacheBase* c : All()) dropped += c->Trim();
        return dropped;
    }

protected:
    AssetCacheBase() { All().push_back(this); }
    ~AssetCacheBase() { std::erase(All(), this); }
    AssetCacheBase(const AssetCacheBase&) = delete;
    AssetCacheBase& operator=(const AssetCacheBase&) = delete;
    virtual size_t Trim() = 0;   // how many assets were dropped

private:
    static std::vector<AssetCacheBase*>& All() {
        static std::vector<AssetCacheBase*> all;
        return all;
    }
};

template <class T>
class AssetCache : public AssetCacheBase {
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

protected:
    size_t Trim() override {
        return std::erase_if(items_, [](const auto& item) { return item.second.use_count() == 1; });
    }

private:
    std::string root_;
    std::map<std::string, std::shared_ptr<T>> items_;
};
