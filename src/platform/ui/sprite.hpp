#pragma once
// Sprite: a filled rectangle of the widget's colour, optionally with rounded corners and a
// border, or a picture stretched over the rectangle and tinted by the colour.
#include <memory>
#include <string>

#include "platform/ui/draw_list.hpp"
#include "platform/ui/widget.hpp"

struct SDL_Surface;

namespace lectio::ui {

class Sprite : public Widget {
 public:
  // Name of the sprite in the layout; kept for lookups, it does not pick a picture.
  std::string spriteName;
  // Corner radius in local units (0: square corners).
  float cornerRadius = 0;
  // Border drawn inside the rectangle; width in local units, 0 for none.
  float borderWidth = 0;
  engine::Color borderColor{0, 0, 0, 1};
  // With a picture the rectangle shows it (rounded corners and border are then not drawn).
  void SetImage(std::shared_ptr<const Image> image) {
    image_ = std::move(image);
    MarkAsChanged();
  }
  const std::shared_ptr<const Image>& image() const { return image_; }
  // The picture of a surface SDL_image decoded, which it frees; null when it cannot be converted
  // to 32-bit ARGB (SDL_GetError says why).
  static std::shared_ptr<Image> TakeSurface(SDL_Surface* decoded);

  void Fill(DrawList& out, float alpha) override;
  uint64_t drawState() const override;

 private:
  std::shared_ptr<const Image> image_;
};

}  // namespace lectio::ui
