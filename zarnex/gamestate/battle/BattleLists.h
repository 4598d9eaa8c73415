// Helpers over the battle scene's object lists, shared by its source files.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "zarnex/data/RefList.h"

namespace zx {

// Drops the entries `gone` picks, taking each off its parent node; the list keeps its order. The
// list stays whole while `gone` runs, and its storage is kept (the entity lists are swept every frame).
template <class T, class Pred>
void sweep(RefList<T>& list, Pred gone) {
    list.removeIf([&gone](T* item) {
        if (!gone(item)) return false;
        item->removeFromParent();
        return true;
    });
}

// A list's entries by id, built once a frame for the lookups that would each walk the list (every
// homing bullet asks for its target). find() answers what walking the list for the first living
// entry with the id answers: from the index while the list is the one it was built from, of the
// same length and without repeated ids, else by walking it. Like the hit grid it holds for one
// step in which the list changes by additions at most; the scene clears it after the step.
template <class T>
class IdIndex {
public:
    void build(const RefList<T>& list) {
        source = &list;
        byId.clear();
        for (std::size_t i = 0; i < list.size(); ++i) byId.push_back({list[long(i)]->getId(), i, list[long(i)]});
        std::sort(byId.begin(), byId.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
        repeated = std::adjacent_find(byId.begin(), byId.end(),
                                      [](const Entry& a, const Entry& b) { return a.id == b.id; }) != byId.end();
        built = true;
    }
    void clear() { built = false; }

    T* find(const RefList<T>& list, int id) const {
        if (!built || &list != source || list.size() != byId.size() || repeated) return walk(list, id);
        const auto it = std::lower_bound(byId.begin(), byId.end(), id, [](const Entry& e, int v) { return e.id < v; });
        if (it == byId.end() || it->id != id) return nullptr;
        // An entry replaced in place since the build: the index no longer describes the list.
        if (list[long(it->index)] != it->entry) return walk(list, id);
        return it->entry->isDead() ? nullptr : it->entry;
    }

private:
    static T* walk(const RefList<T>& list, int id) {
        for (T* e : list)
            if (!e->isDead() && e->getId() == id) return e;
        return nullptr;
    }
    struct Entry {
        int id;
        std::size_t index;
        T* entry;
    };
    const RefList<T>* source = nullptr;
    std::vector<Entry> byId;
    bool repeated = false, built = false;
};

}  // namespace zx
