/*
 * Small float value types for vectors, rectangles and colours, whose arithmetic returns new values
 * and leaves the operands alone. Equality compares each component exactly, so results that differ
 * only by rounding are unequal.
 */
#pragma once
#include <cmath>

namespace lectio::engine {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 Scale(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
  constexpr bool operator==(const Vec3&) const = default;
  // Orders vectors by length just as Magnitude does, but without the root: (3, 4, 0) gives 25 here
  // and 5 there.
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  constexpr Vec2 xy() const { return {x, y}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: bottom-left corner in y-up space
  // All four edges count as inside, so a point on the border of two touching rectangles is in
  // both; a negative width or height contains nothing.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  constexpr bool operator==(const Rect&) const = default;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  // "RRGGBB" or "RRGGBBAA"; false on anything else.
  static bool FromHex(const char* hex, int length, Color* out);
};

}  // namespace lectio::engine
