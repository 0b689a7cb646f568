/*
 * Collects one frame's drawing as plain commands that can be compared with another frame's. Each
 * Add call stores the clip index in force and pushes one entry to both cmds_ and versions_, which
 * must stay the same length because they are read by a shared index. Images carry an id from a
 * counter that is not reused, and their destructor queues that id for a backend to collect.
 */
#include "platform/ui/draw_list.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace lectio::ui {

ScreenRect ScreenRect::Intersect(const ScreenRect& o) const {
  const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  const float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
  // Rectangles that don't meet give size zero, not a negative one: spans 0 to 10 and 20 to 30 give
  // x0 = 20, x1 = 10 and width 0.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

namespace {
std::atomic<uint64_t> g_nextImageId{1};
std::mutex g_freedMutex;
std::vector<uint64_t> g_freed;
}  // namespace

Image::Image(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, 0u), id_(g_nextImageId++) {}

Image::Image(int width, int height, MaskTag)
    : width_(width), height_(height), id_(g_nextImageId++), mask_(static_cast<size_t>(width) * height, 0) {}

std::unique_ptr<Image> Image::Mask(int width, int height) {
  return std::unique_ptr<Image>(new Image(width, height, MaskTag{}));
}

const uint32_t* Image::pixels() const {
  // version_ starts at 1 and pixelsVersion_ at 0, so the first read converts the mask; later reads
  // do so only after Touch(). A mask byte of 0x80 becomes 0x80FFFFFF.
  if (!mask_.empty() && pixelsVersion_ != version_) {
    pixels_.resize(mask_.size());
    for (size_t i = 0; i < mask_.size(); ++i) pixels_[i] = (static_cast<uint32_t>(mask_[i]) << 24) | 0x00FFFFFFu;
    pixelsVersion_ = version_;
  }
  return pixels_.data();
}

Image::~Image() {
  std::lock_guard lock(g_freedMutex);
  // Without a backend that takes them the list stays short; a backend also sweeps unused uploads.
  if (g_freed.size() >= 1024) g_freed.clear();
  g_freed.push_back(id_);
}

std::vector<uint64_t> Image::TakeFreedIds() {
  std::lock_guard lock(g_freedMutex);
  std::vector<uint64_t> out;
  out.swap(g_freed);
  return out;
}

void DrawList::Clear() {
  cmds_.clear();
  clips_.clear();
  versions_.clear();
  clip_ = -1;
}

void DrawList::SetClip(const ScreenRect* clip) {
  if (!clip) {
    clip_ = -1;
    return;
  }
  // Only the clip in force is compared, so repeated calls share an entry, while an earlier clip
  // set again gets a new one.
  if (clip_ >= 0 && clips_[clip_] == *clip) return;
  clips_.push_back(*clip);
  clip_ = static_cast<int>(clips_.size()) - 1;
}

void DrawList::AddRect(ScreenRect dst, engine::Color c) {
  if (c.a <= 0 || dst.w <= 0 || dst.h <= 0) return;
  DrawCmd cmd;
  cmd.op = DrawOp::Rect;
  cmd.dst = dst;
  cmd.color = c;
  cmd.clip = clip_;
  cmds_.push_back(cmd);
  versions_.push_back(0);
}

void DrawList::AddRoundRect(ScreenRect dst, float radius, engine::Color c) {
  if (radius <= 0.5f) return AddRect(dst, c);
  if (c.a <= 0 || dst.w <= 0 || dst.h <= 0) return;
  DrawCmd cmd;
  cmd.op = DrawOp::RoundRect;
  cmd.dst = dst;
  cmd.color = c;
  // The cap keeps opposite corners from overlapping: a 20 by 10 box asked for radius 8 gets 5.
  cmd.radius = std::min({radius, dst.w * 0.5f, dst.h * 0.5f});
  cmd.clip = clip_;
  cmds_.push_back(cmd);
  versions_.push_back(0);
}

void DrawList::AddImage(const Image* img, ScreenRect src, ScreenRect dst, engine::Color tint) {
  if (!img || tint.a <= 0 || dst.w <= 0 || dst.h <= 0) return;
  DrawCmd cmd;
  cmd.op = DrawOp::Image;
  cmd.dst = dst;
  cmd.src = src;
  cmd.color = tint;
  cmd.image = img;
  cmd.imageId = img->id();
  cmd.clip = clip_;
  cmds_.push_back(cmd);
  versions_.push_back(img->version());
}

void DrawList::Append(const std::vector<DrawCmd>& commands) {
  for (DrawCmd cmd : commands) {
    // A stored index would point into the clips of the list the command was made for, so it is
    // replaced.
    cmd.clip = clip_;
    versions_.push_back(cmd.image ? cmd.image->version() : 0);
    cmds_.push_back(cmd);
  }
}

bool DrawList::SamePictureAs(const DrawList& o) const {
  if (screenW_ != o.screenW_ || screenH_ != o.screenH_) return false;
  // Equal vectors also have equal lengths, which the loop below relies on when it indexes
  // o.versions_. That loop follows the image pointers, so the images must still be alive.
  if (cmds_ != o.cmds_ || clips_ != o.clips_ || versions_ != o.versions_) return false;
  // An image may have changed since the other list was built.
  for (size_t i = 0; i < cmds_.size(); ++i) {
    if (cmds_[i].image && cmds_[i].image->version() != o.versions_[i]) return false;
  }
  return true;
}

}  // namespace lectio::ui
