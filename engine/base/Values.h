// Boxed values: strings, integers, floats and booleans as reference-counted objects, so that they
// can live in an ObjectArray or an ObjectMap.
#pragma once

#include <string>
#include <utility>

#include "engine/base/RefObject.h"

namespace kite {

class StringValue : public RefObject {
public:
    static StringValue* create(std::string value);  // autoreleased
    const std::string& value() const { return value_; }
    void setValue(std::string value) { value_ = std::move(value); }
    // Leading decimal number of the text; 0 when it does not start with one (or is out of range).
    int toInt() const;
    float toFloat() const;
    // "true"/"yes" (any case) or a non-zero number.
    bool toBool() const;

protected:
    explicit StringValue(std::string value) : value_(std::move(value)) {}

private:
    std::string value_;
};

class IntValue : public RefObject {
public:
    static IntValue* create(int value);
    int value() const { return value_; }
    void setValue(int value) { value_ = value; }

protected:
    explicit IntValue(int value) : value_(value) {}

private:
    int value_;
};

class FloatValue : public RefObject {
public:
    static FloatValue* create(float value);
    float value() const { return value_; }
    void setValue(float value) { value_ = value; }

protected:
    explicit FloatValue(float value) : value_(value) {}

private:
    float value_;
};

class BoolValue : public RefObject {
public:
    static BoolValue* create(bool value);
    bool value() const { return value_; }
    void setValue(bool value) { value_ = value; }

protected:
    explicit BoolValue(bool value) : value_(value) {}

private:
    bool value_;
};

}  // namespace kite
