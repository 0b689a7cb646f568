#pragma once
// SDL_Renderer backend of the toolkit's Renderer: uploads images on demand (again when their
// version changes), draws rounded rectangles from an antialiased circle texture, reads back
// the target for screenshots.
#include <string>
#include <unordered_map>

#include "platform/ui/renderer.hpp"

struct SDL_Renderer;
struct SDL_Texture;

namespace lectio::ui::sdl {

class SdlRenderer : public Renderer {
 public:
  // Does not take ownership of `renderer`.
  explicit SdlRenderer(SDL_Renderer* renderer);
  ~SdlRenderer() override;

  void Render(const DrawList& list, engine::Color clear) override;
  void Present() override;
  bool ReadPixels(std::vector<uint32_t>* argb, int* width, int* height) override;
  int outputWidth() const override;
  int outputHeight() const override;
  bool software() const override { return software_; }
  std::string name() const override { return name_; }

  SDL_Renderer* raw() const { return r_; }

 private:
  struct Tex {
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
    uint64_t lastFrame = 0;
  };
  SDL_Texture* TextureFor(const Image& img);
  void SetFillColor(engine::Color c);
  SDL_Texture* DiscFor(int radius);
  void DrawRoundRect(const ScreenRect& r, float radius, engine::Color c);
  void DropUnused();

  SDL_Renderer* r_;
  bool software_ = false;
  std::string name_;
  std::unordered_map<int, SDL_Texture*> discs_;  // corner discs by radius
  std::unordered_map<uint64_t, Tex> textures_;
  uint64_t frame_ = 0;
};

// Writes straight-alpha ARGB8888 pixels as a PNG file.
bool SavePng(const std::string& path, const uint32_t* argb, int width, int height);

}  // namespace lectio::ui::sdl
