#pragma once
// The live set of one kind of render component, kept in creation order by their enable and
// disable hooks, so the renderer never searches the scene.
#include <algorithm>
#include <vector>

template <class T>
class RegistryList {
public:
    void Add(T* item) {
        if (std::find(items_.begin(), items_.end(), item) == items_.end()) {
            items_.push_back(item);
            ++version_;
        }
    }
    void Remove(T* item) {
        auto it = std::find(items_.begin(), items_.end(), item);
        if (it == items_.end()) return;
        items_.erase(it);
        ++version_;
    }
    const std::vector<T*>& items() const { return items_; }
    unsigned version() const { return version_; }

private:
    std::vector<T*> items_;
    unsigned version_ = 0;
};
