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
    void reserve(std::size_t n) { items.reserve(n); }
    void clear() {
        std::vector<T*> old;
        old.swap(items);
        for (T* p : old) p->release();
    }
    // Drops the entries `gone` picks, keeping the others' order and the storage. `gone` is asked
    // about every entry in order while the list is still whole; the dropped ones are released in
    // their order once the list holds only the kept ones.
    template <class Pred>
    void removeIf(Pred gone) {
        std::vector<unsigned char> drop;
        drop.swap(spareFlags());  // a call made from inside `gone` gets its own
        drop.clear();
        for (T* p : items) drop.push_back(gone(p) ? 1 : 0);
        std::vector<T*> dropped;
        dropped.swap(spareDropped());
        dropped.clear();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (drop[i])
                dropped.push_back(items[i]);
            else
                items[kept++] = items[i];
        }
        items.resize(kept);
        for (T* p : dropped) p->release();
        dropped.clear();
        dropped.swap(spareDropped());
        drop.swap(spareFlags());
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
    // Storage kept between removeIf() calls, so that a list swept every frame allocates nothing.
    static std::vector<unsigned char>& spareFlags() {
        static std::vector<unsigned char> v;
        return v;
    }
    static std::vector<T*>& spareDropped() {
        static std::vector<T*> v;
        return v;
    }

    std::vector<T*> items;
};

// A retained copy of a list for one visit that keeps its storage from visit to visit: the visit
// may take entries off the list or add to it, and still sees every entry it started with, each
// alive until the visit ends. One visit at a time per copy.
template <class T>
class VisitCopy {
public:
    VisitCopy() = default;
    VisitCopy(const VisitCopy&) = delete;
    VisitCopy& operator=(const VisitCopy&) = delete;
    ~VisitCopy() { end(); }

    const std::vector<T*>& of(const RefList<T>& list) {
        end();
        for (T* p : list) {
            p->retain();
            items.push_back(p);
        }
        return items;
    }
    // Lets the copy's entries go (in order), keeping the storage.
    void end() {
        for (T* p : items) p->release();
        items.clear();
    }

private:
    std::vector<T*> items;
};

}  // namespace zx
