// The contact sheet: every picture of an asset folder on one PNG, each with its name.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace zxc {

// Pictures (.png .jpg .p .j) under `assetDir`, as paths relative to it, sorted.
std::vector<std::string> findPictures(const std::string& assetDir);

// Lays the pictures out in a grid; the caller destroys the surface. A picture that cannot be read is
// shown as a red cross with its name, so that a broken file is seen at a glance rather than hidden.
cairo_surface_t* makeContactSheet(const std::string& assetDir, const std::vector<std::string>& pictures,
                                  std::vector<std::string>* problems = nullptr);

}  // namespace zxc
