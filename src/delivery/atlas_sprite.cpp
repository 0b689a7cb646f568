/*
 * Picks, sizes and draws one sprite of an atlas. The sprite and the texture are looked up again at
 * each use rather than kept, so a texture bound later is picked up without another call to a
 * setter.
 */
#include "delivery/atlas_sprite.hpp"

#include <algorithm>
#include <cstdint>

namespace lectio {

bool AtlasSprite::SetSprite(const AtlasTable& table, const std::string& name) {
  SetAtlas(table.FindAtlas(name));
  SetSpriteName(name);
  return atlas_ != nullptr;
}

bool AtlasSprite::MakePixelPerfect() {
  const UISpriteData* sprite = atlas_ ? atlas_->GetSprite(spriteName_) : nullptr;
  if (!sprite) return false;
  SetDimensions(sprite->width, sprite->height);
  return true;
}

uint64_t AtlasSprite::drawState() const {
  const ui::Image* texture = atlas_ ? atlas_->texture() : nullptr;
  // The texture's id takes part because binding a texture calls no setter here and so leaves
  // `changes_` as it was.
  return (changes_ * 1099511628211ull) ^ (texture ? texture->id() : 0);
}

void AtlasSprite::Fill(ui::DrawList& out, float alpha) {
  const UISpriteData* sprite = atlas_ ? atlas_->GetSprite(spriteName_) : nullptr;
  const ui::Image* texture = atlas_ ? atlas_->texture() : nullptr;
  if (!sprite || !texture) return;
  // Only the part of the rectangle that lies on the texture (an atlas may outlive a smaller picture).
  const int64_t w = texture->width(), h = texture->height();
  // Sums are made in 64 bits so they cannot overflow an int. A sprite at x 48, 32 wide, on a
  // texture 64 wide gives x0 = 48 and x1 = 64: the 16 remaining columns are stretched over the
  // whole widget.
  const float x0 = static_cast<float>(std::min<int64_t>(sprite->x, w));
  const float y0 = static_cast<float>(std::min<int64_t>(sprite->y, h));
  const float x1 = static_cast<float>(std::min<int64_t>(int64_t{sprite->x} + sprite->width, w));
  const float y1 = static_cast<float>(std::min<int64_t>(int64_t{sprite->y} + sprite->height, h));
  if (x1 <= x0 || y1 <= y0) return;
  const auto c = worldCorners();
  // Sorting the two corners keeps the size from going negative whichever of them is larger.
  const float wx0 = std::min(c[0].x, c[2].x), wx1 = std::max(c[0].x, c[2].x);
  const float wy0 = std::min(c[0].y, c[2].y), wy1 = std::max(c[0].y, c[2].y);
  engine::Color tint = color_;
  tint.a = alpha;
  out.AddImage(texture, {x0, y0, x1 - x0, y1 - y0}, out.WorldToScreen({wx0, wy0, wx1 - wx0, wy1 - wy0}), tint);
}

}  // namespace lectio
