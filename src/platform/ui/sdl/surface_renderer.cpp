#include "platform/ui/sdl/surface_renderer.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/engine/log.hpp"

namespace lectio::ui::sdl {
namespace {

uint32_t Byte(float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// x / 255 rounded, for x up to 255 * 255.
inline uint32_t Div255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Blends `rgb` at alpha `a` (0..255) over the pixel `d`, two channels at a time.
inline uint32_t Blend(uint32_t d, uint32_t rgb, uint32_t a) {
  if (a >= 255) return 0xFF000000u | rgb;
  const uint32_t na = 255 - a;
  uint32_t rb = (rgb & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * na;
  uint32_t g = (rgb & 0x0000FF00u) * a + (d & 0x0000FF00u) * na;
  // x / 255 rounded in each lane, as Div255 and the vector loops round.
  rb += 0x00800080u;
  g += 0x00008000u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  g = ((g + ((g >> 8) & 0x0000FF00u)) >> 8) & 0x0000FF00u;
  return 0xFF000000u | rb | g;
}

using detail::Box;

// Clips round outwards to whole pixels.
Box ClipBox(const DrawList& list, int clip) {
  if (clip < 0) return {-(1 << 29), -(1 << 29), 1 << 29, 1 << 29};
  const ScreenRect& c = list.clips()[static_cast<size_t>(clip)];
  return {static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)), static_cast<int>(std::ceil(c.x + c.w)),
          static_cast<int>(std::ceil(c.y + c.h))};
}

// The pixels a command covers before clipping, as SDL's software renderer rounds them.
Box CommandBox(const DrawCmd& cmd) {
  switch (cmd.op) {
    case DrawOp::Rect: {
      const int x = static_cast<int>(cmd.dst.x), y = static_cast<int>(cmd.dst.y);
      return {x, y, x + std::max(static_cast<int>(cmd.dst.w), 1), y + std::max(static_cast<int>(cmd.dst.h), 1)};
    }
    case DrawOp::RoundRect:
      return {static_cast<int>(std::lround(cmd.dst.x)), static_cast<int>(std::lround(cmd.dst.y)),
              static_cast<int>(std::lround(cmd.dst.x + cmd.dst.w)),
              static_cast<int>(std::lround(cmd.dst.y + cmd.dst.h))};
    case DrawOp::Image: {
      const int x = static_cast<int>(cmd.dst.x), y = static_cast<int>(cmd.dst.y);
      return {x, y, x + static_cast<int>(cmd.dst.w), y + static_cast<int>(cmd.dst.h)};
    }
  }
  return {};
}

// The same drawing: equal commands under equal clips, images at the same version.
bool SameCommand(const DrawList& a, size_t i, const DrawList& b, size_t j) {
  DrawCmd ca = a.commands()[i], cb = b.commands()[j];
  if ((ca.clip < 0) != (cb.clip < 0)) return false;
  if (ca.clip >= 0 && !(a.clips()[static_cast<size_t>(ca.clip)] == b.clips()[static_cast<size_t>(cb.clip)]))
    return false;
  ca.clip = cb.clip = 0;
  return ca == cb && a.imageVersion(i) == b.imageVersion(j);
}

// Blends `rgb` at the per-pixel alpha a[i] (0..255) over n pixels: channel by channel in 16-bit
// arithmetic, no branch, so the compiler turns it into vector code. At alpha 255 the result is
// `rgb` and at 0 the pixel is left as it was, exactly as Blend gives.
inline void BlendRun(uint32_t* __restrict d, const uint8_t* __restrict a, int n, uint32_t rgb) {
  const uint16_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  auto div255 = [](uint16_t x) -> uint16_t { return static_cast<uint16_t>((x + 128 + ((x + 128) >> 8)) >> 8); };
  for (int i = 0; i < n; ++i) {
    const uint16_t al = a[i], na = static_cast<uint16_t>(255 - al);
    const uint32_t p = d[i];
    const uint16_t pr = (p >> 16) & 0xFF, pg = (p >> 8) & 0xFF, pb = p & 0xFF;
    const uint32_t outR = div255(static_cast<uint16_t>(r * al + pr * na));
    const uint32_t outG = div255(static_cast<uint16_t>(g * al + pg * na));
    const uint32_t outB = div255(static_cast<uint16_t>(b * al + pb * na));
    d[i] = 0xFF000000u | (outR << 16) | (outG << 8) | outB;
  }
}

// The same at one alpha for the whole run (translucent fills, the scrim).
inline void BlendRunFlat(uint32_t* __restrict d, int n, uint32_t rgb, uint32_t alpha) {
  const uint16_t al = static_cast<uint16_t>(alpha), na = static_cast<uint16_t>(255 - alpha);
  const uint16_t r = static_cast<uint16_t>(((rgb >> 16) & 0xFF) * al),
                 g = static_cast<uint16_t>(((rgb >> 8) & 0xFF) * al), b = static_cast<uint16_t>((rgb & 0xFF) * al);
  auto div255 = [](uint16_t x) -> uint16_t { return static_cast<uint16_t>((x + 128 + ((x + 128) >> 8)) >> 8); };
  for (int i = 0; i < n; ++i) {
    const uint32_t p = d[i];
    const uint16_t pr = (p >> 16) & 0xFF, pg = (p >> 8) & 0xFF, pb = p & 0xFF;
    const uint32_t outR = div255(static_cast<uint16_t>(r + pr * na));
    const uint32_t outG = div255(static_cast<uint16_t>(g + pg * na));
    const uint32_t outB = div255(static_cast<uint16_t>(b + pb * na));
    d[i] = 0xFF000000u | (outR << 16) | (outG << 8) | outB;
  }
}

// The corner radius a rounded rectangle is drawn with.
int RoundRadius(const DrawCmd& cmd, const Box& full) {
  return std::min({static_cast<int>(std::lround(cmd.radius)), (full.x1 - full.x0) / 2, (full.y1 - full.y0) / 2});
}

// A rounded card's two opaque bands between its corners: the middle column at full height and
// the middle row at full width.
std::array<Box, 2> OpaqueBands(const DrawCmd& cmd, const Box& full) {
  const int r = std::max(0, RoundRadius(cmd, full));
  return {Box{full.x0 + r, full.y0, full.x1 - r, full.y1}, Box{full.x0, full.y0 + r, full.x1, full.y1 - r}};
}

void FillBox(uint32_t* px, int pitch, const Box& b, uint32_t rgb, uint32_t a) {
  if (b.empty() || a == 0) return;
  const int w = b.x1 - b.x0;
  for (int y = b.y0; y < b.y1; ++y) {
    uint32_t* row = px + static_cast<ptrdiff_t>(y) * pitch + b.x0;
    // Each row written once, straight from the colour (a copy of the row above would read it too).
    if (a >= 255) std::fill_n(row, w, 0xFF000000u | rgb);
    else BlendRunFlat(row, w, rgb, a);
  }
}

// Opaque boxes that lie over earlier commands: what they cover is never drawn first.
class Occluders {
 public:
  void Add(size_t index, const Box& b) {
    if (!b.empty()) boxes_.push_back({index, b});
  }
  // True when a box of command `from` or later covers all of `b`.
  bool Hides(size_t from, const Box& b) const {
    for (auto it = boxes_.rbegin(); it != boxes_.rend() && it->index >= from; ++it)
      if (it->box.Contains(b)) return true;
    return false;
  }
  // The parts of `b` that no box of command `from` or later covers, as far as whole bands can be
  // cut off: a box as wide as a part takes away its rows, one as tall takes away its columns.
  void Visible(size_t from, const Box& b, std::vector<Box>& out) const {
    out.assign(1, b);
    for (auto it = boxes_.rbegin(); it != boxes_.rend() && it->index >= from; ++it) {
      const Box& o = it->box;
      for (size_t i = 0; i < out.size();) {
        const Box p = out[i];
        const Box m = p.Meet(o);
        if (m.empty()) {
          ++i;
          continue;
        }
        Box parts[2];
        int count = 0;
        if (m.x0 == p.x0 && m.x1 == p.x1) {
          parts[count++] = {p.x0, p.y0, p.x1, m.y0};
          parts[count++] = {p.x0, m.y1, p.x1, p.y1};
        } else if (m.y0 == p.y0 && m.y1 == p.y1) {
          parts[count++] = {p.x0, p.y0, m.x0, p.y1};
          parts[count++] = {m.x1, p.y0, p.x1, p.y1};
        } else {
          ++i;
          continue;
        }
        out.erase(out.begin() + static_cast<ptrdiff_t>(i));
        for (int k = 0; k < count; ++k)
          if (!parts[k].empty()) out.insert(out.begin() + static_cast<ptrdiff_t>(i++), parts[k]);
      }
      if (out.empty()) return;
    }
  }
  // Index of the last box that covers all of `b`, if any.
  std::optional<size_t> LastCovering(const Box& b) const {
    for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it)
      if (it->box.Contains(b)) return it->index;
    return std::nullopt;
  }

 private:
  struct Entry {
    size_t index;
    Box box;
  };
  std::vector<Entry> boxes_;
};

}  // namespace

std::unique_ptr<SurfaceRenderer> SurfaceRenderer::Create(SDL_Window* window) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (!s) {
    engine::Log::Error(std::string("no window surface: ") + SDL_GetError());
    return nullptr;
  }
  if (s->format->format != SDL_PIXELFORMAT_RGB888 && s->format->format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
  return std::unique_ptr<SurfaceRenderer>(new SurfaceRenderer(window));
}

SDL_Surface* SurfaceRenderer::Surface() const { return SDL_GetWindowSurface(window_); }

int SurfaceRenderer::outputWidth() const {
  SDL_Surface* s = Surface();
  return s ? s->w : 0;
}

int SurfaceRenderer::outputHeight() const {
  SDL_Surface* s = Surface();
  return s ? s->h : 0;
}

std::vector<uint8_t> DiscCoverage(int r) {
  const int d = 2 * r;
  std::vector<uint8_t> out(static_cast<size_t>(d) * d);
  const float rad = static_cast<float>(r);
  for (int y = 0; y < d; ++y) {
    for (int x = 0; x < d; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - rad, dy = static_cast<float>(y) + 0.5f - rad;
      const float cover = std::clamp(rad - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
      out[static_cast<size_t>(y) * d + x] = static_cast<uint8_t>(Byte(cover));
    }
  }
  return out;
}

const std::vector<uint8_t>& SurfaceRenderer::Disc(int r) {
  auto [it, fresh] = discs_.try_emplace(r);
  if (fresh) it->second = DiscCoverage(r);
  return it->second;
}

void SurfaceRenderer::Draw(const DrawList& list, engine::Color clear, int rx0, int ry0, int rx1, int ry1) {
  SDL_Surface* s = Surface();
  if (!s) return;
  const Box screen{0, 0, s->w, s->h};
  const Box region = Box{rx0, ry0, rx1, ry1}.Meet(screen);
  lastArea_ = region.area();
  if (region.empty()) return;
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  auto* px = static_cast<uint32_t*>(s->pixels);
  const int pitch = s->pitch / 4;

  // Up to a veil over most of the window (the dimmed scrim behind a card) the picture stays the
  // same until what lies behind changes: it is painted once, kept, and copied in on each redraw.
  const auto veil = VeilIndex(list, screen);
  size_t start = 0;
  const uint32_t* under = nullptr;
  if (veil) {
    if (!BackgroundCurrent(list, *veil, clear, s->w, s->h)) {
      background_.assign(static_cast<size_t>(s->w) * s->h, 0);
      Paint(list, *veil + 1, clear, background_.data(), s->w, screen, 0, nullptr);
      backgroundList_ = list;
      backgroundCount_ = *veil + 1;
      backgroundClear_ = clear;
      backgroundW_ = s->w, backgroundH_ = s->h;
      ++backgroundsPainted_;
    }
    start = *veil + 1;
    under = background_.data();
  } else if (!background_.empty()) {
    // No card any more: the kept picture would only hold memory.
    std::vector<uint32_t>().swap(background_);
    backgroundList_ = DrawList();
    backgroundCount_ = 0;
  }
  Paint(list, list.commands().size(), clear, px, pitch, region, start, under);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

std::optional<size_t> SurfaceRenderer::VeilIndex(const DrawList& list, const Box& screen) const {
  const auto& cmds = list.commands();
  for (size_t i = cmds.size(); i-- > 0;) {
    const DrawCmd& c = cmds[i];
    if (c.op != DrawOp::Rect) continue;
    const uint32_t a = Byte(c.color.a);
    if (a == 0 || a >= 255) continue;
    // Most of the window: a scrim may leave a banner out.
    if (CommandBox(c).Meet(ClipBox(list, c.clip)).Meet(screen).area() * 2 >= screen.area()) return i;
  }
  return std::nullopt;
}

bool SurfaceRenderer::BackgroundCurrent(const DrawList& list, size_t veil, engine::Color clear, int w, int h) const {
  if (background_.empty() || backgroundCount_ != veil + 1 || backgroundW_ != w || backgroundH_ != h) return false;
  if (!(backgroundClear_ == clear)) return false;
  for (size_t i = 0; i <= veil; ++i)
    if (!SameCommand(list, i, backgroundList_, i)) return false;
  return true;
}

void SurfaceRenderer::Paint(const DrawList& list, size_t count, engine::Color clear, uint32_t* px, int pitch,
                            const Box& region, size_t start, const uint32_t* under) {
  const auto& cmds = list.commands();

  // Each command's pixels in the region, and the opaque rectangles among them: whatever lies
  // under one of those is not drawn, so most pixels are written once.
  boxes_.resize(count);
  Occluders occluders;
  for (size_t i = 0; i < count; ++i) {
    const DrawCmd& cmd = cmds[i];
    boxes_[i] = CommandBox(cmd).Meet(ClipBox(list, cmd.clip)).Meet(region);
    if (Byte(cmd.color.a) < 255 || boxes_[i].empty()) continue;
    if (cmd.op == DrawOp::Rect) occluders.Add(i, boxes_[i]);
    if (cmd.op == DrawOp::RoundRect) {
      // Its two bands between the corners are opaque (a card, a button).
      for (const Box& band : OpaqueBands(cmd, CommandBox(cmd))) occluders.Add(i, band.Meet(boxes_[i]));
    }
  }
  // Drawing starts at the last opaque rectangle that covers the whole region (the clear colour
  // and all before it are hidden), else with the clear colour, or from the kept picture of all
  // before `start` (`under`, as wide as the surface).
  size_t first = start;
  if (auto covering = occluders.LastCovering(region); covering && *covering >= start) {
    first = *covering;
  } else {
    occluders.Visible(start, region, parts_);
    for (const Box& b : parts_) {
      if (!under) {
        FillBox(px, pitch, b, (Byte(clear.r) << 16) | (Byte(clear.g) << 8) | Byte(clear.b), 255);
        continue;
      }
      const int stride = backgroundW_;
      for (int y = b.y0; y < b.y1; ++y)
        std::memcpy(px + static_cast<ptrdiff_t>(y) * pitch + b.x0, under + static_cast<ptrdiff_t>(y) * stride + b.x0,
                    static_cast<size_t>(b.x1 - b.x0) * sizeof(uint32_t));
    }
  }

  for (size_t i = first; i < count; ++i) {
    const DrawCmd& cmd = cmds[i];
    const Box box = boxes_[i];
    if (box.empty() || occluders.Hides(i + 1, box)) continue;
    const Box full = CommandBox(cmd);
    const uint32_t rgb = (Byte(cmd.color.r) << 16) | (Byte(cmd.color.g) << 8) | Byte(cmd.color.b);
    const uint32_t alpha = Byte(cmd.color.a);
    switch (cmd.op) {
      case DrawOp::Rect: {
        occluders.Visible(i + 1, box, parts_);
        for (const Box& b : parts_) FillBox(px, pitch, b, rgb, alpha);
        break;
      }
      case DrawOp::RoundRect: {
        const int r = RoundRadius(cmd, full);
        if (r < 1) {
          FillBox(px, pitch, box, rgb, alpha);
          break;
        }
        const std::vector<uint8_t>& disc = Disc(r);
        const int d = 2 * r;
        // Bands: the middle column full height, the side columns between the corners.
        FillBox(px, pitch, Box{full.x0 + r, full.y0, full.x1 - r, full.y1}.Meet(box), rgb, alpha);
        FillBox(px, pitch, Box{full.x0, full.y0 + r, full.x0 + r, full.y1 - r}.Meet(box), rgb, alpha);
        FillBox(px, pitch, Box{full.x1 - r, full.y0 + r, full.x1, full.y1 - r}.Meet(box), rgb, alpha);
        // Corners: a quarter of the disc each (its left or right, top or bottom half).
        const Box corners[4] = {{full.x0, full.y0, full.x0 + r, full.y0 + r},
                                {full.x1 - r, full.y0, full.x1, full.y0 + r},
                                {full.x0, full.y1 - r, full.x0 + r, full.y1},
                                {full.x1 - r, full.y1 - r, full.x1, full.y1}};
        const int sx[4] = {0, r, 0, r}, sy[4] = {0, 0, r, r};
        for (int c = 0; c < 4; ++c) {
          const Box b = corners[c].Meet(box);
          for (int y = b.y0; y < b.y1; ++y) {
            uint32_t* row = px + static_cast<ptrdiff_t>(y) * pitch;
            const uint8_t* cov = disc.data() + static_cast<size_t>(sy[c] + y - corners[c].y0) * d;
            for (int x = b.x0; x < b.x1; ++x) {
              const uint32_t a = Div255(cov[sx[c] + x - corners[c].x0] * alpha);
              if (a) row[x] = Blend(row[x], rgb, a);
            }
          }
        }
        break;
      }
      case DrawOp::Image: {
        const Image* img = cmd.image;
        if (!img || alpha == 0) break;
        const int srcX = static_cast<int>(cmd.src.x), srcY = static_cast<int>(cmd.src.y);
        const int srcW = static_cast<int>(cmd.src.w), srcH = static_cast<int>(cmd.src.h);
        const int dstW = full.x1 - full.x0, dstH = full.y1 - full.y0;
        if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) break;
        const int iw = img->width(), ih = img->height();
        const bool scaled = srcW != dstW || srcH != dstH;
        if (!scaled && img->whiteMask()) {
          // A glyph: whole rows of the tint blended at the glyph's alpha.
          const int ix0 = srcX + box.x0 - full.x0, iy0 = srcY + box.y0 - full.y0;
          const int lo = std::max(0, -ix0), hi = std::min(box.x1 - box.x0, iw - ix0);
          if (hi <= lo) break;
          for (int y = box.y0; y < box.y1; ++y) {
            const int iy = iy0 + y - box.y0;
            if (iy < 0 || iy >= ih) continue;
            const uint8_t* src = img->mask() + static_cast<ptrdiff_t>(iy) * iw + ix0 + lo;
            uint32_t* dst = px + static_cast<ptrdiff_t>(y) * pitch + box.x0 + lo;
            if (alpha >= 255) {
              BlendRun(dst, src, hi - lo, rgb);
            } else {
              alphas_.resize(static_cast<size_t>(hi - lo));
              for (int k = 0; k < hi - lo; ++k)
                alphas_[static_cast<size_t>(k)] = static_cast<uint8_t>(Div255(src[k] * alpha));
              BlendRun(dst, alphas_.data(), hi - lo, rgb);
            }
          }
          break;
        }
        // Only here are ARGB pixels read: a glyph page drawn above never makes them.
        const uint32_t* ipx = img->pixels();
        const uint32_t mr = Byte(cmd.color.r), mg = Byte(cmd.color.g), mb = Byte(cmd.color.b);
        for (int y = box.y0; y < box.y1; ++y) {
          const int iy =
              srcY + (scaled ? static_cast<int>((static_cast<int64_t>(y - full.y0) * srcH) / dstH) : y - full.y0);
          if (iy < 0 || iy >= ih) continue;
          const uint32_t* src = ipx + static_cast<ptrdiff_t>(iy) * iw;
          uint32_t* row = px + static_cast<ptrdiff_t>(y) * pitch;
          for (int x = box.x0; x < box.x1; ++x) {
            const int ix =
                srcX + (scaled ? static_cast<int>((static_cast<int64_t>(x - full.x0) * srcW) / dstW) : x - full.x0);
            if (ix < 0 || ix >= iw) continue;
            const uint32_t p = src[ix];
            const uint32_t a = Div255((p >> 24) * alpha);
            if (a == 0) continue;
            // Glyphs are white: the tint is their colour.
            const uint32_t c = (p & 0x00FFFFFFu) == 0x00FFFFFFu
                                   ? rgb
                                   : (Div255(((p >> 16) & 0xFF) * mr) << 16) | (Div255(((p >> 8) & 0xFF) * mg) << 8) |
                                         Div255((p & 0xFF) * mb);
            row[x] = Blend(row[x], c, a);
          }
        }
        break;
      }
    }
  }
}

void SurfaceRenderer::Render(const DrawList& list, engine::Color clear) {
  Draw(list, clear, 0, 0, 1 << 29, 1 << 29);
  wholeShown_ = true;
}

void SurfaceRenderer::RenderChanges(const DrawList& list, engine::Color clear, const DrawList& previous) {
  if (list.screenWidth() != previous.screenWidth() || list.screenHeight() != previous.screenHeight()) {
    Render(list, clear);
    return;
  }
  // The lists share a beginning and an end; what lies between changed, in either list.
  const size_t n = list.commands().size(), m = previous.commands().size();
  size_t head = 0;
  while (head < n && head < m && SameCommand(list, head, previous, head)) ++head;
  size_t tail = 0;
  while (tail < n - head && tail < m - head && SameCommand(list, n - 1 - tail, previous, m - 1 - tail)) ++tail;
  if (n == m && MoveDrawn(list, clear, previous, head, n - tail)) return;
  // Each changed command's pixels, gathered into a few boxes: two changes far apart (a button
  // at the top, one at the bottom) are drawn as two, not as the whole screen between them.
  const int w = outputWidth(), h = outputHeight();
  const Box screen{0, 0, w, h};
  std::vector<Box>& boxes = damageBoxes_;
  boxes.clear();
  auto add = [&](const DrawList& l, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      const DrawCmd& c = l.commands()[i];
      const Box b = CommandBox(c).Meet(ClipBox(l, c.clip)).Meet(screen);
      if (!b.empty()) AddDamage(boxes, b);
    }
  };
  add(list, head, n - tail);
  add(previous, head, m - tail);
  long area = 0;
  for (const Box& b : boxes) area += b.area();
  // Most of the screen changed: one whole frame is as cheap and shows at once.
  if (area * 10 > static_cast<long>(w) * h * 6) {
    Render(list, clear);
    return;
  }
  long drawn = 0;
  for (const Box& b : boxes) {
    Draw(list, clear, b.x0, b.y0, b.x1, b.y1);
    drawn += lastArea_;
  }
  lastArea_ = drawn;
  wholeShown_ = false;
}

// Commands [from, to) that are those of `previous` moved by one whole-pixel offset under one
// clip, over a single colour and under nothing else (a pager's verse gliding over its card):
// the pixels already shown are moved, and only the strip the move uncovers is drawn. False,
// with nothing drawn, for any other change.
bool SurfaceRenderer::MoveDrawn(const DrawList& list, engine::Color clear, const DrawList& previous, size_t from,
                                size_t to) {
  if (from >= to) return false;
  SDL_Surface* s = Surface();
  if (!s) return false;
  const Box screen{0, 0, s->w, s->h};
  const auto& now = list.commands();
  const auto& was = previous.commands();
  // The offset, the clip and the region the moved commands cover before and after.
  int dx = 0, dy = 0;
  bool offset = false;
  Box clip, region;
  for (size_t i = from; i < to; ++i) {
    const DrawCmd& a = now[i];
    const DrawCmd& b = was[i];
    const Box ca = ClipBox(list, a.clip).Meet(screen);
    if (!(ca == ClipBox(previous, b.clip).Meet(screen))) return false;
    const Box na = CommandBox(a), nb = CommandBox(b);
    if (na.Meet(ca).empty() && nb.Meet(ca).empty()) continue;  // outside the clip both times
    if (a.op != b.op || a.image != b.image || a.imageId != b.imageId ||
        list.imageVersion(i) != previous.imageVersion(i))
      return false;
    for (auto channel : {&engine::Color::r, &engine::Color::g, &engine::Color::b, &engine::Color::a})
      if (Byte(a.color.*channel) != Byte(b.color.*channel)) return false;
    for (auto f : {&ScreenRect::x, &ScreenRect::y, &ScreenRect::w, &ScreenRect::h})
      if (static_cast<int>(a.src.*f) != static_cast<int>(b.src.*f)) return false;
    if (a.op == DrawOp::RoundRect && RoundRadius(a, na) != RoundRadius(b, nb)) return false;
    const int mx = na.x0 - nb.x0, my = na.y0 - nb.y0;
    if (!(na == Box{nb.x0 + mx, nb.y0 + my, nb.x1 + mx, nb.y1 + my})) return false;
    if (!offset) {
      dx = mx, dy = my, clip = ca, offset = true;
    } else if (mx != dx || my != dy || !(ca == clip)) {
      return false;
    }
    region = region.Join(na.Meet(ca)).Join(nb.Meet(ca));
  }
  if (!offset || (dx == 0 && dy == 0) || region.empty()) return false;
  const int w = region.x1 - region.x0, h = region.y1 - region.y0;
  if (std::abs(dx) >= w || std::abs(dy) >= h) return false;
  // Nothing unchanged is drawn over the region, and under it lies one colour: an opaque
  // rectangle or a card's opaque band that covers it all, or the clear colour.
  auto touches = [&](size_t j) { return !CommandBox(now[j]).Meet(ClipBox(list, now[j].clip)).Meet(region).empty(); };
  for (size_t j = to; j < now.size(); ++j)
    if (touches(j)) return false;
  for (size_t j = from; j-- > 0;) {
    if (!touches(j)) continue;
    const DrawCmd& c = now[j];
    if (Byte(c.color.a) < 255) return false;
    const Box full = CommandBox(c), clipped = full.Meet(ClipBox(list, c.clip));
    if (c.op == DrawOp::Rect && clipped.Contains(region)) break;
    if (c.op != DrawOp::RoundRect) return false;
    const auto bands = OpaqueBands(c, full);
    if (bands[0].Meet(clipped).Contains(region) || bands[1].Meet(clipped).Contains(region)) break;
    return false;
  }
  // The shown pixels that stay in the region, moved; then the strips the move uncovered.
  const Box kept = region.Meet({region.x0 + dx, region.y0 + dy, region.x1 + dx, region.y1 + dy});
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  auto* px = static_cast<uint32_t*>(s->pixels);
  const int pitch = s->pitch / 4;
  const size_t rowBytes = static_cast<size_t>(kept.x1 - kept.x0) * sizeof(uint32_t);
  auto moveRow = [&](int y) {
    std::memmove(px + static_cast<ptrdiff_t>(y) * pitch + kept.x0,
                 px + static_cast<ptrdiff_t>(y - dy) * pitch + kept.x0 - dx, rowBytes);
  };
  if (dy > 0) {
    for (int y = kept.y1; y-- > kept.y0;) moveRow(y);
  } else {
    for (int y = kept.y0; y < kept.y1; ++y) moveRow(y);
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  const Box rows =
      dy > 0 ? Box{region.x0, region.y0, region.x1, kept.y0} : Box{region.x0, kept.y1, region.x1, region.y1};
  const Box columns = dx > 0 ? Box{region.x0, kept.y0, kept.x0, kept.y1} : Box{kept.x1, kept.y0, region.x1, kept.y1};
  for (const Box& b : {rows, columns})
    if (!b.empty()) Draw(list, clear, b.x0, b.y0, b.x1, b.y1);
  damageBoxes_.assign(1, region);
  lastArea_ = region.area();
  wholeShown_ = false;
  ++movesShown_;
  return true;
}

// Gathers `b` into the boxes: into one it overlaps or lies so close to that one box costs
// little more than the two, else as a box of its own; past kMaxDamageBoxes the two that join
// with the fewest extra pixels become one. Boxes may come to overlap: each is drawn whole.
void SurfaceRenderer::AddDamage(std::vector<Box>& boxes, const Box& b) {
  constexpr size_t kMaxDamageBoxes = 4;
  auto waste = [](const Box& x, const Box& y) { return x.Join(y).area() - x.area() - y.area(); };
  for (Box& d : boxes) {
    if (!d.Meet(b).empty() || waste(d, b) <= 64L * 64) {
      d = d.Join(b);
      return;
    }
  }
  boxes.push_back(b);
  if (boxes.size() <= kMaxDamageBoxes) return;
  size_t bi = 0, bj = 1;
  long best = waste(boxes[0], boxes[1]);
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j)
      if (const long w = waste(boxes[i], boxes[j]); w < best) best = w, bi = i, bj = j;
  boxes[bi] = boxes[bi].Join(boxes[bj]);
  boxes.erase(boxes.begin() + static_cast<ptrdiff_t>(bj));
}

void SurfaceRenderer::Present() {
  if (wholeShown_) {
    SDL_UpdateWindowSurface(window_);
    return;
  }
  if (damageBoxes_.empty()) return;
  std::vector<SDL_Rect> rects;
  for (const Box& b : damageBoxes_) rects.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
  SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

bool SurfaceRenderer::ReadPixels(std::vector<uint32_t>* argb, int* width, int* height) {
  SDL_Surface* s = Surface();
  if (!s || s->w <= 0 || s->h <= 0) return false;
  argb->assign(static_cast<size_t>(s->w) * s->h, 0);
  if (SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_ARGB8888, argb->data(),
                        s->w * 4) != 0) {
    engine::Log::Error(std::string("cannot read the frame: ") + SDL_GetError());
    return false;
  }
  for (auto& p : *argb) p |= 0xFF000000u;
  *width = s->w;
  *height = s->h;
  return true;
}

}  // namespace lectio::ui::sdl
