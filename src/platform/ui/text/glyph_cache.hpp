#pragma once
// Rasterised glyphs packed into atlas pages (white with alpha; drawing tints them). A glyph is
// rendered once per face and pixel size. Every size a label shrinks to brings new glyphs, so the
// pages are bounded: once they are full, the next draw list starts a fresh cache (TrimIfFull),
// and whoever kept glyphs or lists from before sees a new generation.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/ui/draw_list.hpp"

namespace lectio::ui::text {

struct CachedGlyph {
  const Image* page = nullptr;  // null: nothing to draw (space, missing glyph)
  ScreenRect src;               // pixels in the page
  float offsetX = 0;            // ink's left edge relative to the pen
  float offsetY = 0;            // ink's top edge relative to the baseline (y down)
};

class GlyphCache {
 public:
  static GlyphCache& Get();
  const CachedGlyph& Glyph(int face, int pixelSize, char32_t cp);
  size_t pageCount() const { return pages_.size(); }
  // Changes whenever the pages were dropped; glyphs and pages from before are gone.
  uint64_t generation() const { return generation_; }
  // Drops every glyph and page once more than kMaxPages were filled. Only between draw lists:
  // a list being built points at the pages.
  void TrimIfFull();

  static constexpr size_t kMaxPages = 6;

 private:
  static constexpr int kPageSize = 1024;
  bool Place(int w, int h, int* x, int* y, Image** page);

  std::vector<std::unique_ptr<Image>> pages_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  std::unordered_map<uint64_t, CachedGlyph> glyphs_;
  uint64_t generation_ = 1;
};

}  // namespace lectio::ui::text
