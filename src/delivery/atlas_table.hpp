#pragma once
// Sprite atlases and their materials. An atlas is a list of named rectangles on one texture;
// the texture belongs to the atlas's material, which receives it from the downloaded archives
// (BundleManager::InitAtlasTextures), so atlases can be authored with the application while
// their pictures arrive later. AtlasSprite (atlas_sprite.hpp) draws one rectangle of an atlas.
//
// In the archives a texture is a PNG (or BMP) asset named exactly like its material. The two
// tables are JSON texts the host ships (built-in resources or text assets):
//   material table {"_materialList": ["icons", "frames"]}
//   atlas table    {"_atlasList": [{"name": "Icons", "material": "icons",
//                    "sprites": [{"name": "star", "x": 0, "y": 0, "width": 32, "height": 32}]}]}
// Sprite rectangles are in texture pixels, origin at the top-left corner, y downwards.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/draw_list.hpp"
#include "store/records.hpp"

namespace lectio {

class Material {
 public:
  explicit Material(std::string name) : name_(std::move(name)) {}
  // Equal to the name of its texture in the archives.
  const std::string& name() const { return name_; }

  std::shared_ptr<const ui::Image> mainTexture;  // null until bound

 private:
  std::string name_;
};

struct UISpriteData {
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
};

class UIAtlas {
 public:
  std::string name;
  std::shared_ptr<Material> spriteMaterial;
  std::vector<UISpriteData> spriteList;

  // The first sprite with exactly this name; null when none.
  const UISpriteData* GetSprite(std::string_view spriteName) const;
  const ui::Image* texture() const { return spriteMaterial ? spriteMaterial->mainTexture.get() : nullptr; }
};

class AtlasMaterialTable : public CustomAsset {
 public:
  std::string_view className() const override { return "AtlasMaterialTable"; }
  // Null with the reason in `error` for text that is not a material table, or that names a
  // material twice.
  static std::shared_ptr<AtlasMaterialTable> FromJson(std::string_view json, std::string* error);

  std::shared_ptr<Material> Find(std::string_view name) const;

  std::vector<std::shared_ptr<Material>> _materialList;
};

class AtlasTable : public CustomAsset {
 public:
  std::string_view className() const override { return "AtlasTable"; }
  // Atlases whose materials are taken from `materials` by name. Null with the reason in
  // `error` for malformed text, a sprite without a positive size or with a negative corner,
  // or a material the material table does not hold.
  static std::shared_ptr<AtlasTable> FromJson(std::string_view json, const AtlasMaterialTable& materials,
                                              std::string* error);

  // The first atlas, in list order, holding a sprite named exactly `spName`; null when none.
  std::shared_ptr<UIAtlas> FindAtlas(std::string_view spName) const;

  std::vector<std::shared_ptr<UIAtlas>> _atlasList;
};

// Decodes PNG or BMP bytes; null (and an engine error line naming `name`) when they are not a
// picture SDL_image can read.
std::shared_ptr<ui::Image> DecodeTexture(std::span<const uint8_t> bytes, std::string_view name);

}  // namespace lectio
