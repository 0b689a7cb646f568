/*
 * Runs an asset bundle manager against real archives that the fixture writes into a scratch folder
 * before each test. Init points the manager at that folder and waits for the catalogue, whose list
 * then decides which archives may be asked for. A test next requests an asset, polls the returned
 * operation until it is done, and reads the outcome from the request, the manager and the captured
 * log. The order matters: a base location comes before Initialize, and a request made before both
 * is refused.
 */
#include "platform/archives/asset_bundle_manager.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "archives/test_util.hpp"
#include "platform/engine/log.hpp"

namespace lectio::archives {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using testing::ScratchDir;

// Polls like a routine does once per frame; gives up after a generous bound so a hang fails.
bool PollUntilDone(engine::AsyncOperation& op) {
  // The steady clock keeps the 20 second bound unaffected by changes to the system time. A timeout
  // returns false instead of failing here, so callers can chain the result with && inside one
  // assertion.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!op.IsDone()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

RecordTable Verses() {
  RecordTable t("Data_Bible_Test", {{"book", FieldType::Int32}, {"text", FieldType::String}});
  t.AddRow({1, std::string("First made-up verse")});
  t.AddRow({2, std::string("Second made-up verse")});
  return t;
}

class AssetBundleManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The catalogue text mixes a CRLF ending, an empty line, spaces around a name and a last line
    // without a newline; all of it has to reduce to four bare names. data_missing.lar is listed
    // but never written, so a request for it passes the catalogue check and fails on opening the
    // file.
    ArchiveWriter catalogue;
    catalogue.Add(std::string(kCatalogueAsset),
                  std::string_view("data_bible_test.lar\r\n\n  data_missing.lar \ndata_corrupt.lar\ndata_table.lar"));
    Write(catalogue, "Test.lar");

    ArchiveWriter data;
    data.Add("Data_Bible_Test", Verses());
    data.Add("Blob", std::string_view("raw bytes"));
    Write(data, "data_bible_test.lar");

    // The asset carries a table's name but holds plain text: the archive opens, and only decoding
    // the asset as a table fails.
    ArchiveWriter table;
    table.Add("Data_Bible_Test", std::string_view("not a table"));
    Write(table, "data_table.lar");

    // The temporary stream closes at the end of this statement, so the file is complete before a
    // test reads it. Its 26 bytes are fewer than the 32-byte archive header, which is why the
    // expected error is "truncated".
    std::ofstream(dir_.path() / "data_corrupt.lar") << "LECTIOAR and then nonsense";
  }

  // A failed ASSERT here leaves only this helper, not the calling test. The same holds for Init.
  void Write(const ArchiveWriter& w, const std::string& name) {
    std::string error;
    ASSERT_TRUE(w.WriteFile(dir_.path() / name, &error)) << error;
  }

  void Init(AssetBundleManager& m) {
    m.SetBaseLocation("file://" + dir_.path().string() + "/");
    auto op = m.Initialize("Test");
    // A refused call returns null, so the operation is checked before it is dereferenced.
    ASSERT_TRUE(op);
    ASSERT_TRUE(PollUntilDone(*op));
    ASSERT_TRUE(m.IsInitialized());
  }

  ScratchDir dir_;
};

TEST_F(AssetBundleManagerTest, InitializeReadsTheCatalogue) {
  AssetBundleManager m;
  LogCapture log;
  // Both calls are refused at once with a null result and one log line each. The same manager is
  // then initialised normally, so an early refusal leaves it usable.
  EXPECT_FALSE(m.Initialize("Test"));  // no base location yet
  EXPECT_FALSE(m.LoadAssetAsync("data_bible_test.lar", "Data_Bible_Test"));
  EXPECT_EQ(log.lines().size(), 2u);
  Init(m);
  EXPECT_EQ(m.CatalogueArchives(), (std::vector<std::string>{"data_bible_test.lar", "data_missing.lar",
                                                             "data_corrupt.lar", "data_table.lar"}));
}

TEST_F(AssetBundleManagerTest, RequestDecodesInTheBackgroundAndReleaseKeepsHandedOutData) {
  AssetBundleManager m;
  Init(m);
  // Capturing starts after Init, so the final check for an empty log covers just the loads and
  // unloads below.
  LogCapture log;
  auto request = m.LoadAssetAsync("data_bible_test.lar", "Data_Bible_Test");
  ASSERT_TRUE(request);
  ASSERT_TRUE(PollUntilDone(*request));
  ASSERT_TRUE(request->HasObject());
  auto table = request->table();
  ASSERT_TRUE(table);
  EXPECT_EQ(table->StringAt(1, table->FieldIndex("text")), "Second made-up verse");

  auto archive = m.GetLoadedAssetBundle("data_bible_test.lar");
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->name(), "data_bible_test.lar");
  EXPECT_TRUE(archive->Contains("Data_Bible_Test"));
  // The table decoded off the main thread is the one later callers get.
  EXPECT_EQ(archive->LoadTable("Data_Bible_Test"), table);

  // Without the last argument the asset would be decoded as a table; Bytes hands out the raw
  // content. The && chain stops at a null request before anything dereferences it.
  auto blob = m.LoadAssetAsync("data_bible_test.lar", "Blob", AssetKind::Bytes);
  ASSERT_TRUE(blob && PollUntilDone(*blob) && blob->HasObject());

  EXPECT_TRUE(m.UnloadAssetBundle("data_bible_test.lar"));
  EXPECT_FALSE(m.GetLoadedAssetBundle("data_bible_test.lar"));
  EXPECT_FALSE(m.UnloadAssetBundle("data_bible_test.lar"));
  // Drops this test's own handle on the archive, so the reads below rely on what the table and the
  // blob request hold.
  archive.reset();
  EXPECT_EQ(table->RowCount(), 2u);
  EXPECT_EQ(std::string(blob->bytes().begin(), blob->bytes().end()), "raw bytes");
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(AssetBundleManagerTest, FailedRequestsCompleteWithNoObjectAndOneLogLine) {
  AssetBundleManager m;
  Init(m);
  const std::string base = dir_.path().string() + "/";
  struct Case {
    const char* archive;
    const char* asset;
    std::string line;
    bool loaded;  // the archive itself opened
  };
  // Each row fails at a different stage: opening the file, reading the archive, the catalogue
  // check, finding the asset, and decoding it. The last two leave the archive loaded, because a
  // bad asset does not undo a good open.
  const Case cases[] = {
      {"data_missing.lar", "Data_Missing",
       "Cannot open asset archive file://" + base + "data_missing.lar: no such file", false},
      {"data_corrupt.lar", "Data_Corrupt", "Cannot open asset archive file://" + base + "data_corrupt.lar: truncated",
       false},
      {"data_unlisted.lar", "Data_Unlisted", "data_unlisted.lar: the catalogue does not list it", false},
      {"data_bible_test.lar", "Data_Other", "data_bible_test.lar has no asset Data_Other", true},
      {"data_table.lar", "Data_Bible_Test", "Data_Bible_Test is not a valid record table", true},
  };
  for (const Case& c : cases) {
    // A new capture for each case makes the count of one line apply to that case alone.
    LogCapture log;
    auto request = m.LoadAssetAsync(c.archive, c.asset);
    ASSERT_TRUE(request) << c.archive;
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_TRUE(request->IsDone());  // polling again adds nothing
    EXPECT_FALSE(request->HasObject()) << c.archive;
    EXPECT_FALSE(request->table()) << c.archive;
    ASSERT_EQ(log.lines().size(), 1u) << c.archive;
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find(c.line), std::string::npos) << log.lines()[0].text;
    EXPECT_EQ(m.GetLoadedAssetBundle(c.archive) != nullptr, c.loaded) << c.archive;
  }
}

TEST_F(AssetBundleManagerTest, RefusesNamesThatLeaveTheBaseLocation) {
  AssetBundleManager m;
  Init(m);
  LogCapture log;
  // A slash is refused even when it leads into a subfolder, and Initialize applies the same rule
  // to its name. Each refusal returns null and logs one line, hence three.
  EXPECT_FALSE(m.LoadAssetAsync("../data_bible_test.lar", "Data_Bible_Test"));
  EXPECT_FALSE(m.LoadAssetAsync("sub/data_bible_test.lar", "Data_Bible_Test"));
  EXPECT_FALSE(m.Initialize("../Test"));
  EXPECT_EQ(log.lines().size(), 3u);
}

TEST_F(AssetBundleManagerTest, SchemesChooseTheirFetcher) {
  {
    AssetBundleManager m;
    LogCapture log;
    m.SetBaseLocation("http://example.invalid/AssetBundles/Test/");
    // An unknown scheme is not refused up front: the operation exists and completes, and the
    // failure shows in IsInitialized and the log.
    auto op = m.Initialize("Test");
    ASSERT_TRUE(op && PollUntilDone(*op));
    EXPECT_FALSE(m.IsInitialized());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(
        log.lines()[0].text,
        "Cannot open asset archive http://example.invalid/AssetBundles/Test/Test.lar: no fetcher for the scheme http");
  }
  // A registered fetcher serves its scheme; plain paths read files like file:// does.
  AssetBundleManager m;
  std::vector<std::string> asked;
  const auto folder = dir_.path();
  m.RegisterFetcher("MEM", [&asked, folder](const std::string& location, std::string* error) {
    asked.push_back(location);
    return ReadWholeFile(folder / location.substr(location.rfind('/') + 1), error);
  });
  m.SetBaseLocation("mem://bundles");
  auto op = m.Initialize("Test");
  ASSERT_TRUE(op && PollUntilDone(*op) && m.IsInitialized());
  EXPECT_EQ(asked, std::vector<std::string>{"mem://bundles/Test.lar"});

  // Changing the base after Initialize keeps the catalogue already read; the next archive is
  // simply fetched from the new place.
  m.SetBaseLocation(dir_.path().string());
  auto request = m.LoadAssetAsync("data_bible_test.lar", "Data_Bible_Test");
  ASSERT_TRUE(request && PollUntilDone(*request) && request->HasObject());
}

TEST_F(AssetBundleManagerTest, RequestsOutliveTheirManager) {
  std::vector<std::shared_ptr<AssetRequest>> requests;
  {
    AssetBundleManager m;
    Init(m);
    // The manager is destroyed at the end of this block, possibly with some of the eight requests
    // unfinished.
    for (int i = 0; i < 8; ++i) requests.push_back(m.LoadAssetAsync("data_bible_test.lar", "Data_Bible_Test"));
  }
  // Capturing starts after the manager is gone, so a shutdown line can only be seen if it is
  // written later, while the requests are polled.
  LogCapture log;
  for (auto& r : requests) {
    ASSERT_TRUE(r && PollUntilDone(*r));
    // Each either finished before the shutdown or was cancelled by it, with a line saying so.
    EXPECT_TRUE(r->HasObject() || log.Contains("has shut down"));
  }
}

}  // namespace
}  // namespace lectio::archives
