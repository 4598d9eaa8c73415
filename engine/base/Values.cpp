/*
 * Creates boxed values that already belong to the release pool, and converts text to numbers and
 * booleans with the C parsers, which skip leading white space and ignore whatever follows the
 * number.
 */
#include "engine/base/Values.h"

#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace kite {

namespace {
template <class T>
T* autoreleased(T* object) {
    object->autorelease();
    return object;
}
}  // namespace

StringValue* StringValue::create(std::string value) {
    return autoreleased(new StringValue(std::move(value)));
}
IntValue* IntValue::create(int value) {
    return autoreleased(new IntValue(value));
}
FloatValue* FloatValue::create(float value) {
    return autoreleased(new FloatValue(value));
}
BoolValue* BoolValue::create(bool value) {
    return autoreleased(new BoolValue(value));
}

int StringValue::toInt() const {
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would spoil
    // the test below. "12px" gives 12, while "3000000000" gives 0 because it exceeds INT_MAX.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(value_.c_str(), &end, 10);
    if (end == value_.c_str() || errno == ERANGE || v < INT_MIN || v > INT_MAX) return 0;
    return static_cast<int>(v);
}

float StringValue::toFloat() const {
    char* end = nullptr;
    float v = std::strtof(value_.c_str(), &end);
    return end == value_.c_str() ? 0.0f : v;
}

bool StringValue::toBool() const {
    const char* s = value_.c_str();
    if (strcasecmp(s, "true") == 0 || strcasecmp(s, "yes") == 0) return true;
    char* end = nullptr;
    double v = std::strtod(s, &end);
    // "0.5" is true, "0" and "abc" are false.
    return end != s && v != 0.0;
}

}  // namespace kite
