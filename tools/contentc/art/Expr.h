// Number expressions of the art recipes: + - * / % ^, parentheses, variables and a few functions.
// Written without spaces inside one token ("32+64*i", "sin(30*k)").
#pragma once

#include <functional>
#include <map>
#include <string>

namespace zxc {

using Variables = std::map<std::string, double>;

// Evaluates `text`; on error throws std::invalid_argument with a message and sets `errorOffset`
// (the character offset of the fault within `text`), so the caller can point at the column.
double evalExpr(const std::string& text, const Variables& vars, int* errorOffset = nullptr);

// Deterministic noise in [0, 1) for a seed, so that pictures rebuild identically.
double hashNoise(double seed);

}  // namespace zxc
