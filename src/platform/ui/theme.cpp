/*
 * Keeps the palette in force and its change counter as file-level state, and turns Light colours
 * into Dark ones by finding their 8-bit RGB among the roles.
 */
#include "platform/ui/theme.hpp"

#include <algorithm>
#include <cmath>

namespace lectio::ui {
namespace {

PaletteKind g_kind = PaletteKind::Light;
uint64_t g_revision = 0;

// Colours are compared as they are drawn, in 8 bits a channel: markup writes them in hex.
uint32_t Rgb8(engine::Color c) {
  // 0.5 becomes 127.5 and rounds to 128, so it matches hex 80.
  auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

}  // namespace

PaletteKind ActivePaletteKind() { return g_kind; }

const Palette& ActivePalette() { return g_kind == PaletteKind::Dark ? kDarkPalette : kLightPalette; }

uint64_t PaletteRevision() { return g_revision; }

bool SetActivePalette(PaletteKind kind) {
  if (kind == g_kind) return false;
  g_kind = kind;
  ++g_revision;
  return true;
}

engine::Color Themed(engine::Color c) {
  if (g_kind == PaletteKind::Light) return c;
  // Filled once, on the first call under Dark; index i is the same role as in kRoles.
  static const std::array<uint32_t, kPaletteRoles> light = [] {
    std::array<uint32_t, kPaletteRoles> out{};
    for (size_t i = 0; i < kRoles.size(); ++i) out[i] = Rgb8(kLightPalette.*kRoles[i]);
    return out;
  }();
  const uint32_t rgb = Rgb8(c);
  for (size_t i = 0; i < light.size(); ++i) {
    if (light[i] != rgb) continue;
    engine::Color out = kDarkPalette.*kRoles[i];
    // The match ignores alpha, so the caller's stays: scrim keeps 0.55, not Dark's 0.6.
    out.a = c.a;
    return out;
  }
  return c;
}

}  // namespace lectio::ui
