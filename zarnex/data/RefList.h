// A typed list of retained records: copies retain, destruction releases, and an index outside the
// list yields null instead of reading past the end.
#pragma once

#include <cstddef>
#include <vector>

namespace zx {

template <class T>
class RefList {
public:
    RefList() = default;
    ~RefList() { clear(); }
    RefList(const RefList& other) : items(other.items) {
        for (T* p : items) p->retain();
    }
    RefList(RefList&& other) noexcept : items(std::move(other.items)) { other.items.clear(); }
    RefList& operator=(const RefList& other) {
        if (this != &other) {
            RefList copy(other);
            swap(copy);
        }
        return *this;
    }
    RefList& operator=(RefList&& other) noexcept {
        if (this != &other) {
            clear();
            items.swap(other.items);
        }
        return *this;
    }
    void swap(RefList& other) noexcept { items.swap(other.items); }

    // Null is not stored.
    void push_back(T* item) {
        if (!item) return;
        item->retain();
        items.push_back(item);
    }
    void clear() {
        std::vector<T*> old;
        old.swap(items);
        for (T* p : old) p->release();
    }

    std::size_t size() const { return items.size(); }
    int count() const { return static_cast<int>(items.size()); }
    bool empty() const { return items.empty(); }
    // Null for a negative index or one past the end.
    T* at(long index) const {
        return index >= 0 && static_cast<std::size_t>(index) < items.size() ? items[static_cast<std::size_t>(index)]
                                                                            : nullptr;
    }
    T* operator[](long index) const { return at(index); }
    T* front() const { return at(0); }
    T* back() const { return empty() ? nullptr : items.back(); }
    typename std::vector<T*>::const_iterator begin() const { return items.begin(); }
    typename std::vector<T*>::const_iterator end() const { return items.end(); }

private:
    std::vector<T*> items;
};

}  // namespace zx
