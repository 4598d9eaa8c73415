// Base of every table record and the accessor macros that give the records their getX/setX pairs.
#pragma once

#include <string>
#include <vector>

#include "engine/base/RefObject.h"

class BinaryReadUtil;

// A record read from one row of a data table. Records are shared read-only once the registry has
// loaded them; entities that change values work on their own copies.
class DataRecord : public kite::RefObject {
public:
    // Reads one record in file order; `version` is the table's and is not used by the layouts.
    virtual void load(BinaryReadUtil* reader, int version) = 0;
};

// Member `name` with getname()/setname(): the member name stays unchanged after get/set.
#define ZX_FIELD(Type, name)        \
protected:                          \
    Type name{};                    \
                                    \
public:                             \
    Type get##name() const {        \
        return name;                \
    }                               \
    void set##name(Type newValue) { \
        name = newValue;            \
    }

// The same for members held by value that are costly to copy (texts, lists).
#define ZX_FIELD_REF(Type, name)           \
protected:                                 \
    Type name{};                           \
                                           \
public:                                    \
    const Type& get##name() const {        \
        return name;                       \
    }                                      \
    void set##name(const Type& newValue) { \
        name = newValue;                   \
    }

// create(): a new, empty record, autoreleased.
#define ZX_RECORD_CREATE(Class)     \
public:                             \
    static Class* create() {        \
        auto* record = new Class(); \
        record->autorelease();      \
        return record;              \
    }
