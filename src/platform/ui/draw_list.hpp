#pragma once
// What widgets draw in one frame, in screen pixels (origin top-left, y down), before a backend
// turns it into calls. Built fresh every frame; two equal lists draw the same picture, which
// lets the window skip redrawing a screen at rest.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/math.hpp"

namespace lectio::ui {

struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;
  constexpr bool operator==(const ScreenRect&) const = default;
  bool Intersects(const ScreenRect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
  ScreenRect Intersect(const ScreenRect& o) const;
};

// A CPU-side picture (glyph atlas page, loaded sprite image). Pixels are straight-alpha ARGB8888.
// Backends upload it and upload again when `version` changes.
class Image {
 public:
  Image(int width, int height);
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  // Ids of images freed since the last call (backends drop their uploads of them).
  static std::vector<uint64_t> TakeFreedIds();
  int width() const { return width_; }
  int height() const { return height_; }
  // Straight-alpha ARGB; of a mask image, made from its mask (writes to it are not kept).
  uint32_t* pixels() { return whiteMask() ? const_cast<uint32_t*>(std::as_const(*this).pixels()) : pixels_.data(); }
  const uint32_t* pixels() const;
  uint64_t id() const { return id_; }
  uint64_t version() const { return version_; }
  void Touch() { ++version_; }
  // A mask image (glyph pages): only the alpha of each pixel is kept, one byte a pixel
  // (mask(), written by its owner), and every pixel that shows is white, so a tinted draw is
  // the tint at that alpha. Its ARGB pixels exist only once a backend reads them (pixels()
  // const, made from the mask as of the current version); a software window never does.
  static std::unique_ptr<Image> Mask(int width, int height);
  bool whiteMask() const { return !mask_.empty(); }
  // Memory held by the ARGB pixels (of a mask image: 0 until a backend read them).
  size_t argbBytes() const { return pixels_.size() * sizeof(uint32_t); }
  uint8_t* mask() { return mask_.data(); }
  const uint8_t* mask() const { return mask_.data(); }

 private:
  int width_, height_;
  struct MaskTag {};
  Image(int width, int height, MaskTag);
  mutable std::vector<uint32_t> pixels_;
  mutable uint64_t pixelsVersion_ = 0;  // mask images: the version pixels_ was made at
  uint64_t id_;
  uint64_t version_ = 1;
  std::vector<uint8_t> mask_;
};

enum class DrawOp : uint8_t { Rect, RoundRect, Image };

struct DrawCmd {
  DrawOp op = DrawOp::Rect;
  ScreenRect dst;
  ScreenRect src;  // Image: source pixels
  engine::Color color;
  float radius = 0;  // RoundRect: corner radius in pixels
  const Image* image = nullptr;
  uint64_t imageId = 0;  // an image freed and another made at its address still differs
  int clip = -1;         // index into DrawList::clips, -1 none
  bool operator==(const DrawCmd&) const = default;
};

class DrawList {
 public:
  void Clear();
  // Clip for the commands added next (screen pixels); SetClip(nullptr) turns clipping off.
  void SetClip(const ScreenRect* clip);
  void AddRect(ScreenRect dst, engine::Color c);
  void AddRoundRect(ScreenRect dst, float radius, engine::Color c);
  void AddImage(const Image* img, ScreenRect src, ScreenRect dst, engine::Color tint);
  // Commands made earlier (a widget's kept drawing), under the clip in force now.
  void Append(const std::vector<DrawCmd>& commands);

  const std::vector<DrawCmd>& commands() const { return cmds_; }
  const std::vector<ScreenRect>& clips() const { return clips_; }
  // The clip in force for commands added now, if any (widgets skip what lies outside it).
  const ScreenRect* currentClip() const { return clip_ < 0 ? nullptr : &clips_[clip_]; }
  // Version of the image of command `i` when it was added (0 for other commands).
  uint64_t imageVersion(size_t i) const { return versions_[i]; }
  // Same commands and the same versions of every image used.
  bool SamePictureAs(const DrawList& other) const;

  // World (origin screen centre, y up) -> screen pixels, for the screen of this frame.
  void SetScreen(float width, float height) { screenW_ = width, screenH_ = height; }
  float screenWidth() const { return screenW_; }
  float screenHeight() const { return screenH_; }
  ScreenRect WorldToScreen(const engine::Rect& world) const {
    return {screenW_ * 0.5f + world.x, screenH_ * 0.5f - world.y - world.height, world.width, world.height};
  }

 private:
  std::vector<DrawCmd> cmds_;
  std::vector<ScreenRect> clips_;
  std::vector<uint64_t> versions_;  // image version per command (0 for non-image)
  int clip_ = -1;
  float screenW_ = 0, screenH_ = 0;
};

}  // namespace lectio::ui
