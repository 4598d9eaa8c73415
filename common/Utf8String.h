// Counting and cutting UTF-8 text by characters. A character is a lead byte and every following
// byte in 0x80..0xBF, so broken sequences still advance and never read past the end.
#pragma once

#include <string>

// Moves `it` over one character and returns the bytes passed; 0 at the end.
int IncUtf8StringIterator(std::string::const_iterator& it, const std::string::const_iterator& end);
// Number of characters.
int Utf8StringSize(const std::string& s);
// The position after `n` characters, or the end (n <= 0 gives the start).
std::string::const_iterator Utf8PositionToIterator(const std::string& s, int n);
// The characters [start, start + count), clipped to the string.
std::string Utf8SubStr(const std::string& s, int start, int count);
