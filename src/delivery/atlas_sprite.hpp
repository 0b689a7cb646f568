#pragma once
// A widget that shows one sprite of an atlas: the sprite's rectangle of the atlas material's
// texture, stretched over the widget and tinted by its colour. It reads the material's texture
// each frame, so it shows its picture as soon as InitAtlasTextures has bound it, and nothing
// while the texture is missing or the atlas has no such sprite.
#include <memory>
#include <string>

#include "delivery/atlas_table.hpp"
#include "platform/ui/widget.hpp"

namespace lectio {

class AtlasSprite : public ui::Widget {
 public:
  AtlasSprite() { color_ = {1, 1, 1, 1}; }

  void SetAtlas(std::shared_ptr<const UIAtlas> atlas) {
    atlas_ = std::move(atlas);
    MarkAsChanged();
  }
  const std::shared_ptr<const UIAtlas>& atlas() const { return atlas_; }
  void SetSpriteName(std::string name) {
    spriteName_ = std::move(name);
    MarkAsChanged();
  }
  const std::string& spriteName() const { return spriteName_; }
  // Takes the first atlas of `table` that holds `name`; false (nothing shown) when none does.
  bool SetSprite(const AtlasTable& table, const std::string& name);
  // Sizes the widget to the sprite's pixels; false when there is no such sprite.
  bool MakePixelPerfect();

  void Fill(ui::DrawList& out, float alpha) override;
  // The atlas's texture is bound later, by its table: drawing follows it.
  uint64_t drawState() const override;

 private:
  std::shared_ptr<const UIAtlas> atlas_;
  std::string spriteName_;
};

}  // namespace lectio
