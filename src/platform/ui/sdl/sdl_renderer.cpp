/*
 * Draws a DrawList through an SDL_Renderer, one command after another in list order, and can read
 * the result back and write pixels out as PNG. Image textures and corner discs are made the first
 * time a command needs them and kept in two caches, images by id and discs by radius. The frame
 * counter ties the image cache together: each use stamps a texture, and the cleanup that ends
 * Render compares the stamps with it. Discs stay until the renderer is destroyed. Render only
 * draws; Present shows the result.
 */
#include "platform/ui/sdl/sdl_renderer.hpp"

#include <SDL.h>
#include <png.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/engine/log.hpp"
#include "platform/ui/sdl/surface_renderer.hpp"

namespace lectio::ui::sdl {
namespace {

// Rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. The clamp comes first, so values
// outside 0..1 cannot overflow the cast.
Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

SDL_FRect ToF(const ScreenRect& r) { return {r.x, r.y, r.w, r.h}; }

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : r_(renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r_, &info) == 0) {
    name_ = info.name ? info.name : "";
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || name_ == "software";
  }
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
}

// A white disc of diameter 2r with an antialiased edge; a quarter of it is one rounded corner.
// One texture per radius, drawn unscaled: scaled blending copies are very slow in software.
SDL_Texture* SdlRenderer::DiscFor(int r) {
  if (auto it = discs_.find(r); it != discs_.end()) return it->second;
  const int d = 2 * r;
  const std::vector<uint8_t> cover = DiscCoverage(r);
  std::vector<uint32_t> px(cover.size());
  // Coverage goes into alpha and the colour stays white, so the colour modulation set at draw time
  // becomes the disc's colour.
  for (size_t i = 0; i < px.size(); ++i) px[i] = (static_cast<uint32_t>(cover[i]) << 24) | 0x00FFFFFFu;
  SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, d, d);
  if (t) {
    SDL_UpdateTexture(t, nullptr, px.data(), d * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  }
  // A failed creation is stored as null too: that radius is not tried again, and DrawRoundRect
  // falls back to a plain rectangle.
  discs_[r] = t;
  return t;
}

// The SDL_Renderer must still exist here, since destroying it frees its textures as well. Only the
// disc map can hold null; TextureFor erases its entry when creation fails.
SdlRenderer::~SdlRenderer() {
  for (auto& [id, t] : textures_) SDL_DestroyTexture(t.texture);
  for (auto& [r, t] : discs_) {
    if (t) SDL_DestroyTexture(t);
  }
}

int SdlRenderer::outputWidth() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r_, &w, &h);
  return w;
}

int SdlRenderer::outputHeight() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r_, &w, &h);
  return h;
}

// The cache owns the returned texture. Null means that it could not be created, which has been
// logged.
SDL_Texture* SdlRenderer::TextureFor(const Image& img) {
  Tex& t = textures_[img.id()];
  if (!t.texture) {
    t.texture = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, img.width(), img.height());
    if (!t.texture) {
      engine::Log::Error(std::string("cannot create texture: ") + SDL_GetError());
      textures_.erase(img.id());
      return nullptr;
    }
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    t.version = 0;
  }
  if (t.version != img.version()) {
    // A null rectangle updates the whole texture, whose size was fixed at creation, so an image
    // has to keep its width and height under one id.
    SDL_UpdateTexture(t.texture, nullptr, img.pixels(), img.width() * 4);
    t.version = img.version();
  }
  t.lastFrame = frame_;
  return t.texture;
}

// Opaque fills skip blending: the software renderer then fills rows directly instead of
// blending every pixel, which is most of a frame's cost.
void SdlRenderer::SetFillColor(engine::Color c) {
  // Opacity is judged after rounding: an alpha of 0.999 becomes 255 and takes the path without
  // blending.
  const Uint8 a = Byte(c.a);
  SDL_SetRenderDrawBlendMode(r_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r_, Byte(c.r), Byte(c.g), Byte(c.b), a);
}

void SdlRenderer::DrawRoundRect(const ScreenRect& d, float radius, engine::Color c) {
  // Whole pixels throughout, so the corner pieces and bands meet without seams or overlaps.
  const int x0 = static_cast<int>(std::lround(d.x)), x1 = static_cast<int>(std::lround(d.x + d.w));
  const int y0 = static_cast<int>(std::lround(d.y)), y1 = static_cast<int>(std::lround(d.y + d.h));
  // The size comes from the rounded edges, not from the rounded width: x 10.4 and width 5.3 give
  // edges 10 and 16, so 6 pixels.
  const int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0) return;
  // Opposite corners may meet but not cross: a 40 by 20 box with radius 15 is drawn with radius
  // 10.
  const int r = std::min({static_cast<int>(std::lround(radius)), w / 2, h / 2});
  SetFillColor(c);
  SDL_Texture* disc = r >= 1 ? DiscFor(r) : nullptr;
  if (!disc) {
    const SDL_Rect f{x0, y0, w, h};
    SDL_RenderFillRect(r_, &f);
    return;
  }
  // One disc serves every colour and the modulation stays on the texture, so it is set anew for
  // each rectangle.
  SDL_SetTextureColorMod(disc, Byte(c.r), Byte(c.g), Byte(c.b));
  SDL_SetTextureAlphaMod(disc, Byte(c.a));
  const SDL_Rect src[4] = {{0, 0, r, r}, {r, 0, r, r}, {0, r, r, r}, {r, r, r, r}};
  const SDL_Rect corners[4] = {{x0, y0, r, r}, {x1 - r, y0, r, r}, {x0, y1 - r, r, r}, {x1 - r, y1 - r, r, r}};
  for (int i = 0; i < 4; ++i) SDL_RenderCopy(r_, disc, &src[i], &corners[i]);
  // The pieces must not overlap, or a translucent colour would be blended twice there. For 40 by
  // 20 and r = 5 they are a 30 by 20 middle and two 5 by 10 sides; at r = 10 the sides have no
  // height and are skipped.
  const SDL_Rect bands[3] = {{x0 + r, y0, w - 2 * r, h}, {x0, y0 + r, r, h - 2 * r}, {x1 - r, y0 + r, r, h - 2 * r}};
  for (const auto& b : bands) {
    if (b.w > 0 && b.h > 0) SDL_RenderFillRect(r_, &b);
  }
}

void SdlRenderer::Render(const DrawList& list, engine::Color clear) {
  ++frame_;
  SDL_RenderSetClipRect(r_, nullptr);
  SDL_SetRenderDrawColor(r_, Byte(clear.r), Byte(clear.g), Byte(clear.b), Byte(clear.a));
  SDL_RenderClear(r_);
  // Matches the unclipped state set above, so SDL is told of a clip only when it changes between
  // commands.
  int clip = -1;
  for (const DrawCmd& cmd : list.commands()) {
    if (cmd.clip != clip) {
      clip = cmd.clip;
      if (clip < 0) {
        SDL_RenderSetClipRect(r_, nullptr);
      } else {
        const ScreenRect& c = list.clips()[static_cast<size_t>(clip)];
        // Clips round outwards: x 10.3 and width 5.2 cover pixels 10 up to 16, so partly covered
        // edge pixels are kept.
        const int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
        const int x1 = static_cast<int>(std::ceil(c.x + c.w)), y1 = static_cast<int>(std::ceil(c.y + c.h));
        const SDL_Rect rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        SDL_RenderSetClipRect(r_, &rect);
      }
    }
    switch (cmd.op) {
      case DrawOp::Rect: {
        SetFillColor(cmd.color);
        const SDL_FRect f = ToF(cmd.dst);
        SDL_RenderFillRectF(r_, &f);
        break;
      }
      case DrawOp::RoundRect: DrawRoundRect(cmd.dst, cmd.radius, cmd.color); break;
      case DrawOp::Image: {
        SDL_Texture* t = TextureFor(*cmd.image);
        // Leaves only the switch: this image is skipped and the rest of the frame is still drawn.
        if (!t) break;
        SDL_SetTextureColorMod(t, Byte(cmd.color.r), Byte(cmd.color.g), Byte(cmd.color.b));
        SDL_SetTextureAlphaMod(t, Byte(cmd.color.a));
        const SDL_Rect src{static_cast<int>(cmd.src.x), static_cast<int>(cmd.src.y), static_cast<int>(cmd.src.w),
                           static_cast<int>(cmd.src.h)};
        const SDL_FRect dst = ToF(cmd.dst);
        SDL_RenderCopyF(r_, t, &src, &dst);
        break;
      }
    }
  }
  SDL_RenderSetClipRect(r_, nullptr);
  DropUnused();
}

// Uploads of freed images go at once (a glyph cache that started afresh, a closed screen's
// pictures); the rest after 600 drawn frames without use.
void SdlRenderer::DropUnused() {
  // The ids may include images that were never uploaded here; those are simply not found.
  for (uint64_t id : Image::TakeFreedIds()) {
    if (auto it = textures_.find(id); it != textures_.end()) {
      SDL_DestroyTexture(it->second.texture);
      textures_.erase(it);
    }
  }
  if (frame_ % 600 != 0) return;
  for (auto it = textures_.begin(); it != textures_.end();) {
    // The sweep runs on every 600th frame, so a texture goes 601 to 1200 frames after its last
    // use: one last used in frame 599 goes at 1200, one used in frame 600 only at 1800.
    if (frame_ - it->second.lastFrame > 600) {
      SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlRenderer::Present() { SDL_RenderPresent(r_); }

// Fills `argb` with tightly packed rows. On failure width and height are left untouched, but
// `argb` may already have been overwritten.
bool SdlRenderer::ReadPixels(std::vector<uint32_t>* argb, int* width, int* height) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(r_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  argb->assign(static_cast<size_t>(w) * h, 0);
  if (SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb->data(), w * 4) != 0) {
    engine::Log::Error(std::string("cannot read the frame: ") + SDL_GetError());
    return false;
  }
  *width = w;
  *height = h;
  return true;
}

namespace {

// Every byte to disk or an error: a full disk shows at write, at sync or only at close.
bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    // A write may take only part of the data; the next round continues at `done`, and an
    // interrupted one is repeated from the same place.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  struct stat st {};
  // Only a regular file is synced, and only a regular file is removed on failure: a pipe or device
  // given as the path must stay.
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok && regular && ::fsync(fd) != 0) ok = false;
  if (!ok) *error = errno == 0 ? "nothing written" : std::strerror(errno);
  // The descriptor is closed in every case, but a close error is reported only if nothing failed
  // earlier, so the first cause is kept.
  if (::close(fd) != 0 && ok) {
    *error = std::strerror(errno);
    ok = false;
  }
  // No part of a picture is left behind as if it were one.
  if (!ok && regular) ::unlink(path.c_str());
  return ok;
}

}  // namespace

bool SavePng(const std::string& path, const uint32_t* argb, int width, int height) {
  static_assert(std::endian::native == std::endian::little, "ARGB words lie in memory as B, G, R, A");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_BGRA;
  // Made in memory first: the size, then the picture.
  png_alloc_size_t size = 0;
  std::vector<uint8_t> png;
  // Without a buffer libpng only reports the size needed. An empty or negative size skips the
  // call, leaving no libpng message, so the log says "no picture".
  bool ok =
      width > 0 && height > 0 && png_image_write_to_memory(&image, nullptr, &size, 0, argb, width * 4, nullptr) != 0;
  if (ok) {
    png.resize(size);
    ok = png_image_write_to_memory(&image, png.data(), &size, 0, argb, width * 4, nullptr) != 0;
    png.resize(size);
  }
  if (!ok) {
    engine::Log::Error("cannot write " + path + ": " + (image.message[0] ? image.message : "no picture"));
    png_image_free(&image);
    return false;
  }
  std::string error;
  // Cleared so that a write that takes nothing and sets no error is not reported with a stale
  // errno.
  errno = 0;
  if (!WriteAll(path, png, &error)) {
    engine::Log::Error("cannot write " + path + ": " + error);
    return false;
  }
  return true;
}

}  // namespace lectio::ui::sdl
