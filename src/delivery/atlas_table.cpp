/*
 * Builds the material and atlas tables from JSON, finds sprites in them and binds decoded pictures
 * to the materials. The material table has to be read first, because each atlas takes its material
 * from it by name and shares that very object. InitAtlasTextures can therefore run much later:
 * setting `mainTexture` on a material reaches every atlas that uses it. Reading is all or nothing:
 * the first bad element gives up the whole table and leaves its reason in `error`.
 */
#include "delivery/atlas_table.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>

#include <nlohmann/json.hpp>

#include "delivery/bundle_manager.hpp"
#include "platform/engine/log.hpp"
#include "platform/ui/sprite.hpp"

using nlohmann::json;

namespace lectio {
namespace {

// Returns false so that a reader can report and leave in one statement; a null `error` merely
// drops the reason.
bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

std::optional<json> Parse(std::string_view text, std::string* error) {
  // With exceptions off, malformed text comes back as a discarded value, which has to be tested
  // before any other use.
  json j = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    Fail(error, "not valid JSON");
    return std::nullopt;
  }
  return j;
}

bool ReadString(const json& obj, const char* key, std::string* out, std::string* error) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string()) return Fail(error, std::string("\"") + key + "\" must be a string");
  *out = it->get<std::string>();
  return true;
}

bool ReadInt(const json& obj, const char* key, int* out, std::string* error) {
  auto it = obj.find(key);
  // The parser stores non-negative integers as unsigned, so these are compared as uint64_t first;
  // read as int64_t, a huge one could turn negative and pass. 2147483647 is accepted, 3000000000
  // is refused, and so is 1.0, which is a floating-point value.
  const bool fits = it != obj.end() && it->is_number_integer() &&
                    (it->is_number_unsigned() ? it->get<uint64_t>() <= INT32_MAX
                                              : it->get<int64_t>() >= INT32_MIN && it->get<int64_t>() <= INT32_MAX);
  if (!fits) return Fail(error, std::string("\"") + key + "\" must be a 32-bit integer");
  *out = static_cast<int>(it->get<int64_t>());
  return true;
}

bool ReadSprite(const json& s, UISpriteData* out, std::string* error) {
  if (!s.is_object()) return Fail(error, "a sprite must be an object");
  if (!ReadString(s, "name", &out->name, error) || !ReadInt(s, "x", &out->x, error) ||
      !ReadInt(s, "y", &out->y, error) || !ReadInt(s, "width", &out->width, error) ||
      !ReadInt(s, "height", &out->height, error))
    return false;
  // The far edges are not compared with the texture, which is not bound yet at this point;
  // AtlasSprite::Fill clips them when it draws.
  if (out->width <= 0 || out->height <= 0 || out->x < 0 || out->y < 0)
    return Fail(error, "sprite \"" + out->name + "\" needs a positive size and a corner at or above 0, 0");
  return true;
}

}  // namespace

const UISpriteData* UIAtlas::GetSprite(std::string_view spriteName) const {
  // Sprite names may repeat within an atlas, since reading does not refuse that; the earlier one
  // wins. The pointer refers into `spriteList` and does not survive a change to that vector.
  for (const UISpriteData& s : spriteList) {
    if (s.name == spriteName) return &s;
  }
  return nullptr;
}

std::shared_ptr<Material> AtlasMaterialTable::Find(std::string_view name) const {
  for (const auto& m : _materialList) {
    if (m && m->name() == name) return m;
  }
  return nullptr;
}

std::shared_ptr<AtlasMaterialTable> AtlasMaterialTable::FromJson(std::string_view text, std::string* error) {
  auto j = Parse(text, error);
  if (!j) return nullptr;
  // For a root that is not an object, end() stands for "not found", so the next test covers both
  // cases and never dereferences the end iterator.
  auto list = j->is_object() ? j->find("_materialList") : j->end();
  if (list == j->end() || !list->is_array()) {
    Fail(error, "\"_materialList\" must be an array of names");
    return nullptr;
  }
  auto table = std::make_shared<AtlasMaterialTable>();
  for (const json& name : *list) {
    // The type test must come first: get_ref throws on a value that is not a string.
    if (!name.is_string() || name.get_ref<const std::string&>().empty()) {
      Fail(error, "a material name must be a non-empty string");
      return nullptr;
    }
    const std::string& n = name.get_ref<const std::string&>();
    // Find returns the first match, so a second material of the same name could never be reached
    // by an atlas.
    if (table->Find(n)) {
      Fail(error, "material \"" + n + "\" is listed twice");
      return nullptr;
    }
    table->_materialList.push_back(std::make_shared<Material>(n));
  }
  return table;
}

std::shared_ptr<AtlasTable> AtlasTable::FromJson(std::string_view text, const AtlasMaterialTable& materials,
                                                 std::string* error) {
  auto j = Parse(text, error);
  if (!j) return nullptr;
  auto list = j->is_object() ? j->find("_atlasList") : j->end();
  if (list == j->end() || !list->is_array()) {
    Fail(error, "\"_atlasList\" must be an array of atlases");
    return nullptr;
  }
  auto table = std::make_shared<AtlasTable>();
  for (const json& a : *list) {
    auto atlas = std::make_shared<UIAtlas>();
    std::string material;
    if (!a.is_object()) {
      Fail(error, "an atlas must be an object");
      return nullptr;
    }
    if (!ReadString(a, "name", &atlas->name, error) || !ReadString(a, "material", &material, error)) return nullptr;
    // Several atlases may name the same material; they then hold the same object and get their
    // picture together.
    atlas->spriteMaterial = materials.Find(material);
    if (!atlas->spriteMaterial) {
      Fail(error, "atlas \"" + atlas->name + "\": no material \"" + material + "\" in the material table");
      return nullptr;
    }
    auto sprites = a.find("sprites");
    if (sprites == a.end() || !sprites->is_array()) {
      Fail(error, "atlas \"" + atlas->name + "\": \"sprites\" must be an array");
      return nullptr;
    }
    for (const json& s : *sprites) {
      UISpriteData sprite;
      // One bad sprite discards the atlases read so far too, as `table` is released on return.
      if (!ReadSprite(s, &sprite, error)) return nullptr;
      atlas->spriteList.push_back(std::move(sprite));
    }
    table->_atlasList.push_back(std::move(atlas));
  }
  return table;
}

std::shared_ptr<UIAtlas> AtlasTable::FindAtlas(std::string_view spName) const {
  for (const auto& atlas : _atlasList) {
    // Takes one pass over the sprites of each atlas until a match, so a sprite name used in two
    // atlases resolves to the earlier atlas.
    if (atlas && atlas->GetSprite(spName)) return atlas;
  }
  return nullptr;
}

std::shared_ptr<ui::Image> DecodeTexture(std::span<const uint8_t> bytes, std::string_view name) {
  // The stream reads the caller's bytes in place, so they must stay alive until the decoding below
  // is done. Empty input yields no stream and ends in the same error as an unreadable picture.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 hands the stream to SDL_image, which closes it on failure as well, so no path here has
  // to free it.
  SDL_Surface* raw = rw ? IMG_Load_RW(rw, /*freesrc=*/1) : nullptr;
  if (!raw) {
    engine::Log::Error("cannot decode texture " + std::string(name) + ": " + IMG_GetError());
    return nullptr;
  }
  auto img = ui::Sprite::TakeSurface(raw);
  if (!img) engine::Log::Error("cannot decode texture " + std::string(name) + ": " + SDL_GetError());
  return img;
}

void BundleManager::InitAtlasTextures() {
  if (!_atlasMatTable) return;
  for (const auto& material : _atlasMatTable->_materialList) {
    if (!material) continue;
    std::optional<Asset> texture = Load(material->name(), AssetType::Texture);
    // A texture that is missing or cannot be decoded sets null, which also removes a picture bound
    // by an earlier call; sprites on that material then draw nothing.
    material->mainTexture = texture ? DecodeTexture(texture->bytes, material->name()) : nullptr;
  }
  MarkSceneChanged();  // sprites of these atlases draw now
}

}  // namespace lectio
