// The software renderer skips what opaque rectangles hide and blends glyph rows in bulk; the
// picture must be the one every command painted in order, pixel by pixel, gives.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "platform/ui/draw_list.hpp"
#include "platform/ui/sdl/surface_renderer.hpp"

namespace lectio::ui {
namespace {

constexpr int kW = 160, kH = 120;

uint32_t Byte(float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
uint32_t Div255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }
uint32_t BlendPixel(uint32_t d, uint32_t rgb, uint32_t a) {
  uint32_t out = 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const uint32_t s = (rgb >> shift) & 0xFF, p = (d >> shift) & 0xFF;
    out |= Div255(s * a + p * (255 - a)) << shift;
  }
  return out;
}

// Every command in order, every pixel on its own: rectangles and unscaled images (the cases
// the draw lists below hold).
std::vector<uint32_t> Painted(const DrawList& list, engine::Color clear) {
  std::vector<uint32_t> px(kW * kH, 0xFF000000u | (Byte(clear.r) << 16) | (Byte(clear.g) << 8) | Byte(clear.b));
  for (const DrawCmd& c : list.commands()) {
    int x0 = static_cast<int>(c.dst.x), y0 = static_cast<int>(c.dst.y);
    int x1 = x0 + static_cast<int>(c.dst.w), y1 = y0 + static_cast<int>(c.dst.h);
    if (c.op == DrawOp::RoundRect) {
      x0 = static_cast<int>(std::lround(c.dst.x)), y0 = static_cast<int>(std::lround(c.dst.y));
      x1 = static_cast<int>(std::lround(c.dst.x + c.dst.w)), y1 = static_cast<int>(std::lround(c.dst.y + c.dst.h));
    }
    const int ox = x0, oy = y0, ox1 = x1, oy1 = y1;
    const int r = std::min({static_cast<int>(std::lround(c.radius)), (x1 - x0) / 2, (y1 - y0) / 2});
    const std::vector<uint8_t> disc = r > 0 ? sdl::DiscCoverage(r) : std::vector<uint8_t>();
    if (c.clip >= 0) {
      const ScreenRect& r = list.clips()[static_cast<size_t>(c.clip)];
      x0 = std::max(x0, static_cast<int>(std::floor(r.x))), y0 = std::max(y0, static_cast<int>(std::floor(r.y)));
      x1 = std::min(x1, static_cast<int>(std::ceil(r.x + r.w))),
      y1 = std::min(y1, static_cast<int>(std::ceil(r.y + r.h)));
    }
    const uint32_t rgb = (Byte(c.color.r) << 16) | (Byte(c.color.g) << 8) | Byte(c.color.b), alpha = Byte(c.color.a);
    for (int y = std::max(y0, 0); y < std::min(y1, kH); ++y) {
      for (int x = std::max(x0, 0); x < std::min(x1, kW); ++x) {
        uint32_t a = alpha;
        if (c.op == DrawOp::RoundRect && r > 0) {
          // In a corner square: the disc's coverage there.
          const int sx = x < ox + r ? x - ox : x >= ox1 - r ? r + x - (ox1 - r) : -1;
          const int sy = y < oy + r ? y - oy : y >= oy1 - r ? r + y - (oy1 - r) : -1;
          if (sx >= 0 && sy >= 0) a = Div255(disc[static_cast<size_t>(sy) * 2 * r + sx] * alpha);
        }
        if (c.op == DrawOp::Image) {
          const int ix = static_cast<int>(c.src.x) + x - ox, iy = static_cast<int>(c.src.y) + y - oy;
          if (ix < 0 || iy < 0 || ix >= c.image->width() || iy >= c.image->height()) continue;
          a = Div255((std::as_const(*c.image).pixels()[iy * c.image->width() + ix] >> 24) * alpha);
        }
        uint32_t& p = px[static_cast<size_t>(y) * kW + x];
        p = BlendPixel(p, rgb, a);
      }
    }
  }
  return px;
}

struct Surface {
  SDL_Window* window = nullptr;
  std::unique_ptr<sdl::SurfaceRenderer> renderer;
  Surface() {
    // A software surface, as the headless window has: no GL driver loaded behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    window = SDL_CreateWindow("t", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    if (window) renderer = sdl::SurfaceRenderer::Create(window);
  }
  ~Surface() {
    renderer.reset();
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer->ReadPixels(&px, &w, &h));
    return px;
  }
};

// A glyph-like page: white with made-up alphas.
std::unique_ptr<Image> Page() {
  auto img = Image::Mask(32, 32);
  for (int i = 0; i < 32 * 32; ++i) img->mask()[i] = static_cast<uint8_t>((i * 37) % 256);
  return img;
}

TEST(SurfaceRenderer, DrawsWhatPaintingEveryCommandInOrderGives) {
  Surface s;
  ASSERT_TRUE(s.renderer) << SDL_GetError();
  const auto page = Page();
  const engine::Color clear{0.2f, 0.3f, 0.4f, 1};
  const struct {
    const char* what;
    std::function<void(DrawList&)> build;
  } cases[] = {
      {"a page covering the clear colour, text on it",
       [&](DrawList& l) {
         l.AddRect({0, 0, kW, kH}, {1, 1, 1, 1});
         l.AddImage(page.get(), {0, 0, 20, 16}, {10, 10, 20, 16}, {0.1f, 0.1f, 0.1f, 1});
       }},
      {"opaque boxes over boxes and glyphs, partly and wholly hidden",
       [&](DrawList& l) {
         l.AddRect({5, 5, 100, 80}, {1, 0, 0, 1});
         l.AddImage(page.get(), {0, 0, 30, 30}, {20, 20, 30, 30}, {0, 0, 1, 1});
         l.AddRect({0, 30, kW, 20}, {0, 1, 0, 1});            // as wide as all: cuts rows
         l.AddRect({60, 0, 15, kH}, {0, 0, 1, 1});            // as tall as all: cuts columns
         l.AddRect({18, 18, 40, 40}, {0.5f, 0.5f, 0.5f, 1});  // hides the glyph
         l.AddRect({90, 60, 30, 30}, {1, 1, 0, 0.5f});        // translucent: hides nothing
         l.AddImage(page.get(), {3, 2, 25, 25}, {80, 70, 25, 25}, {1, 0, 1, 0.6f});
       }},
      {"a veil over the page, a card over the veil",
       [&](DrawList& l) {
         l.AddRect({0, 0, kW, kH}, {0.95f, 0.9f, 0.85f, 1});
         l.AddImage(page.get(), {0, 0, 32, 32}, {100, 80, 32, 32}, {0.2f, 0.1f, 0, 1});
         l.AddRect({0, 0, kW, kH}, {0, 0, 0, 0.45f});
         l.AddRect({30, 20, 90, 70}, {1, 1, 1, 1});
         l.AddImage(page.get(), {0, 0, 32, 32}, {40, 30, 32, 32}, {0, 0, 0, 0.8f});
       }},
      {"rounded cards: their corners show what lies under them",
       [&](DrawList& l) {
         l.AddRect({0, 0, kW, kH}, {0.95f, 0.9f, 0.85f, 1});
         l.AddImage(page.get(), {0, 0, 32, 32}, {4, 4, 32, 32}, {0.2f, 0.1f, 0, 1});
         l.AddRect({0, 0, kW, kH}, {0, 0, 0, 0.45f});
         l.AddRoundRect({2.4f, 3.6f, 120, 90}, 14, {0.8f, 0.8f, 0.8f, 1});
         l.AddRoundRect({2.4f, 3.6f, 120, 90}, 14, {1, 1, 1, 1});
         l.AddRoundRect({90, 70, 60, 40}, 30, {0.1f, 0.5f, 0.2f, 1});
         l.AddRoundRect({20, 80, 40, 30}, 8, {0.1f, 0.2f, 0.9f, 0.5f});
         l.AddImage(page.get(), {0, 0, 32, 32}, {10, 10, 32, 32}, {0, 0, 0, 1});
       }},
      {"clipped and off the surface",
       [&](DrawList& l) {
         const ScreenRect clip{10.5f, 12.2f, 70, 50};
         l.SetClip(&clip);
         l.AddRect({0, 0, kW, kH}, {0.3f, 0.6f, 0.9f, 1});
         l.AddImage(page.get(), {0, 0, 32, 32}, {60, 50, 32, 32}, {1, 1, 1, 1});
         l.SetClip(nullptr);
         l.AddImage(page.get(), {0, 0, 32, 32}, {-10, -12, 32, 32}, {0.9f, 0.2f, 0.2f, 1});
         l.AddImage(page.get(), {0, 0, 32, 32}, {kW - 8, kH - 5, 32, 32}, {0.2f, 0.9f, 0.2f, 1});
         l.AddRect({140, 100, 50, 50}, {0, 0, 0, 1});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DrawList list;
    list.SetScreen(kW, kH);
    c.build(list);
    s.renderer->Render(list, clear);
    EXPECT_TRUE(s.Pixels() == Painted(list, clear));
  }
}

// Glyph pages keep one byte a pixel; the software renderer blends from that and never asks for
// the page's ARGB copy (four times the memory, made again on each change of the page).
TEST(SurfaceRenderer, GlyphPagesAreDrawnWithoutTheirArgbCopy) {
  Surface s;
  ASSERT_TRUE(s.renderer) << SDL_GetError();
  const auto page = Page();
  for (float alpha : {1.0f, 0.5f}) {
    DrawList list;
    list.SetScreen(kW, kH);
    list.AddRect({0, 0, kW, kH}, {1, 1, 1, 1});
    list.AddImage(page.get(), {0, 0, 32, 32}, {10, 10, 32, 32}, {0, 0, 0, alpha});
    s.renderer->Render(list, {0, 0, 0, 1});
    page->Touch();  // as a page that took a new glyph
    s.renderer->Render(list, {0, 0, 0, 1});
  }
  EXPECT_EQ(page->argbBytes(), 0u);
}

// Behind a veil over most of the surface the picture is painted once and kept: redraws of what
// lies over the veil copy it in, and a change behind it (a command, or a glyph page's new
// version) paints it again. Every picture is the painted one.
TEST(SurfaceRenderer, PictureUnderAVeilIsKeptUntilWhatLiesBehindChanges) {
  Surface s;
  ASSERT_TRUE(s.renderer) << SDL_GetError();
  const auto page = Page();
  const engine::Color clear{0.2f, 0.3f, 0.4f, 1};
  auto build = [&](float paper, float buttonX, bool veil) {
    DrawList l;
    l.SetScreen(kW, kH);
    l.AddRect({0, 0, kW, kH}, {paper, 0.9f, 0.85f, 1});
    l.AddImage(page.get(), {0, 0, 32, 32}, {6, 70, 32, 32}, {0.2f, 0.1f, 0, 1});
    if (veil) l.AddRect({0, 0, kW, kH - 12}, {0.1f, 0.08f, 0.06f, 0.55f});  // a banner below stays bright
    l.AddRoundRect({20.4f, 10.6f, 120, 60}, 12, {1, 1, 1, 1});
    l.AddImage(page.get(), {0, 0, 32, 32}, {30, 20, 32, 32}, {0, 0, 0, 1});
    l.AddRoundRect({buttonX, 90, 30, 20}, 6, {0.3f, 0.5f, 0.9f, 0.8f});  // over the veil, off the card
    return l;
  };
  struct Step {
    const char* what;
    float paper, buttonX;
    bool veil, touchPage;
    long painted;  // pictures under the veil painted so far
  } steps[] = {
      {"first picture", 0.95f, 10, true, false, 1},
      {"a change over the veil", 0.95f, 60, true, false, 1},
      {"another", 0.95f, 100, true, false, 1},
      {"a change behind it", 0.7f, 100, true, false, 2},
      {"a glyph page behind it changed", 0.7f, 100, true, true, 3},
      {"the veil gone", 0.7f, 100, false, false, 3},
      {"back", 0.7f, 40, true, false, 4},
  };
  DrawList previous;
  bool first = true;
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    if (st.touchPage) {
      for (int i = 0; i < 32 * 32; i += 3) page->mask()[i] = static_cast<uint8_t>(255 - page->mask()[i]);
      page->Touch();
    }
    DrawList list = build(st.paper, st.buttonX, st.veil);
    if (first) s.renderer->Render(list, clear);
    else s.renderer->RenderChanges(list, clear, previous);
    first = false;
    EXPECT_TRUE(s.Pixels() == Painted(list, clear));
    EXPECT_EQ(s.renderer->backgroundsPainted(), st.painted);
    previous = std::move(list);
  }
}

// Two changes far apart (top and bottom) are redrawn as two boxes, not as all that lies
// between them; the picture is the painted one.
TEST(SurfaceRenderer, ChangesFarApartAreRedrawnApart) {
  Surface s;
  ASSERT_TRUE(s.renderer) << SDL_GetError();
  const auto page = Page();
  const engine::Color clear{0.2f, 0.3f, 0.4f, 1};
  auto build = [&](float top, float bottom) {
    DrawList l;
    l.SetScreen(kW, kH);
    l.AddRect({0, 0, kW, kH}, {0.95f, 0.9f, 0.85f, 1});
    l.AddImage(page.get(), {0, 0, 32, 32}, {60, 40, 32, 32}, {0.2f, 0.1f, 0, 1});
    l.AddRoundRect({4, 2, 20, 12}, 4, {0.1f, 0.2f, 0.3f, top});
    l.AddRoundRect({kW - 24, kH - 14, 20, 12}, 4, {0.3f, 0.2f, 0.1f, bottom});
    return l;
  };
  const DrawList before = build(0.3f, 0.3f);
  s.renderer->Render(before, clear);
  const DrawList after = build(1, 0.8f);
  s.renderer->RenderChanges(after, clear, before);
  EXPECT_TRUE(s.Pixels() == Painted(after, clear));
  EXPECT_EQ(s.renderer->lastDrawnArea(), 2 * 20 * 12);
}

// Random stacks of boxes, rounded boxes and glyphs, redrawn in part after a change: the same picture as painted.
TEST(SurfaceRenderer, RandomStacksRedrawnInPartMatchThePaintedPicture) {
  Surface s;
  ASSERT_TRUE(s.renderer) << SDL_GetError();
  const auto page = Page();
  std::mt19937 rng(7);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const engine::Color clear{1, 1, 1, 1};
  for (int round = 0; round < 40; ++round) {
    DrawList before, after;
    for (DrawList* l : {&before, &after}) l->SetScreen(kW, kH);
    const int n = pick(2, 14), changed = pick(0, n - 1);
    for (int i = 0; i < n; ++i) {
      const int kind = pick(0, 3);  // 0 glyph, 1 rounded, else a box
      const bool glyph = kind == 0;
      const float radius = static_cast<float>(pick(0, 30));
      const float x = static_cast<float>(pick(-20, kW)), y = static_cast<float>(pick(-20, kH));
      const engine::Color color{pick(0, 255) / 255.0f, pick(0, 255) / 255.0f, pick(0, 255) / 255.0f,
                                pick(0, 1) ? 1.0f : pick(1, 255) / 255.0f};
      const float w = static_cast<float>(pick(1, kW)), h = static_cast<float>(pick(1, kH));
      for (DrawList* l : {&before, &after}) {
        const float dx = (l == &after && i == changed) ? 7.0f : 0.0f;
        if (glyph) l->AddImage(page.get(), {0, 0, 32, 32}, {x + dx, y, 32, 32}, color);
        else if (kind == 1) l->AddRoundRect({x + dx, y, w, h}, radius, color);
        else l->AddRect({x + dx, y, w, h}, color);
      }
    }
    s.renderer->Render(before, clear);
    s.renderer->RenderChanges(after, clear, before);
    EXPECT_TRUE(s.Pixels() == Painted(after, clear)) << "round " << round;
  }
}

}  // namespace
}  // namespace lectio::ui
