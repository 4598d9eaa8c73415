/*
 * Keeps the entries in a vector for their order and a hash index from key to vector position for
 * lookup. Every change has to update both, so that index_ gives the position of each key in
 * entries_. Values are retained on entry and released after the containers are consistent again.
 */
#include "engine/base/ObjectMap.h"

namespace kite {

ObjectMap* ObjectMap::create() {
    auto* map = new ObjectMap();
    map->autorelease();
    return map;
}

ObjectMap::~ObjectMap() {
    removeAll();
}

void ObjectMap::set(const std::string& key, RefObject* value) {
    if (!value) {
        remove(key);
        return;
    }
    // Taken before the old value is released, so setting the value a key already holds cannot free
    // it.
    value->retain();
    auto found = index_.find(key);
    if (found == index_.end()) {
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, value);
        return;
    }
    RefObject* old = entries_[found->second].second;
    entries_[found->second].second = value;
    old->release();
}

RefObject* ObjectMap::get(const std::string& key) const {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : entries_[found->second].second;
}

bool ObjectMap::remove(const std::string& key) {
    auto found = index_.find(key);
    if (found == index_.end()) return false;
    std::size_t at = found->second;
    RefObject* old = entries_[at].second;
    index_.erase(found);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    // Entries behind the gap moved down by one, so their positions are rewritten: removing a from
    // a, b, c turns b from 1 to 0 and c from 2 to 1. Removal therefore takes time in proportion to
    // the entries behind it.
    for (std::size_t i = at; i < entries_.size(); ++i) index_[entries_[i].first] = i;
    // Last, so that a destructor that looks at this map finds it consistent.
    old->release();
    return true;
}

void ObjectMap::removeAll() {
    std::vector<Entry> old;
    old.swap(entries_);
    index_.clear();
    for (Entry& entry : old) entry.second->release();
}

std::vector<std::string> ObjectMap::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const Entry& entry : entries_) out.push_back(entry.first);
    return out;
}

}  // namespace kite
