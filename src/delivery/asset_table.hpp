#pragma once
// A lookup table of authored assets by identifier and kind. The host fills it where it builds
// its scene; the assets are whatever objects it keeps (templates, archive assets, textures).
#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/records.hpp"

namespace lectio {

enum class CustomAssetType : int32_t {
  UNIT_RANGE = 0,
  FX = 1,
  RUNTIME_SCRIPT = 2,
  UNIT_TEXTURE = 3,
};

struct AssetInfo {
  std::string id;
  CustomAssetType type = CustomAssetType::UNIT_RANGE;
  std::any asset;

  // The asset as a T; null when it holds something else or nothing.
  template <typename T>
  const T* As() const {
    return std::any_cast<T>(&asset);
  }
};

class AssetTable : public CustomAsset {
 public:
  std::string_view className() const override { return "AssetTable"; }

  // The first entry, in array order, with exactly this identifier (case-sensitive) and kind.
  const AssetInfo* GetAssetInfo(std::string_view assetId, CustomAssetType assetType) const;

  std::vector<AssetInfo> _assetList;  // authoring order
};

}  // namespace lectio
