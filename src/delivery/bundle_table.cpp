#include "delivery/bundle_table.hpp"

#include <cstring>

#include "diagnostics/orv_debug.hpp"
#include "import/orv_json.hpp"

using nlohmann::json;

namespace lectio {
namespace {

// Text: UTF-8 without NUL bytes (binary assets such as record tables hold zeros).
bool IsText(std::span<const uint8_t> s) {
  for (size_t i = 0; i < s.size();) {
    const uint8_t c = s[i];
    // Continuation bytes that must follow the lead byte c: for 0xE2 0x82 0xAC, n becomes 2, both
    // followers pass the 10xxxxxx test, and i moves on by 3.
    size_t n = 0;
    if (c == 0) {
      return false;
    } else if (c < 0x80) {
      n = 0;
    } else if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
      n = 1;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
    } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
      n = 3;
    } else {
      return false;
    }
    // Compares with what is left after c, which can't wrap because i < s.size(); a sequence cut
    // off at the end is refused before the loop below could read past it.
    if (n > s.size() - i - 1) return false;
    for (size_t k = 1; k <= n; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
    }
    i += n + 1;
  }
  return true;
}

bool IsImage(std::span<const uint8_t> s) {
  static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (s.size() >= 8 && std::memcmp(s.data(), png, 8) == 0) return true;
  return s.size() >= 26 && s[0] == 'B' && s[1] == 'M';
}

bool IsAnimatorController(std::string_view name) { return name.ends_with(".controller"); }

}  // namespace

std::optional<Asset> LoadAsset(const std::shared_ptr<const archives::Archive>& archive, std::string_view name,
                               AssetType type) {
  if (!archive) return std::nullopt;
  const std::vector<uint8_t>* bytes = archive->Find(name);
  if (!bytes) return std::nullopt;
  Asset asset{std::string(name), type, archive, std::span<const uint8_t>(*bytes), nullptr};
  switch (type) {
    case AssetType::Any: return asset;
    case AssetType::Text: return IsText(asset.bytes) ? std::optional(asset) : std::nullopt;
    case AssetType::Table:
      asset.table = archive->LoadTable(name);
      return asset.table ? std::optional(asset) : std::nullopt;
    case AssetType::Texture: return IsImage(asset.bytes) ? std::optional(asset) : std::nullopt;
    case AssetType::AnimatorController: return IsAnimatorController(name) ? std::optional(asset) : std::nullopt;
  }
  return std::nullopt;
}

void BundleInfo::LogInfo() const {
  std::string names;
  if (_bundle) {
    for (const std::string& n : _bundle->AssetNames()) {
      if (IsAnimatorController(n)) names += n + "\n";
    }
  }
  OrvDebug::DebugLog(names);
}

std::shared_ptr<const archives::Archive> BundleTable::FindBundle(std::string_view resourceName) const {
  for (const BundleInfo& info : _bundleInfoList) {
    if (info._bundle && info._bundle->Contains(resourceName)) return info._bundle;
  }
  return nullptr;
}

std::optional<Asset> BundleTable::LoadWithType(std::string_view resourceName, AssetType resType) const {
  OrvDebug::Log("BundleTable->LoadWithType()-----" + std::string(resourceName), LogCat::BUNDLE_TEST);
  OrvDebug::Log("_bundleInfoList count : " + std::to_string(_bundleInfoList.size()), LogCat::BUNDLE_TEST);
  for (const BundleInfo& info : _bundleInfoList) {
    // Holding the name is not enough to end the search: if the asset is of another type, the
    // entry's controllers are logged and a later entry may still supply it. FindBundle stops at
    // the first name match, so the two can settle on different archives.
    if (!info._bundle || !info._bundle->Contains(resourceName)) continue;
    if (auto asset = LoadAsset(info._bundle, resourceName, resType)) return asset;
    info.LogInfo();
  }
  return std::nullopt;
}

std::optional<Asset> BundleTable::LoadWithType(std::string_view bundleURL, std::string_view resourceName,
                                               AssetType resType) const {
  for (const BundleInfo& info : _bundleInfoList) {
    if (info._bundleURL != bundleURL || !info._bundle || !info._bundle->Contains(resourceName)) continue;
    if (auto asset = LoadAsset(info._bundle, resourceName, resType)) return asset;
  }
  return std::nullopt;
}

void from_json(const json& j, BundleInfo& b) {
  json_member::RequireObject(j);
  json_member::Read(j, "_bundleURL", b._bundleURL);
  json_member::Read(j, "_version", b._version);
}
void to_json(json& j, const BundleInfo& b) { j = json{{"_bundleURL", b._bundleURL}, {"_version", b._version}}; }

void from_json(const json& j, BundleTable& t) {
  json_member::RequireObject(j);
  json_member::Read(j, "_subFolder", t._subFolder);
  // at() throws when the key is missing. The old list is replaced by new entries whose _bundle is
  // null, so the archives it held are released from the table.
  t._bundleInfoList = j.at("_bundleInfoList").get<std::vector<BundleInfo>>();
}
void to_json(json& j, const BundleTable& t) {
  j = json{{"_subFolder", t._subFolder}, {"_bundleInfoList", t._bundleInfoList}};
}

}  // namespace lectio
