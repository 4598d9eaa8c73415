// Pictures drawn from recipe files (".art") with Cairo. The language is described in ArtRecipe.cpp
// and in content/art/README.md.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace zxc {

struct ArtResult {
    cairo_surface_t* surface = nullptr;  // owned by the caller
    std::vector<std::string> sources;    // the recipe and every file it included
};

// Runs a recipe. Throws ContentError with file:line:column for a bad recipe.
ArtResult drawRecipe(const std::string& path);
// The same from text (for tests); includes resolve against `dir`.
ArtResult drawRecipeText(const std::string& text, const std::string& fileName, const std::string& dir = ".");

}  // namespace zxc

namespace zxc {

// Frees the font and drawing caches the libraries keep for the whole process, so that leak checkers
// see a clean exit. Call once, after the last drawing.
void releaseDrawingCaches();

}  // namespace zxc
