#include "delivery/bundle_table.hpp"

#include <gtest/gtest.h>

#include <string>

#include "delivery/archive_cache.hpp"
#include "delivery/bundle_manager.hpp"
#include "diagnostics/debug_setting.hpp"
#include "diagnostics/orv_debug.hpp"
#include "fixtures.hpp"
#include "import/orv_json.hpp"
#include "platform/archives/record_table.hpp"
#include "platform/engine/log.hpp"

namespace lectio {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// Builds an archive in memory with a single text asset, so a table entry can hold a loaded bundle
// without any file or download.
std::shared_ptr<archives::Archive> Make(const std::string& name, const std::string& text) {
  archives::ArchiveWriter w;
  w.Add(name, std::string_view(text));
  auto bytes = w.Bytes(1);
  return archives::Archive::FromBytes(bytes, nullptr);
}

// Stores a one-row table under the given name, plus a controller entry. The controller gives the
// search something to list when the table turns out not to fit the requested type.
std::shared_ptr<archives::Archive> MakeTable(const std::string& name) {
  archives::RecordTable t("Rows", {{"n", archives::FieldType::Int32}});
  t.AddRow({int32_t{7}});
  archives::ArchiveWriter w;
  w.Add(name, t);
  w.Add("walk.controller", std::string_view("c"));
  auto bytes = w.Bytes(1);
  return archives::Archive::FromBytes(bytes, nullptr);
}

TEST(BundleTableTest, SearchesInListOrderAndFallsBackWhenTheTypeDoesNotFit) {
  BundleTable table;
  // The first entry has no archive, as when its download failed, so the search has to step over a
  // null bundle. The other three hold the same asset name, which makes the order of the list
  // decide.
  table._bundleInfoList = {{"empty.lar", 1, nullptr},
                           {"tables.lar", 1, MakeTable("shared")},
                           {"texts.lar", 1, Make("shared", "plain text")},
                           {"more.lar", 1, Make("shared", "later text")}};
  EXPECT_EQ(table.FindBundle("shared"), table._bundleInfoList[1]._bundle);
  EXPECT_FALSE(table.FindBundle("absent"));

  const bool wasDebugBuild = OrvDebug::IsDebugBuild();
  OrvDebug::SetDebugBuildForTesting(true);
  LogCapture log;
  // The type fits the first holder, so the search ends there and returns the row's value, 7.
  auto asTable = table.LoadWithType("shared", AssetType::Table);
  ASSERT_TRUE(asTable && asTable->table);
  EXPECT_EQ(asTable->table->IntAt(0, 0), 7);
  // The first holder is a table, not text: it lists its animation controllers and the next is tried.
  auto asText = table.LoadWithType("shared", AssetType::Text);
  ASSERT_TRUE(asText);
  EXPECT_EQ(asText->text(), "plain text");
  EXPECT_TRUE(log.Contains("walk.controller\n"));
  EXPECT_TRUE(log.Contains("] BundleTable->LoadWithType()-----shared"));
  EXPECT_TRUE(log.Contains("] _bundleInfoList count : 4"));
  OrvDebug::SetDebugBuildForTesting(wasDebugBuild);

  // Naming an archive limits the search to it: the result is the later text, although two earlier
  // entries also hold "shared".
  auto restricted = table.LoadWithType("more.lar", "shared", AssetType::Text);
  ASSERT_TRUE(restricted);
  EXPECT_EQ(restricted->text(), "later text");
  // Archive names are compared with case, so this one matches no entry.
  EXPECT_FALSE(table.LoadWithType("MORE.lar", "shared", AssetType::Text));
  // The named archive does hold the asset, but as a table, and asking for a texture gives null.
  EXPECT_FALSE(table.LoadWithType("tables.lar", "shared", AssetType::Texture));
}

TEST(BundleTableTest, ManagerLoadsReportMissingResources) {
  engine::Engine engine;
  const bool wasDebugBuild = OrvDebug::IsDebugBuild();
  OrvDebug::SetDebugBuildForTesting(true);
  {
    LogCapture log;
    // No manager has been created yet, so Inst returns null and logs the reason. The debug flag is
    // on only for this part.
    EXPECT_FALSE(BundleManager::Inst());
    EXPECT_TRUE(log.Contains("Fail to get Bundle Manager Instance"));
  }
  OrvDebug::SetDebugBuildForTesting(wasDebugBuild);
  auto* manager = engine.CreateObject("bundles")->AddComponent<BundleManager>();
  EXPECT_EQ(BundleManager::Inst(), manager);
  LogCapture log;
  // Loading before a table has arrived must give null and the same error as an unknown name, not a
  // crash.
  EXPECT_FALSE(manager->Load("anything", AssetType::Any));  // no table yet
  manager->_bundleTable = BundleTable{"", {{"a.lar", 1, Make("hello", "hi")}}};
  auto any = manager->Load("hello");
  ASSERT_TRUE(any);
  EXPECT_EQ(any->text(), "hi");
  EXPECT_FALSE(manager->Load("nope"));
  // The count is exact: one failed load reports its name once.
  EXPECT_EQ(log.Count("can't find bundle with resource name, anything"), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "can't find bundle with resource name, nope"));
}

TEST(BundleTableTest, TableTextMapsMembersByName) {
  auto table = OrvJson::Deserialize<BundleTable>(
      R"({"_bundleInfoList":[{"_bundleURL":"a.lar","_version":3},{"_bundleURL":"b.lar"}],"other":1})");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->_subFolder, "");
  ASSERT_EQ(table->_bundleInfoList.size(), 2u);
  EXPECT_EQ(table->_bundleInfoList[0]._version, 3);
  EXPECT_EQ(table->_bundleInfoList[1]._bundleURL, "b.lar");
  LogCapture log;
  EXPECT_FALSE(OrvJson::Deserialize<BundleTable>(R"({"_bundleInfoList":[{"_version":"3"}]})"));
  // A version past 32 bits would read as 1 and serve a stale cached archive.
  EXPECT_FALSE(
      OrvJson::Deserialize<BundleTable>(R"({"_bundleInfoList":[{"_bundleURL":"a.lar","_version":4294967297}]})"));
  EXPECT_TRUE(log.Contains("4294967297 is not a 32-bit integer"));
}

// In the editor with archives from the local folder, the scene's table text is used and the
// archives come from <data folder>/Bundle/.
TEST(BundleTableTest, DevelopmentModeReadsTheLocalTableAndFolder) {
  lectio::testing::ScratchFolder dir;
  setenv("LECTIO_ASSETS", (dir / "data").c_str(), 1);
  lectio::testing::WriteArchive(dir / "data" / "Bundle" / "local.lar", "here", "local text");
  delivery::ArchiveCache::Default().SetFolder(dir / "cache");
  engine::Engine engine;
  engine.device().platform = engine::RuntimePlatform::LinuxEditor;
  engine.CreateObject("debug")->AddComponent<DebugSetting>()->_loadBundleFromServer = false;
  auto* go = engine.CreateObject("bundles");
  auto* manager = go->AddComponent<BundleManager>();
  auto* loader = go->AddComponent<BundleLoader>();
  loader->_bundleTableLocal = R"({"_bundleInfoList":[{"_bundleURL":"local.lar","_version":1}]})";
  BundleLoader::SetReachabilityProbe([](const std::string&) { return true; });
  manager->Init("http://unused.invalid");
  EXPECT_TRUE(lectio::testing::RunUntil(
      engine, [&] { return !loader->Busy(); }, 10));
  BundleLoader::SetReachabilityProbe(nullptr);
  delivery::ArchiveCache::Default().SetFolder(delivery::ArchiveCache::DefaultFolder());
  unsetenv("LECTIO_ASSETS");
  EXPECT_TRUE(loader->_allBundleLoaded);
  auto asset = manager->Load("here", AssetType::Text);
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->text(), "local text");
}

}  // namespace
}  // namespace lectio
