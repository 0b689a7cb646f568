/*
 * Draws a UI rectangle as either a stretched image or a rounded box with an optional border, and
 * turns SDL surfaces into the images it can show. Fill adds the shapes to a draw list in screen
 * coordinates, while drawState condenses what affects them into one number, so that a change can
 * be noticed without drawing.
 */
#include "platform/ui/sprite.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ui/theme.hpp"

namespace lectio::ui {

// Takes ownership of raw, which is freed even when the conversion fails and null is returned.
std::shared_ptr<Image> Sprite::TakeSurface(SDL_Surface* raw) {
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!s) return nullptr;
  auto img = std::make_shared<Image>(s->w, s->h);
  SDL_LockSurface(s);
  // Copied row by row because a surface's pitch may exceed its width times 4 bytes.
  for (int y = 0; y < s->h; ++y)
    std::memcpy(img->pixels() + static_cast<size_t>(y) * s->w,
                static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch,
                static_cast<size_t>(s->w) * 4);
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return img;
}

uint64_t Sprite::drawState() const {
  auto mix = [](uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ull; };
  auto bits = [](float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return static_cast<uint64_t>(u);
  };
  uint64_t h = mix(1469598103934665603ull, changes_);
  for (float f : {cornerRadius, borderWidth, borderColor.r, borderColor.g, borderColor.b, borderColor.a})
    h = mix(h, bits(f));
  // The image counts by its address, not by its pixels.
  return mix(h, reinterpret_cast<uintptr_t>(image_.get()));
}

void Sprite::Fill(DrawList& out, float alpha) {
  const auto c = worldCorners();
  const float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
  const float y0 = std::min(c[0].y, c[2].y), y1 = std::max(c[0].y, c[2].y);
  const ScreenRect dst = out.WorldToScreen({x0, y0, x1 - x0, y1 - y0});
  // Built in the Light palette's colours; drawn in the palette in force.
  engine::Color col = Themed(color_);
  col.a = alpha;
  if (image_) {
    out.AddImage(image_.get(), {0, 0, static_cast<float>(image_->width()), static_cast<float>(image_->height())}, dst,
                 col);
    return;
  }
  const float scale = gameObject().worldScale().x;
  const float r = cornerRadius * scale;
  const float b = borderWidth * scale;
  if (b > 0 && borderColor.a > 0) {
    // The border fades with the tree like the fill, whatever the fill's own alpha.
    const UIRect* parent = parentRect();
    // Dividing out the fill's own alpha leaves the tree's: alpha 0.25 with a fill of 0.5 gives
    // 0.5. A fully transparent fill cannot be divided by, so the parent's alpha serves.
    const float inherited = color_.a > 0 ? alpha / color_.a : (parent ? parent->finalAlpha() : 1.0f);
    engine::Color bc = Themed(borderColor);
    bc.a *= inherited;
    out.AddRoundRect(dst, r, bc);
    const ScreenRect inner{dst.x + b, dst.y + b, dst.w - 2 * b, dst.h - 2 * b};
    out.AddRoundRect(inner, std::max(0.0f, r - b), col);
    return;
  }
  out.AddRoundRect(dst, r, col);
}

}  // namespace lectio::ui
