#include "delivery/bundle_manager.hpp"

#include "diagnostics/orv_debug.hpp"
#include "diagnostics/scene_instance.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"

namespace lectio {
namespace {

engine::Ref<BundleManager> g_instance;

void LogMissing(std::string_view resourceName) {
  engine::Log::Error("can't find bundle with resource name, " + std::string(resourceName));
}

}  // namespace

BundleManager* BundleManager::Inst() { return SceneInstance(g_instance, "Fail to get Bundle Manager Instance"); }

void BundleManager::Init(const std::string& bundleURL) {
  if (!_bundleLoader) _bundleLoader = gameObject().GetComponent<BundleLoader>();
  if (!_bundleLoader) {
    engine::Log::Error("BundleManager has no BundleLoader");
    return;
  }
  _bundleLoader->Init(bundleURL);
}

std::optional<Asset> BundleManager::Load(std::string_view resourceName, AssetType resType) {
  std::optional<Asset> asset = _bundleTable ? _bundleTable->LoadWithType(resourceName, resType) : std::nullopt;
  if (!asset) LogMissing(resourceName);
  return asset;
}

std::optional<Asset> BundleManager::Load(std::string_view resourceName) {
  auto archive = _bundleTable ? _bundleTable->FindBundle(resourceName) : nullptr;
  if (!archive) {
    LogMissing(resourceName);
    return std::nullopt;
  }
  return LoadAsset(archive, resourceName, AssetType::Any);
}

}  // namespace lectio
