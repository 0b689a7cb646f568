/*
 * Finds an asset by linear search; the result points into `_assetList` and dangles once that
 * reallocates.
 */
#include "delivery/asset_table.hpp"

namespace lectio {

const AssetInfo* AssetTable::GetAssetInfo(std::string_view assetId, CustomAssetType assetType) const {
  for (const AssetInfo& info : _assetList) {
    if (info.id == assetId && info.type == assetType) return &info;
  }
  return nullptr;
}

}  // namespace lectio
