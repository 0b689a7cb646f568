/*
 * Covers the tables that find assets by identifier and sprites by atlas, then the step that turns
 * pictures from loaded archives into material textures and gets sprites drawn. The material table
 * is parsed first, because the atlas table resolves its material names against it and shares the
 * same objects. That sharing carries the result: InitAtlasTextures sets a texture on a material,
 * and a sprite set up earlier from the atlas then draws with it. The bundle table has to be filled
 * before that call, as its archives are where the pictures are searched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "delivery/asset_table.hpp"
#include "delivery/atlas_sprite.hpp"
#include "delivery/atlas_table.hpp"
#include "delivery/bundle_manager.hpp"
#include "fixtures.hpp"
#include "platform/archives/archive.hpp"
#include "platform/engine/log.hpp"
#include "platform/ui/sdl/sdl_renderer.hpp"
#include "platform/ui/ui_camera.hpp"
#include "platform/ui/ui_root.hpp"

namespace lectio {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// No atlas uses "broken"; it exists for the picture that cannot be decoded.
constexpr const char* kMaterials = R"({"_materialList": ["icons", "frames", "broken"]})";
// "dot" is in both atlases, so a lookup has to settle on the first, while "edge" is only in the
// second. The rectangle of "star" returns later as the source area of the draw command.
constexpr const char* kAtlases = R"({"_atlasList": [
  {"name": "Icons", "material": "icons", "sprites": [
    {"name": "star", "x": 1, "y": 0, "width": 2, "height": 2},
    {"name": "dot", "x": 0, "y": 0, "width": 1, "height": 1}]},
  {"name": "Frames", "material": "frames", "sprites": [
    {"name": "dot", "x": 0, "y": 0, "width": 4, "height": 4},
    {"name": "edge", "x": 0, "y": 0, "width": 8, "height": 1}]}]})";

// PNG bytes of a width x height picture of one colour.
std::vector<uint8_t> Png(int width, int height, uint32_t argb) {
  // SavePng writes to a path, so the picture takes a detour through a scratch folder, and its
  // bytes are read back before the folder object goes out of scope.
  testing::ScratchFolder dir;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, argb);
  const auto file = (dir / "t.png").string();
  EXPECT_TRUE(ui::sdl::SavePng(file, pixels.data(), width, height));
  return *archives::ReadWholeFile(file, nullptr);
}

// Returns null if the written bytes do not open as an archive, with no message, since no error
// string is passed.
std::shared_ptr<archives::Archive> ArchiveOf(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& assets) {
  archives::ArchiveWriter w;
  for (const auto& [name, bytes] : assets) w.Add(name, bytes);
  return archives::Archive::FromBytes(w.Bytes(1), nullptr);
}

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(AssetTableTest, FindsByExactIdentifierAndKind) {
  AssetTable table;
  // Identifier and kind form the key together: "hero" is present as two kinds, and its FX kind
  // twice, to show that the earlier entry wins.
  table._assetList = {{"hero", CustomAssetType::FX, std::string("hero fx")},
                      {"hero", CustomAssetType::UNIT_TEXTURE, std::string("hero texture")},
                      {"hero", CustomAssetType::FX, std::string("later fx")},
                      {"range", CustomAssetType::UNIT_RANGE, 12}};
  struct Case {
    const char* id;
    CustomAssetType type;
    const char* want;                                     // null: nothing found
  } cases[] = {{"hero", CustomAssetType::FX, "hero fx"},  // the earlier of two equal entries
               {"hero", CustomAssetType::UNIT_TEXTURE, "hero texture"},
               {"hero", CustomAssetType::RUNTIME_SCRIPT, nullptr},
               {"Hero", CustomAssetType::FX, nullptr},
               {"", CustomAssetType::FX, nullptr}};
  for (const Case& c : cases) {
    const AssetInfo* info = table.GetAssetInfo(c.id, c.type);
    // Cases that expect nothing end here, before the pointer is dereferenced below.
    if (!c.want) {
      EXPECT_EQ(info, nullptr) << c.id;
      continue;
    }
    ASSERT_NE(info, nullptr) << c.id;
    ASSERT_NE(info->As<std::string>(), nullptr);
    EXPECT_EQ(*info->As<std::string>(), c.want);
  }
  const AssetInfo* range = table.GetAssetInfo("range", CustomAssetType::UNIT_RANGE);
  ASSERT_NE(range, nullptr);
  // The stored value keeps its type: asking for the integer 12 as a string gives null, not a
  // converted text.
  EXPECT_EQ(range->As<std::string>(), nullptr);
  EXPECT_EQ(*range->As<int>(), 12);
}

TEST(AtlasTableTest, FindsTheFirstAtlasHoldingASpriteAndSharesMaterials) {
  std::string error;
  auto materials = AtlasMaterialTable::FromJson(kMaterials, &error);
  ASSERT_TRUE(materials) << error;
  auto atlases = AtlasTable::FromJson(kAtlases, *materials, &error);
  ASSERT_TRUE(atlases) << error;
  EXPECT_EQ(atlases->FindAtlas("dot")->name, "Icons");
  EXPECT_EQ(atlases->FindAtlas("edge")->name, "Frames");
  EXPECT_EQ(atlases->FindAtlas("Dot"), nullptr);
  EXPECT_EQ(atlases->FindAtlas(""), nullptr);
  // Compares pointers, not names: the atlas must hold the very material of the table, or a texture
  // set there later would not reach it.
  EXPECT_EQ(atlases->FindAtlas("star")->spriteMaterial, materials->Find("icons"));
}

TEST(AtlasTableTest, RefusesMalformedTables) {
  auto materials = AtlasMaterialTable::FromJson(kMaterials, nullptr);
  ASSERT_TRUE(materials);
  // Each malformed text is matched with part of its message, to show which rule refused it. "[]"
  // is valid JSON but has no "_atlasList". The width 4294967297 is 2^32 + 1, which would become a
  // plausible 1 if it were cut to 32 bits.
  struct Case {
    const char* json;
    const char* error;
  } atlasCases[] = {
      {"{", "not valid JSON"},
      {"[]", "\"_atlasList\" must be an array"},
      {R"({"_atlasList": [{"name": "A", "material": "nope", "sprites": []}]})", "no material \"nope\""},
      {R"({"_atlasList": [{"name": "A", "material": "icons"}]})", "\"sprites\" must be an array"},
      {R"({"_atlasList": [{"name": "A", "material": "icons", "sprites": [{"name": "s", "x": 0, "y": 0,
          "width": 0, "height": 2}]}]})",
       "positive size"},
      {R"({"_atlasList": [{"name": "A", "material": "icons", "sprites": [{"name": "s", "x": -1, "y": 0,
          "width": 2, "height": 2}]}]})",
       "positive size"},
      {R"({"_atlasList": [{"name": "A", "material": "icons", "sprites": [{"name": "s", "x": 0, "y": 0,
          "width": 4294967297, "height": 2}]}]})",
       "\"width\" must be a 32-bit integer"},
  };
  for (const Case& c : atlasCases) {
    std::string error;
    EXPECT_EQ(AtlasTable::FromJson(c.json, *materials, &error), nullptr) << c.json;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  std::string error;
  // Materials are looked up by name, so a repeated name is refused; so is an empty one.
  EXPECT_EQ(AtlasMaterialTable::FromJson(R"({"_materialList": ["a", "a"]})", &error), nullptr);
  EXPECT_NE(error.find("listed twice"), std::string::npos) << error;
  EXPECT_EQ(AtlasMaterialTable::FromJson(R"({"_materialList": [""]})", &error), nullptr);
}

class AtlasTexturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The 200 x 200 screen puts the centre at (100, 100), on which the expected draw position
    // depends.
    engine.device().screenWidth = 200;
    engine.device().screenHeight = 200;
    manager = engine.CreateObject("Bundles")->AddComponent<BundleManager>();
    manager->_atlasMatTable = AtlasMaterialTable::FromJson(kMaterials, nullptr);
    // Parsed against the manager's own material table, so these atlases share the materials that
    // InitAtlasTextures fills.
    atlases = AtlasTable::FromJson(kAtlases, *manager->_atlasMatTable, nullptr);
    ASSERT_TRUE(atlases);
  }
  std::shared_ptr<Material> Mat(const char* name) { return manager->_atlasMatTable->Find(name); }

  engine::Engine engine;
  BundleManager* manager = nullptr;
  std::shared_ptr<AtlasTable> atlases;
};

TEST_F(AtlasTexturesTest, BeforeAnyArchiveIsLoadedEveryMaterialIsClearedAndReported) {
  manager->_bundleTable = BundleTable{};
  // The bundles are listed but their archive pointers are null, the state before loading.
  manager->_bundleTable->_bundleInfoList = {{"ui.lar", 1, nullptr}, {"more.lar", 2, nullptr}};
  // Gives each material an old picture first; otherwise a null texture afterwards would not show
  // that the call cleared it.
  for (const auto& m : manager->_atlasMatTable->_materialList) m->mainTexture = std::make_shared<ui::Image>(1, 1);
  LogCapture log;
  manager->InitAtlasTextures();
  for (const auto& m : manager->_atlasMatTable->_materialList) {
    EXPECT_EQ(m->mainTexture, nullptr) << m->name();
    // Exactly one line for each material although two bundles are listed: the report comes once
    // per material, not once per bundle.
    EXPECT_EQ(log.Count("can't find bundle with resource name, " + m->name()), 1u) << m->name();
  }
}

TEST_F(AtlasTexturesTest, BindsTexturesFromTheArchivesAndAtlasSpritesDrawThem) {
  manager->_bundleTable = BundleTable{};
  // The bundles are searched in list order. "icons" is only in the second archive; "frames" is in
  // both, but the first holds plain text. "broken" begins with the PNG signature and has no usable
  // data after it, so it looks like a picture and fails in decoding, which is logged.
  manager->_bundleTable->_bundleInfoList = {{"first.lar", 1, ArchiveOf({{"frames", Bytes("not a picture")}})},
                                            {"second.lar", 1,
                                             ArchiveOf({{"icons", Png(4, 2, 0xFF336699)},
                                                        {"frames", Png(8, 8, 0xFF000000)},
                                                        {"broken", Bytes("\x89PNG\r\n\x1a\n and then nothing")}})}};

  auto* root = engine.CreateObject("UI Root");
  root->AddComponent<ui::UICamera>();
  auto* sprite = engine.CreateObject("Star", root)->AddComponent<AtlasSprite>();
  ASSERT_TRUE(sprite->SetSprite(*atlases, "star"));
  // Works before any texture exists, because the size of 2 comes from the sprite's rectangle in
  // the atlas table and not from the picture.
  ASSERT_TRUE(sprite->MakePixelPerfect());
  EXPECT_EQ(sprite->width(), 2);
  ui::DrawList list;
  ui::BuildDrawList(engine, list);
  EXPECT_TRUE(list.commands().empty());  // no texture yet: nothing drawn

  LogCapture log;
  manager->InitAtlasTextures();
  // Asserted because the next lines dereference it. The pixel comparison then shows that the
  // colour passes through PNG and archive unchanged.
  ASSERT_NE(Mat("icons")->mainTexture, nullptr);
  EXPECT_EQ(Mat("icons")->mainTexture->width(), 4);
  EXPECT_EQ(Mat("icons")->mainTexture->pixels()[0], 0xFF336699u);
  // The first archive holds "frames" but not as a texture: the second one's picture is taken.
  ASSERT_NE(Mat("frames")->mainTexture, nullptr);
  EXPECT_EQ(Mat("frames")->mainTexture->width(), 8);
  EXPECT_EQ(Mat("broken")->mainTexture, nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot decode texture broken"));

  // The sprite is not touched again: it becomes visible only because its shared material now has a
  // texture.
  ui::BuildDrawList(engine, list);
  ASSERT_EQ(list.commands().size(), 1u);
  const ui::DrawCmd& cmd = list.commands()[0];
  EXPECT_EQ(cmd.op, ui::DrawOp::Image);
  EXPECT_EQ(cmd.image, Mat("icons")->mainTexture.get());
  // The source is the rectangle of "star" within the atlas picture: x 1, y 0, 2 x 2 pixels. The
  // target has the same size and is centred on the screen: 200 / 2 - 2 / 2 = 99 on both axes.
  EXPECT_EQ(cmd.src, (ui::ScreenRect{1, 0, 2, 2}));
  EXPECT_EQ(cmd.dst, (ui::ScreenRect{99, 99, 2, 2}));
}

}  // namespace
}  // namespace lectio
