// A dictionary from strings to reference-counted objects that owns (retains) its values.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/RefObject.h"

namespace kite {

// Keys keep the order in which they were first set (setting an existing key again keeps its
// place), so walking a map is repeatable. Values are retained; replacing or removing one releases it.
class ObjectMap : public RefObject {
public:
    using Entry = std::pair<std::string, RefObject*>;

    static ObjectMap* create();  // autoreleased
    ~ObjectMap() override;

    std::size_t count() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // Stores `value` under `key`; a null value removes the key.
    void set(const std::string& key, RefObject* value);
    // The value under `key`, or null.
    RefObject* get(const std::string& key) const;
    template <class T>
    T* getAs(const std::string& key) const {
        return dynamic_cast<T*>(get(key));
    }
    bool contains(const std::string& key) const { return index_.count(key) != 0; }
    // False when the key was not there.
    bool remove(const std::string& key);
    void removeAll();

    // The keys in their stable order (a copy: safe to change the map while walking it).
    std::vector<std::string> keys() const;

    // Entries in key order. Do not change the map inside such a loop; walk keys() for that.
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

protected:
    ObjectMap() = default;

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace kite
