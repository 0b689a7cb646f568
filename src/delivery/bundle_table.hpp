#pragma once
// The bundle table as it arrives in "/BundleTable.txt": the archives to download, in download
// and search order, and the archives loaded from them.
//   {"_subFolder": "packs", "_bundleInfoList": [{"_bundleURL": "a.lar", "_version": 3}, ...]}
// "_subFolder" may be empty or absent; "_bundleInfoList" is required.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/archives/archive.hpp"
#include "platform/archives/record_table.hpp"

namespace lectio {

// The kind an asset is loaded as. An archive stores named bytes; the kind is read from them:
// a record table decodes as one, a texture is a PNG or BMP image, text is UTF-8 without NUL
// bytes, and an animation controller is an asset whose name ends in ".controller". Any takes
// every asset.
enum class AssetType { Any, Text, Table, Texture, AnimatorController };

struct Asset {
  std::string name;
  AssetType type = AssetType::Any;
  std::shared_ptr<const archives::Archive> archive;  // keeps the bytes alive
  std::span<const uint8_t> bytes;
  std::shared_ptr<const archives::RecordTable> table;  // Table only

  std::string_view text() const { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }
};

// The asset `name` of `archive` as `type`; nothing when absent or of another kind.
std::optional<Asset> LoadAsset(const std::shared_ptr<const archives::Archive>& archive, std::string_view name,
                               AssetType type);

struct BundleInfo {
  std::string _bundleURL;
  int32_t _version = 0;
  std::shared_ptr<const archives::Archive> _bundle;  // filled once its download gave an archive

  // Writes, as one debug line, the names of the archive's animation controllers, each + "\n".
  void LogInfo() const;
};

// What a bundle table may be: a real one lists some dozens of archives in a few KB. A larger
// table is refused as a whole (never parsed, or no archive requested), so a server cannot make
// a client hold gigabytes or send millions of requests.
inline constexpr int64_t kMaxBundleTableBytes = 1 << 20;
inline constexpr size_t kMaxBundleTableEntries = 4096;

struct BundleTable {
  std::string _subFolder;
  std::vector<BundleInfo> _bundleInfoList;

  // The first loaded archive, in list order, that holds `resourceName`.
  std::shared_ptr<const archives::Archive> FindBundle(std::string_view resourceName) const;
  std::optional<Asset> LoadWithType(std::string_view resourceName, AssetType resType) const;
  // The same, only over the entries whose _bundleURL is exactly `bundleURL`.
  std::optional<Asset> LoadWithType(std::string_view bundleURL, std::string_view resourceName, AssetType resType) const;
};

void from_json(const nlohmann::json& j, BundleInfo& b);
void to_json(nlohmann::json& j, const BundleInfo& b);
void from_json(const nlohmann::json& j, BundleTable& t);
void to_json(nlohmann::json& j, const BundleTable& t);

}  // namespace lectio
