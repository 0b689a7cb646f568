// A host of the asset tables: reads a material table and an atlas table, gets the archives
// (from a bundle server, or archive files given directly), binds the atlas materials to their
// textures with BundleManager::InitAtlasTextures and shows one atlas sprite.
//   example_asset_tables_host MATERIALS.json ATLASES.json SOURCE... [--sprite NAME] [--screenshot FILE]
//   example_asset_tables_host --demo DIR [--sprite NAME] [--screenshot FILE]
// SOURCE is a server address (http:// or https://, with /BundleTable.txt under it) or archive
// files. --demo writes a small sample of all three into DIR and uses it. Formats: atlas_table.hpp.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "delivery/asset_table.hpp"
#include "delivery/atlas_sprite.hpp"
#include "delivery/atlas_table.hpp"
#include "delivery/bundle_manager.hpp"
#include "platform/archives/archive.hpp"
#include "platform/engine/engine.hpp"
#include "platform/ui/sdl/sdl_renderer.hpp"
#include "platform/ui/sdl/window.hpp"
#include "platform/ui/ui_camera.hpp"

namespace {

using namespace lectio;
namespace fs = std::filesystem;

bool ReadFile(const fs::path& file, std::string* out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *out = s.str();
  return true;
}

// Two 32x32 squares side by side on one 64x32 texture, the atlas and the material naming them.
bool WriteDemo(const fs::path& dir) {
  fs::create_directories(dir);
  std::vector<uint32_t> pixels(size_t{64} * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) pixels[y * 64 + x] = x < 32 ? 0xFFB5462E : 0xFF2E6FB5;
  const fs::path png = dir / "icons.png";
  if (!ui::sdl::SavePng(png.string(), pixels.data(), 64, 32)) return false;
  archives::ArchiveWriter w;
  w.Add("icons", *archives::ReadWholeFile(png, nullptr));
  std::string error;
  if (!w.WriteFile(dir / "ui.lar", &error)) {
    std::cerr << error << "\n";
    return false;
  }
  std::ofstream(dir / "materials.json") << R"({"_materialList": ["icons"]})"
                                        << "\n";
  std::ofstream(dir / "atlases.json") << R"({"_atlasList": [{"name": "Icons", "material": "icons", "sprites": [
  {"name": "red", "x": 0, "y": 0, "width": 32, "height": 32},
  {"name": "blue", "x": 32, "y": 0, "width": 32, "height": 32}]}]})"
                                      << "\n";
  return true;
}

bool IsServer(const std::string& s) { return s.starts_with("http://") || s.starts_with("https://"); }

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> positional;
  std::string sprite = "red", screenshot, demo;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--sprite" && i + 1 < argc) {
      sprite = argv[++i];
    } else if (arg == "--screenshot" && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (arg == "--demo" && i + 1 < argc) {
      demo = argv[++i];
    } else {
      positional.push_back(arg);
    }
  }
  if (!demo.empty()) {
    if (!WriteDemo(demo)) return 1;
    positional = {(fs::path(demo) / "materials.json").string(), (fs::path(demo) / "atlases.json").string(),
                  (fs::path(demo) / "ui.lar").string()};
  }
  if (positional.size() < 3) {
    std::cerr
        << "usage: example_asset_tables_host MATERIALS.json ATLASES.json SOURCE... [--sprite NAME] "
           "[--screenshot FILE]\n       example_asset_tables_host --demo DIR [--sprite NAME] [--screenshot FILE]\n";
    return 2;
  }

  std::string text, error;
  if (!ReadFile(positional[0], &text)) return std::cerr << "cannot read " << positional[0] << "\n", 1;
  auto materials = AtlasMaterialTable::FromJson(text, &error);
  if (!materials) return std::cerr << positional[0] << ": " << error << "\n", 1;
  if (!ReadFile(positional[1], &text)) return std::cerr << "cannot read " << positional[1] << "\n", 1;
  auto atlases = AtlasTable::FromJson(text, *materials, &error);
  if (!atlases) return std::cerr << positional[1] << ": " << error << "\n", 1;

  engine::Engine engine;
  ui::sdl::Window window(engine, {.headless = true, .width = 256, .height = 256});
  if (!window.ok()) return std::cerr << window.error() << "\n", 1;

  auto* holder = engine.CreateObject("BundleManager");
  auto* manager = holder->AddComponent<BundleManager>();
  manager->_atlasMatTable = materials;
  if (IsServer(positional[2])) {
    manager->_bundleLoader = holder->AddComponent<BundleLoader>();
    manager->Init(positional[2]);
    while (manager->_bundleLoader->Busy()) {
      window.Frame(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!manager->_bundleTable) return std::cerr << "no bundle table from " << positional[2] << "\n", 1;
  } else {
    manager->_bundleTable = BundleTable{};
    for (size_t i = 2; i < positional.size(); ++i) {
      std::shared_ptr<archives::Archive> archive = archives::Archive::FromFile(positional[i], &error);
      if (!archive) return std::cerr << error << "\n", 1;
      manager->_bundleTable->_bundleInfoList.push_back({fs::path(positional[i]).filename().string(), 0, archive});
    }
  }
  manager->InitAtlasTextures();
  for (const auto& m : materials->_materialList) {
    std::cout << "material " << m->name() << ": ";
    if (m->mainTexture) {
      std::cout << m->mainTexture->width() << "x" << m->mainTexture->height() << "\n";
    } else {
      std::cout << "no texture\n";
    }
  }

  // The atlases by name, as a host would list its authored assets.
  AssetTable assets;
  for (const auto& a : atlases->_atlasList) assets._assetList.push_back({a->name, CustomAssetType::UNIT_TEXTURE, a});
  auto atlas = atlases->FindAtlas(sprite);
  if (!atlas) return std::cerr << "no atlas holds a sprite named " << sprite << "\n", 1;
  const AssetInfo* entry = assets.GetAssetInfo(atlas->name, CustomAssetType::UNIT_TEXTURE);
  std::cout << "sprite " << sprite << " in atlas " << atlas->name << (entry ? " (listed)" : "") << "\n";

  auto* root = engine.CreateObject("UI Root");
  root->AddComponent<ui::UICamera>();
  auto* widget = engine.CreateObject("Sprite", root)->AddComponent<AtlasSprite>();
  widget->SetAtlas(atlas);
  widget->SetSpriteName(sprite);
  widget->SetDimensions(128, 128);
  window.Run(2);
  if (!screenshot.empty() && !window.SaveScreenshot(screenshot)) return 1;
  return atlas->texture() ? 0 : 1;
}
