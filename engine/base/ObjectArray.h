// An ordered list of reference-counted objects that owns (retains) what it holds.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/base/RefObject.h"

namespace kite {

// Keeps its elements in insertion order and holds one reference to each; removing an element
// releases it. Null elements are refused. The same object may be added more than once (it is then
// retained once per slot).
//
// Range-for walks by index, so removing elements inside the loop never touches freed memory; the
// element after a removed one is then skipped, so loops that remove should walk by index instead.
class ObjectArray : public RefObject {
public:
    static constexpr std::ptrdiff_t kNotFound = -1;

    // An empty array with room for `capacity` elements before it grows. Autoreleased.
    static ObjectArray* create(std::size_t capacity = 0);
    static ObjectArray* createWith(std::initializer_list<RefObject*> objects);
    // A new array holding the same elements (each retained once more). Handy to iterate while the
    // original changes.
    static ObjectArray* createCopy(const ObjectArray& other);

    ~ObjectArray() override;

    std::size_t count() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    std::size_t capacity() const { return items_.capacity(); }

    // The element at `index`, or null (with an assertion) when out of range.
    RefObject* at(std::size_t index) const;
    template <class T>
    T* atAs(std::size_t index) const {
        return dynamic_cast<T*>(at(index));
    }
    // Null when empty.
    RefObject* first() const { return items_.empty() ? nullptr : items_.front(); }
    RefObject* last() const { return items_.empty() ? nullptr : items_.back(); }

    void add(RefObject* object);
    void addAll(const ObjectArray& other);
    // Inserts before `index`; index == count() appends.
    void insert(RefObject* object, std::size_t index);
    // Puts `object` into slot `index` and releases the old element.
    void replaceAt(std::size_t index, RefObject* object);

    // Removes the first slot holding `object`; false when it is not in the array.
    bool remove(RefObject* object);
    void removeAt(std::size_t index);
    void removeLast();
    void removeAll();

    bool contains(const RefObject* object) const { return indexOf(object) != kNotFound; }
    // Index of the first slot holding `object`, or kNotFound.
    std::ptrdiff_t indexOf(const RefObject* object) const;

    class Sentinel {};
    class Iterator {
    public:
        Iterator(const ObjectArray* array, std::size_t index) : array_(array), index_(index) {}
        RefObject* operator*() const { return array_->items_[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator!=(Sentinel) const { return index_ < array_->items_.size(); }
        bool operator==(Sentinel s) const { return !(*this != s); }

    private:
        const ObjectArray* array_;
        std::size_t index_;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Sentinel end() const { return {}; }

protected:
    explicit ObjectArray(std::size_t capacity);

private:
    std::vector<RefObject*> items_;
};

}  // namespace kite
