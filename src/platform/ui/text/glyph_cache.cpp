/*
 * Turns a face, pixel size and code point into an alpha mask on an atlas page, rendered through
 * SDL_ttf on the first request and looked up afterwards. Glyph gets the font from FontLibrary,
 * finds the ink and copies it to the spot Place hands out. References and page pointers it
 * returned hold until TrimIfFull empties the cache; adding glyphs or pages does not move them.
 */
#include "platform/ui/text/glyph_cache.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "platform/ui/text/font_library.hpp"

namespace lectio::ui::text {

GlyphCache& GlyphCache::Get() {
  static GlyphCache cache;
  return cache;
}

void GlyphCache::TrimIfFull() {
  // Filling does not stop at the limit: a seventh page is still handed out, and the next call here
  // drops them all.
  if (pages_.size() <= kMaxPages) return;
  glyphs_.clear();
  pages_.clear();
  shelfX_ = shelfY_ = shelfH_ = 0;
  ++generation_;
}

// Fills the last page in rows, with one empty pixel between neighbours: after a row at y 0 whose
// tallest glyph is 20, the next starts at 21. False when the glyph exceeds a page.
bool GlyphCache::Place(int w, int h, int* x, int* y, Image** page) {
  if (w > kPageSize || h > kPageSize) return false;
  if (pages_.empty() || shelfX_ + w > kPageSize) {
    shelfY_ += shelfH_ + 1;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  // Tested for a continued row too, since a taller glyph may not fit below the row's top.
  if (pages_.empty() || shelfY_ + h > kPageSize) {
    pages_.push_back(Image::Mask(kPageSize, kPageSize));
    shelfX_ = shelfY_ = shelfH_ = 0;
  }
  *x = shelfX_;
  *y = shelfY_;
  *page = pages_.back().get();
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

const CachedGlyph& GlyphCache::Glyph(int face, int pixelSize, char32_t cp) {
  // A code point needs 21 bits, so it stays below the size at bit 22.
  const uint64_t key = (static_cast<uint64_t>(face) << 44) | (static_cast<uint64_t>(pixelSize & 0x3FFFFF) << 22) | cp;
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  CachedGlyph g;
  TTF_Font* font = FontLibrary::Get().Font(face, pixelSize);
  SDL_Surface* raw = (font && cp > 0x20) ? TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255}) : nullptr;
  SDL_Surface* surf = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  if (raw) SDL_FreeSurface(raw);
  if (surf) {
    // Crop to the ink so pages hold only what is drawn.
    SDL_LockSurface(surf);
    const auto* px = static_cast<const uint32_t*>(surf->pixels);
    const int pitch = surf->pitch / 4;
    int x0 = surf->w, y0 = surf->h, x1 = -1, y1 = -1;
    for (int y = 0; y < surf->h; ++y) {
      for (int x = 0; x < surf->w; ++x) {
        if ((px[y * pitch + x] >> 24) == 0) continue;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    }
    int minx = 0, maxx, miny, maxy, adv;
    TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &adv);
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    int px0, py0;
    Image* page = nullptr;
    // Without ink x1 is still -1 and w is not positive, so this test must precede Place.
    if (x1 >= 0 && Place(w, h, &px0, &py0, &page)) {
      uint8_t* mask = page->mask();
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
          mask[(py0 + y) * page->width() + (px0 + x)] = static_cast<uint8_t>(px[(y0 + y) * pitch + (x0 + x)] >> 24);
      }
      page->Touch();
      g.page = page;
      g.src = {static_cast<float>(px0), static_cast<float>(py0), static_cast<float>(w), static_cast<float>(h)};
      // The surface starts at the glyph's left bearing when it is negative, and at the
      // font's ascent above the baseline.
      g.offsetX = static_cast<float>(x0 + std::min(minx, 0));
      // With ascent 30 and first ink in row 8 this is -22, above the baseline.
      g.offsetY = static_cast<float>(y0 - TTF_FontAscent(font));
    }
    SDL_UnlockSurface(surf);
    SDL_FreeSurface(surf);
  }
  // Glyphs without a page are stored too, so a failed rendering is not repeated until the cache is
  // emptied.
  return glyphs_.emplace(key, g).first->second;
}

}  // namespace lectio::ui::text
