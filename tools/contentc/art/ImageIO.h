// Picture files to and from Cairo image surfaces (ARGB32, premultiplied).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pack/PackedImage.h"

namespace zxc {

std::vector<uint8_t> encodePng(cairo_surface_t* surface, const std::string& name);
// JPEG has no alpha: the picture is laid over black first.
std::vector<uint8_t> encodeJpeg(cairo_surface_t* surface, int quality, const std::string& name);
// Decodes a plain PNG or JPEG file; the caller destroys the surface. Throws ContentError naming `name`.
cairo_surface_t* decodeImage(const std::vector<uint8_t>& bytes, ImageKind kind, const std::string& name);

// Encodes in the form the output name asks for: .png, .jpg, or packed .p / .j.
std::vector<uint8_t> encodeForPath(cairo_surface_t* surface, const std::string& path,
                                   int blockSize = kDefaultBlockSize);

}  // namespace zxc
