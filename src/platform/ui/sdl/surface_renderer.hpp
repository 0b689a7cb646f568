#pragma once
// Software drawing straight into the window's surface, for windows without a GPU and headless
// runs. SDL's own software renderer blends every glyph through its generic modulating blitter
// (about 9 ns a pixel: a chapter page of glyphs took 1.4 ms of a 1.6 ms frame); these loops do
// the same arithmetic on whole rows. The surface keeps the last picture, so a frame that changes
// a part of the list redraws and shows only the rectangle where the two lists differ.
//
// Rounding follows SDL's software renderer: destination rectangles truncate to whole pixels,
// images are sampled at the nearest pixel when scaled, clips round outwards.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/draw_list.hpp"
#include "platform/ui/renderer.hpp"

struct SDL_Window;
struct SDL_Surface;

namespace lectio::ui::sdl {

namespace detail {
// Whole pixels [x0, x1) x [y0, y1).
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  Box Meet(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  Box Join(const Box& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
  long area() const { return empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
  bool Contains(const Box& b) const { return x0 <= b.x0 && y0 <= b.y0 && x1 >= b.x1 && y1 >= b.y1; }
  bool operator==(const Box&) const = default;
};
}  // namespace detail

// Coverage (0..255) of a disc of diameter 2r with an antialiased edge, row by row; a quarter of
// it is one rounded corner.
std::vector<uint8_t> DiscCoverage(int radius);

class SurfaceRenderer : public Renderer {
 public:
  // Null when the window's surface has a pixel layout these loops do not write (not 32-bit RGB).
  static std::unique_ptr<SurfaceRenderer> Create(SDL_Window* window);

  void Render(const DrawList& list, engine::Color clear) override;
  void RenderChanges(const DrawList& list, engine::Color clear, const DrawList& previous) override;
  void Present() override;
  bool ReadPixels(std::vector<uint32_t>* argb, int* width, int* height) override;
  int outputWidth() const override;
  int outputHeight() const override;
  bool software() const override { return true; }
  std::string name() const override { return "surface"; }

  // Pixels drawn by the last Render or RenderChanges (for benchmarks and tests).
  long lastDrawnArea() const { return lastArea_; }
  // Times the picture under a veil was painted to be kept (for tests).
  long backgroundsPainted() const { return backgroundsPainted_; }
  // Frames shown by moving the pixels already drawn (for tests).
  long movesShown() const { return movesShown_; }

 private:
  explicit SurfaceRenderer(SDL_Window* window) : window_(window) {}
  SDL_Surface* Surface() const;
  // Draws the list over the clear colour inside `region` (whole pixels).
  void Draw(const DrawList& list, engine::Color clear, int x0, int y0, int x1, int y1);
  // Draws the first `count` commands into `px` inside `region`; those before `start` are taken
  // from `under` (a whole-surface picture of them) when given.
  void Paint(const DrawList& list, size_t count, engine::Color clear, uint32_t* px, int pitch,
             const detail::Box& region, size_t start, const uint32_t* under);
  // Moves what is shown when commands [from, to) are those of `previous` moved; false otherwise.
  bool MoveDrawn(const DrawList& list, engine::Color clear, const DrawList& previous, size_t from, size_t to);
  // The last translucent rectangle over at least half the surface, if any.
  std::optional<size_t> VeilIndex(const DrawList& list, const detail::Box& screen) const;
  // True when the kept picture is that of the list's commands up to and with `veil`.
  bool BackgroundCurrent(const DrawList& list, size_t veil, engine::Color clear, int w, int h) const;
  const std::vector<uint8_t>& Disc(int radius);

  SDL_Window* window_;
  // Scratch of Draw, kept to spare allocations: each command's pixels in the region, the parts
  // of a fill left visible, a glyph row's alphas.
  std::vector<detail::Box> boxes_;
  std::vector<detail::Box> parts_;
  std::vector<uint8_t> alphas_;
  std::unordered_map<int, std::vector<uint8_t>> discs_;  // corner coverage by radius
  bool wholeShown_ = true;
  std::vector<detail::Box> damageBoxes_;  // what the last partial draw drew, to show
  static void AddDamage(std::vector<detail::Box>& boxes, const detail::Box& b);
  long lastArea_ = 0;
  long movesShown_ = 0;
  // The whole surface's picture of everything up to and with a veil, as of the commands
  // of `backgroundList_` before `backgroundCount_`.
  std::vector<uint32_t> background_;
  DrawList backgroundList_;
  size_t backgroundCount_ = 0;
  engine::Color backgroundClear_;
  int backgroundW_ = 0, backgroundH_ = 0;
  long backgroundsPainted_ = 0;
};

}  // namespace lectio::ui::sdl
