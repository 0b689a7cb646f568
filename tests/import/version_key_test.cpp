/*
 * Saves, loads and unpacks a table of Bible version records through a component made in a small
 * engine. The raw rows live in bibleVersionKeyBase, which SerializeAndSave writes as JSON and
 * LoadAndDeserialize fills again. Setup then turns those rows into a list in file order and a
 * dictionary keyed by id. The key has to be stepped once before it can save or load, since that
 * step sets its folder and file name.
 */
#include "import/bible_version_key.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "diagnostics/orv_debug.hpp"
#include "folders.hpp"
#include "import/app_paths.hpp"
#include "import/orv_json.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"

namespace lectio::DBJson {
namespace {

using engine::LogCapture;
using lectio::testing::AppFolders;

// Gives eight fields where the unpacked record holds seven, so the comparison in the round-trip
// test also shows that Setup drops what follows the seventh.
Row MakeRow(const std::string& id) {
  return Row{std::vector<std::string>{id, "t_" + id, id + "V", "english", "Made-up " + id, "https://example.org/" + id,
                                      "none", "ignored eighth"}};
}

class VersionKeyTest : public ::testing::Test {
 protected:
  BibleVersionKey* MakeKey() {
    auto* key = engine.CreateObject("key")->AddComponent<BibleVersionKey>();
    engine.Step(0.016);  // first activation sets the folder and file name
    return key;
  }
  AppFolders folders;
  engine::Engine engine;
};

TEST_F(VersionKeyTest, FreshTableSavesAsAnEmptyResultSetAndLoadsBackEmpty) {
  BibleVersionKey* key = MakeKey();
  EXPECT_EQ(key->PATH, folders.data().string() + "/Resources/json/");
  EXPECT_EQ(key->fileName, "bible_version_key");
  ASSERT_TRUE(key->SerializeAndSave());
  auto text = app_paths::ReadFileText(key->PATH + "bible_version_key.json", nullptr);
  ASSERT_TRUE(text);
  EXPECT_EQ(nlohmann::json::parse(*text), nlohmann::json::parse(R"({"resultset":{"row":[]}})"));
  // A row put in memory after the save makes the final emptiness meaningful: the load has to
  // replace the rows, not append to them or leave them alone.
  key->bibleVersionKeyBase.resultset->row->push_back(MakeRow("x"));
  ASSERT_TRUE(key->LoadAndDeserialize());
  key->bibleVersionKeyInfo.Setup(key->bibleVersionKeyBase);
  EXPECT_TRUE(key->bibleVersionKeyInfo.bibleVersionKeyList.empty());
}

TEST_F(VersionKeyTest, SaveLoadSetupKeepsRecordsInOrder) {
  BibleVersionKey* key = MakeKey();
  auto& rows = *key->bibleVersionKeyBase.resultset->row;
  rows = {MakeRow("b"), MakeRow("a"), MakeRow("c")};
  ASSERT_TRUE(key->SerializeAndSave());
  // Clears the rows in memory, so whatever the list holds afterwards came from the file.
  key->bibleVersionKeyBase = BibleVersionKeyBase{};
  ASSERT_TRUE(key->LoadAndDeserialize());
  BibleVersionKeyInfo& info = key->bibleVersionKeyInfo;
  info.Setup(key->bibleVersionKeyBase);
  ASSERT_EQ(info.bibleVersionKeyList.size(), 3u);
  // The rows went in as b, a, c; finding b first and c last rules out sorting by id.
  EXPECT_EQ(info.bibleVersionKeyList[0],
            (BibleVersionKeyData{"b", "t_b", "bV", "english", "Made-up b", "https://example.org/b", "none"}));
  EXPECT_EQ(info.bibleVersionKeyList[2].id, "c");
  ASSERT_EQ(info.bibleVersionKeyDic.size(), 3u);
  EXPECT_EQ(info.bibleVersionKeyDic.at("a").table, "t_a");
}

TEST_F(VersionKeyTest, ARowWithoutFieldsEndsTheTableAndAMissingRowListIsReported) {
  // The third of four rows has a null field list. Setup stops there, so the count is 2 and the
  // valid fourth row is not reached.
  auto base = OrvJson::Deserialize<BibleVersionKeyBase>(
      R"({"resultset":{"row":[{"field":["1","a","b","c","d","e","f"]},{"field":["2","a","b","c","d","e","f"]},)"
      R"({"field":null},{"field":["4","a","b","c","d","e","f"]}]}})");
  ASSERT_TRUE(base);
  BibleVersionKeyInfo info;
  info.Setup(*base);
  EXPECT_EQ(info.bibleVersionKeyList.size(), 2u);
  EXPECT_EQ(info.bibleVersionKeyDic.size(), 2u);

  // The debug switch is static and outlives this test, so its value is kept and put back below.
  const bool wasDebugBuild = OrvDebug::IsDebugBuild();
  OrvDebug::SetDebugBuildForTesting(true);
  LogCapture log;
  for (const char* text : {R"({"resultset":null})", R"({"resultset":{"row":null}})"}) {
    // The first pass starts with the two records from above, so the emptiness checks show that
    // Setup clears old results even when it has no rows to read.
    info.Setup(*OrvJson::Deserialize<BibleVersionKeyBase>(text));
    EXPECT_TRUE(info.bibleVersionKeyList.empty());
    EXPECT_TRUE(info.bibleVersionKeyDic.empty());
  }
  OrvDebug::SetDebugBuildForTesting(wasDebugBuild);
  // One message for each of the two texts: a null result set and a null row list are reported
  // alike.
  EXPECT_EQ(log.Count("bibleVersionKeyBase_.resultset == null || bibleVersionKeyBase_.resultset.row == null"), 2u);
}

TEST_F(VersionKeyTest, AFailedLoadKeepsThePreviousTable) {
  BibleVersionKey* key = MakeKey();
  key->bibleVersionKeyBase.resultset->row->push_back(MakeRow("kept"));
  LogCapture log;
  EXPECT_FALSE(key->LoadAndDeserialize());  // no file yet
  // JSON cut off after the colon: the file can be read but not parsed, a different failure from
  // the missing file before it.
  AppFolders::Write(key->PATH + "bible_version_key.json", "{\"resultset\":");
  EXPECT_FALSE(key->LoadAndDeserialize());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "---Json Deserialize Error ---"));
  ASSERT_EQ(key->bibleVersionKeyBase.resultset->row->size(), 1u);
  EXPECT_EQ((*key->bibleVersionKeyBase.resultset->row)[0].field->at(0), "kept");
}

}  // namespace
}  // namespace lectio::DBJson
