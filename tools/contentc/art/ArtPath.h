// Geometry helpers of the art recipes: SVG-like path data, and the blur behind glows.
#pragma once

#include <cairo.h>

#include <functional>

#include "art/ArtValues.h"

namespace zxc {

// Path data "M x y L x y H x V y C x1 y1 x2 y2 x y Q x1 y1 x y Z" (lower case relative; numbers may
// be expressions). Checked now, so errors point at the recipe; the result adds the path to a context.
std::function<void(cairo_t*)> parsePathData(const TextSource& src, const Token& t, ArtValues& values);

// Blurs an A8 coverage mask in place (three box blurs approximate a Gaussian of `radius`) and scales
// it by `strength`.
void blurAlpha(unsigned char* data, int w, int h, int stride, double radius, double strength);

}  // namespace zxc
