#pragma once
// Scene-wide facade of the content delivery: starts the bundle loader and finds resources by
// name in the archives it loaded.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "delivery/bundle_loader.hpp"
#include "delivery/bundle_table.hpp"
#include "platform/engine/game_object.hpp"

namespace lectio {

class AtlasMaterialTable;

class BundleManager : public engine::Component {
 public:
  // The manager of the running scene, searched for on every use until one is found.
  static BundleManager* Inst();

  void Init(const std::string& bundleURL);
  // The resource as `resType` from the first archive that gives it; nothing (and an error
  // line) when none does.
  std::optional<Asset> Load(std::string_view resourceName, AssetType resType);
  // The resource, of whatever kind, from the first archive that holds it.
  std::optional<Asset> Load(std::string_view resourceName);
  // Gives each material of _atlasMatTable the texture named like it from the loaded archives;
  // a material whose texture no archive gives loses its texture. Call once the table is here.
  void InitAtlasTextures();

  std::optional<BundleTable> _bundleTable;             // absent until the table has arrived
  engine::Ref<BundleLoader> _bundleLoader;             // set in the scene; else the loader on this object
  std::shared_ptr<AtlasMaterialTable> _atlasMatTable;  // set by the host (atlas_table.hpp)
};

}  // namespace lectio
