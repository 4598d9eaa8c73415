// Points, sizes, rectangles, colours and 2D affine transforms in design coordinates
// (origin bottom left, y up, angles in degrees).
#pragma once

#include <cmath>
#include <cstdint>

namespace kite {

// Small value types for geometry and colour, with the arithmetic done on plain floats. Operations
// return new values and leave their operands unchanged, so they chain freely. Equality compares
// members exactly, without a tolerance, so two results computed in different ways may differ.
// Transforms act on points and combine into one transform, where the order matters.
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

// Stored as an origin plus a size, so the far edges are derived. A negative width or height is not
// normalised: maxX() then lies below minX() and contains() is false for every point.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr bool operator==(const Rect&) const = default;
    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width / 2; }
    constexpr float midY() const { return origin.y + size.height / 2; }
    // All four values must be 0; an empty rectangle at (5, 5) does not count.
    constexpr bool isZero() const { return origin.x == 0 && origin.y == 0 && size.width == 0 && size.height == 0; }
    // Edges included, as touch tests expect.
    constexpr bool contains(Vec2 p) const { return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY(); }
    constexpr bool intersects(const Rect& o) const {
        // Overlap is the absence of a gap on either axis. The comparisons are strict, so
        // rectangles that only touch, such as x ranges 0 to 10 and 10 to 20, do intersect.
        return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
    }
};

struct Color3 {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3&) const = default;
};

struct Color4 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4&) const = default;
};

// The same value as std::fmod(degrees, 360), every bit and the sign of a zero included, at a
// fraction of its cost for the angles nodes turn through. Below 2^22 in magnitude the whole turns
// times 360 and the difference are exact, and the rounded quotient never reaches the next whole
// turn (checked over every float of that range); anything else (huge, infinite, NaN) goes to fmod.
inline float wrapDegrees(float degrees) {
    if (degrees >= 0 && degrees < 360.0f) return degrees;
    if (!(std::fabs(degrees) < 4194304.0f)) return std::fmod(degrees, 360.0f);
    const float r = degrees - std::trunc(degrees / 360.0f) * 360.0f;
    return r == 0 ? std::copysign(0.0f, degrees) : r;
}

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    constexpr bool operator==(const AffineTransform&) const = default;
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The transform that applies `first`, then this one.
    constexpr AffineTransform after(const AffineTransform& first) const {
        return {a * first.a + c * first.b,   b * first.a + d * first.b,   a * first.c + c * first.d,
                b * first.c + d * first.d,   a * first.tx + c * first.ty + tx, b * first.tx + d * first.ty + ty};
    }
    AffineTransform inverted() const {
        float det = a * d - b * c;
        if (det == 0) return identity();
        float inv = 1.0f / det;
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
};

}  // namespace kite
