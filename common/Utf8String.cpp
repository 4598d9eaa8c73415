/*
 * Steps through text with IncUtf8StringIterator() alone, so counting, seeking and cutting agree on
 * what a character is and stop together at the end.
 */
#include "common/Utf8String.h"

int IncUtf8StringIterator(std::string::const_iterator& it, const std::string::const_iterator& end) {
    if (it == end) return 0;
    int bytes = 1;
    ++it;
    while (it != end && (static_cast<unsigned char>(*it) & 0xC0) == 0x80) {
        ++it;
        ++bytes;
    }
    return bytes;
}

int Utf8StringSize(const std::string& s) {
    int count = 0;
    for (auto it = s.cbegin(); IncUtf8StringIterator(it, s.cend()) > 0;) ++count;
    return count;
}

std::string::const_iterator Utf8PositionToIterator(const std::string& s, int n) {
    auto it = s.cbegin();
    for (int i = 0; i < n && IncUtf8StringIterator(it, s.cend()) > 0; ++i) {
    }
    return it;
}

std::string Utf8SubStr(const std::string& s, int start, int count) {
    if (count <= 0) return {};
    // A negative start spends part of the count on places before the text: start -2 with count 5
    // gives the first 3 characters.
    if (start < 0) {
        count += start;
        start = 0;
        if (count <= 0) return {};
    }
    auto from = Utf8PositionToIterator(s, start);
    auto to = from;
    for (int i = 0; i < count && IncUtf8StringIterator(to, s.cend()) > 0; ++i) {
    }
    return std::string(from, to);
}
