#pragma once
// The contrast ratio of two colours as WCAG defines it (1 to 21; body text wants 4.5).
#include <algorithm>
#include <cmath>

#include "platform/engine/math.hpp"

namespace lectio::testing {

inline float Contrast(engine::Color a, engine::Color b) {
  auto luminance = [](engine::Color c) {
    auto channel = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
  };
  const float x = luminance(a), y = luminance(b);
  return (std::max(x, y) + 0.05f) / (std::min(x, y) + 0.05f);
}

}  // namespace lectio::testing
