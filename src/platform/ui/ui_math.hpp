#pragma once
// Toolkit math: frame-rate independent springs and the mapping between window pixels and the
// UI world (screen pixels, origin at the screen centre, y up).
#include "platform/engine/math.hpp"

namespace lectio::ui {

using engine::Vec2;
using engine::Vec3;

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

// Fraction of the remaining distance a spring of `strength` covers in `deltaTime` seconds.
// Stepped per millisecond so the result does not depend on the frame rate; steps above one
// second are cut to one second.
float SpringLerp(float strength, float deltaTime);
float SpringLerp(float from, float to, float strength, float deltaTime);
Vec3 SpringLerp(Vec3 from, Vec3 to, float strength, float deltaTime);

// Dampens `velocity` over `deltaTime` (at most 1 s) and returns the displacement covered
// meanwhile: velocity x (f^ms - 1) / ln f x 0.06, with f = 1 - 0.001 x strength and ms the step
// in whole milliseconds. `velocity` is left at velocity x f^ms.
Vec3 SpringDampen(Vec3& velocity, float strength, float deltaTime);
Vec2 SpringDampen(Vec2& velocity, float strength, float deltaTime);

// Window pixels (origin top-left, y down) to UI world and back.
Vec3 ScreenToWorld(Vec2 windowPx, int screenWidth, int screenHeight);
Vec2 WorldToScreen(Vec3 world, int screenWidth, int screenHeight);

// Offset that moves the rectangle [minRect, maxRect] inside [minArea, maxArea]. Content larger
// than the area along an axis may move within the difference, so it only has to cover the area.
Vec2 ConstrainRect(Vec2 minRect, Vec2 maxRect, Vec2 minArea, Vec2 maxArea);

// An axis-aligned box built by enclosing points; empty until the first point.
struct Bounds {
  Vec3 min{}, max{};
  bool empty = true;
  void Encapsulate(Vec3 p);
  void Encapsulate(const Bounds& b);
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

}  // namespace lectio::ui
