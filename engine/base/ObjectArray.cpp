/*
 * Stores raw pointers in a vector and pairs each stored slot with one retain() and one release().
 * Additions retain before they store, and removals take the pointer out of the vector before they
 * release it, because a release can run a destructor that reaches back into the array. Bad indexes
 * and null objects raise an assertion and leave the array as it was.
 */
#include "engine/base/ObjectArray.h"

#include "engine/base/Log.h"

namespace kite {

ObjectArray::ObjectArray(std::size_t capacity) {
    items_.reserve(capacity);
}

ObjectArray::~ObjectArray() {
    // Emptying items_ before the releases means that an element's destructor that still looks at
    // this array finds it empty rather than full of dying objects.
    std::vector<RefObject*> old;
    old.swap(items_);
    for (RefObject* object : old) object->release();
}

ObjectArray* ObjectArray::create(std::size_t capacity) {
    auto* array = new ObjectArray(capacity);
    // The creator's reference goes to the release pool, so a caller that keeps the array beyond
    // the next drain must retain it.
    array->autorelease();
    return array;
}

ObjectArray* ObjectArray::createWith(std::initializer_list<RefObject*> objects) {
    ObjectArray* array = create(objects.size());
    // A null in the list is refused by add() and takes no slot, so the count can be lower than the
    // list's length.
    for (RefObject* object : objects) array->add(object);
    return array;
}

ObjectArray* ObjectArray::createCopy(const ObjectArray& other) {
    ObjectArray* array = create(other.count());
    array->addAll(other);
    return array;
}

RefObject* ObjectArray::at(std::size_t index) const {
    if (index >= items_.size()) {
        KITE_ASSERT(false, "ObjectArray::at: index out of range; check count() first");
        return nullptr;
    }
    return items_[index];
}

void ObjectArray::add(RefObject* object) {
    if (!object) {
        KITE_ASSERT(false, "ObjectArray::add: null object; arrays hold objects only");
        return;
    }
    object->retain();
    items_.push_back(object);
}

void ObjectArray::addAll(const ObjectArray& other) {
    if (&other == this) {
        // Copy first: growing the vector while reading it would read freed storage.
        std::vector<RefObject*> same = items_;
        for (RefObject* object : same) add(object);
        return;
    }
    items_.reserve(items_.size() + other.items_.size());
    for (RefObject* object : other.items_) add(object);
}

void ObjectArray::insert(RefObject* object, std::size_t index) {
    if (!object) {
        KITE_ASSERT(false, "ObjectArray::insert: null object; arrays hold objects only");
        return;
    }
    // An index equal to the size is allowed: with 3 elements, index 3 appends and index 4 is
    // refused.
    if (index > items_.size()) {
        KITE_ASSERT(false, "ObjectArray::insert: index past the end; use add() to append");
        return;
    }
    object->retain();
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), object);
}

void ObjectArray::replaceAt(std::size_t index, RefObject* object) {
    if (!object) {
        KITE_ASSERT(false, "ObjectArray::replaceAt: null object; use removeAt() to remove");
        return;
    }
    if (index >= items_.size()) {
        KITE_ASSERT(false, "ObjectArray::replaceAt: index out of range; check count() first");
        return;
    }
    // Retaining first matters when the slot already holds this same object: a count of 1 goes to 2
    // and back to 1, where releasing first would delete it.
    object->retain();
    RefObject* old = items_[index];
    items_[index] = object;
    old->release();
}

bool ObjectArray::remove(RefObject* object) {
    // Only the first matching slot goes; an object added twice stays in the array with one
    // reference fewer.
    std::ptrdiff_t index = indexOf(object);
    if (index == kNotFound) return false;
    removeAt(static_cast<std::size_t>(index));
    return true;
}

void ObjectArray::removeAt(std::size_t index) {
    if (index >= items_.size()) {
        KITE_ASSERT(false, "ObjectArray::removeAt: index out of range; check count() first");
        return;
    }
    // Out of the array before the release: the element's destructor may look at this array.
    RefObject* old = items_[index];
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    old->release();
}

void ObjectArray::removeLast() {
    if (items_.empty()) {
        KITE_ASSERT(false, "ObjectArray::removeLast: the array is empty");
        return;
    }
    removeAt(items_.size() - 1);
}

void ObjectArray::removeAll() {
    std::vector<RefObject*> old;
    old.swap(items_);
    // Keeps the room the array had, so refilling it to the same size needs no new allocation. The
    // releases come afterwards, so whatever a destructor adds here stays in the array.
    items_.reserve(old.capacity());
    for (RefObject* object : old) object->release();
}

std::ptrdiff_t ObjectArray::indexOf(const RefObject* object) const {
    if (!object) return kNotFound;
    // Compares addresses, not contents: two boxed values with equal text are different elements.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i] == object) return static_cast<std::ptrdiff_t>(i);
    }
    return kNotFound;
}

}  // namespace kite
