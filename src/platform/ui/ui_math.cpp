/*
 * Supplies the toolkit's springs, pixel conversions, rectangle constraint and growing box. Both
 * spring families first turn the frame time into whole milliseconds, then apply a per-millisecond
 * factor raised to that count. The functions keep no state; SpringDampen writes the reduced
 * velocity back through its reference, so callers pass the same variable each frame.
 */
#include "platform/ui/ui_math.hpp"

#include <algorithm>
#include <cmath>

namespace lectio::ui {
namespace {
int WholeMilliseconds(float deltaTime) {
  // Clamping to 0..1 s keeps the exponent within 0..1000, so a long stall cannot throw a spring
  // far in one step.
  if (deltaTime > 1.0f) deltaTime = 1.0f;
  if (deltaTime < 0.0f) deltaTime = 0.0f;
  return static_cast<int>(std::lround(deltaTime * 1000.0f));
}
// Factor by which a velocity shrinks over `ms` milliseconds and the matching displacement factor.
void Dampening(float strength, float deltaTime, float* shrink, float* displacement) {
  // With strength 9 and 16 ms, f is 0.991, shrink about 0.865 and displacement about 0.89;
  // undamped motion would give 16 x 0.06 = 0.96.
  const float f = 1.0f - strength * 0.001f;
  const int ms = WholeMilliseconds(deltaTime);
  const float total = std::pow(f, static_cast<float>(ms));
  *shrink = total;
  // A strength of 0 (f = 1) never dampens: the displacement is the plain integral.
  const float lnf = std::log(f);
  *displacement = (lnf != 0.0f) ? (total - 1.0f) / lnf * 0.06f : static_cast<float>(ms) * 0.06f;
}
}  // namespace

float SpringLerp(float strength, float deltaTime) {
  const int ms = WholeMilliseconds(deltaTime);
  // Strength 10 gives a step of 0.01, so 16 ms covers 1 - 0.99^16, about 0.149 of the distance.
  // Strengths of 1000 and more arrive within one millisecond.
  const float step = Clamp01(0.001f * strength);
  // Lerping towards 1 by `step` every millisecond leaves (1 - step)^ms of the distance.
  return 1.0f - std::pow(1.0f - step, static_cast<float>(ms));
}

float SpringLerp(float from, float to, float strength, float deltaTime) {
  return Lerp(from, to, SpringLerp(strength, deltaTime));
}

Vec3 SpringLerp(Vec3 from, Vec3 to, float strength, float deltaTime) {
  return Lerp(from, to, SpringLerp(strength, deltaTime));
}

namespace {
template <typename V>
V Dampen(V& velocity, float strength, float deltaTime) {
  float shrink, disp;
  Dampening(strength, deltaTime, &shrink, &disp);
  // The displacement must be taken from the velocity before it is shrunk.
  const V moved = velocity * disp;
  velocity = velocity * shrink;
  return moved;
}
}  // namespace

Vec3 SpringDampen(Vec3& velocity, float strength, float deltaTime) { return Dampen(velocity, strength, deltaTime); }
Vec2 SpringDampen(Vec2& velocity, float strength, float deltaTime) { return Dampen(velocity, strength, deltaTime); }

Vec3 ScreenToWorld(Vec2 windowPx, int screenWidth, int screenHeight) {
  return {windowPx.x - screenWidth * 0.5f, screenHeight * 0.5f - windowPx.y, 0};
}

Vec2 WorldToScreen(Vec3 world, int screenWidth, int screenHeight) {
  return {world.x + screenWidth * 0.5f, screenHeight * 0.5f - world.y};
}

Vec2 ConstrainRect(Vec2 minRect, Vec2 maxRect, Vec2 minArea, Vec2 maxArea) {
  Vec2 offset{};
  const float contentX = maxRect.x - minRect.x, contentY = maxRect.y - minRect.y;
  const float areaX = maxArea.x - minArea.x, areaY = maxArea.y - minArea.y;
  // Widening the area by the excess on both sides lets oversized content slide without uncovering
  // it. Content 300 wide in an area 0..200 gets limits -100..300: at 50..350 it is moved by -50,
  // at -150..150 by +50.
  if (contentX > areaX) {
    const float diff = contentX - areaX;
    minArea.x -= diff;
    maxArea.x += diff;
  }
  if (contentY > areaY) {
    const float diff = contentY - areaY;
    minArea.y -= diff;
    maxArea.y += diff;
  }
  if (minRect.x < minArea.x) offset.x += minArea.x - minRect.x;
  if (maxRect.x > maxArea.x) offset.x -= maxRect.x - maxArea.x;
  if (minRect.y < minArea.y) offset.y += minArea.y - minRect.y;
  if (maxRect.y > maxArea.y) offset.y -= maxRect.y - maxArea.y;
  return offset;
}

void Bounds::Encapsulate(Vec3 p) {
  // The first point replaces the default zeros, which would otherwise pull the origin into the
  // box.
  if (empty) {
    min = max = p;
    empty = false;
    return;
  }
  min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
  max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

void Bounds::Encapsulate(const Bounds& b) {
  // An empty box holds no real corners, so merging it must change nothing.
  if (b.empty) return;
  Encapsulate(b.min);
  Encapsulate(b.max);
}

}  // namespace lectio::ui
