// The command-line tools on bad input: a clear error and a non-zero exit, never a crash, and
// nothing of the user's touched.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "delivery/servers.hpp"
#include "faults/processes.hpp"
#include "platform/archives/archive.hpp"
#include "platform/archives/asset_bundle_manager.hpp"
#include "support/archive_bomb.hpp"
#include "support/scratch_folder.hpp"

namespace lectio::faults {
namespace {

using lectio::testing::RawServer;

void PutVarint(std::vector<uint8_t>& out, uint64_t v) {
  for (; v >= 0x80; v >>= 7) out.push_back(static_cast<uint8_t>(v | 0x80));
  out.push_back(static_cast<uint8_t>(v));
}

// A record table header as the archive writer would carry it: class name, fields, row count and
// `body` after it.
std::vector<uint8_t> Table(const std::string& className, const std::vector<std::pair<uint8_t, std::string>>& fields,
                           uint64_t rows, const std::vector<uint8_t>& body = {}) {
  std::vector<uint8_t> t = {'L', 'R', 'T', 1};
  PutVarint(t, className.size());
  t.insert(t.end(), className.begin(), className.end());
  PutVarint(t, fields.size());
  for (const auto& [type, name] : fields) {
    t.push_back(type);
    PutVarint(t, name.size());
    t.insert(t.end(), name.begin(), name.end());
  }
  PutVarint(t, rows);
  t.insert(t.end(), body.begin(), body.end());
  return t;
}

// An asset folder whose English menu archive holds `menus` (with a valid checksum); the other
// archives are only there to be found.
void AssetFolder(const fs::path& root, const std::vector<uint8_t>& menus) {
  const fs::path dir = root / "AssetBundles" / "Linux";
  std::string error;
  archives::ArchiveWriter catalogue;
  catalogue.Add(
      std::string(archives::kCatalogueAsset),
      std::string_view("data_bible_menus_english.lar\ndata_bible_english.lar\ndata_bible_bookname_english.lar\n"));
  ASSERT_TRUE(catalogue.WriteFile(dir / "Linux.lar", &error, 1)) << error;
  for (const char* name : {"data_bible_english.lar", "data_bible_bookname_english.lar"}) {
    archives::ArchiveWriter w;
    w.Add("unused", std::string_view("unused"));
    ASSERT_TRUE(w.WriteFile(dir / name, &error, 1)) << error;
  }
  archives::ArchiveWriter w;
  w.Add("Data_Bible_Menus_English", menus);
  ASSERT_TRUE(w.WriteFile(dir / "data_bible_menus_english.lar", &error, 19)) << error;
}

struct ToolRun {
  int exit = -2;
  std::string out, err;
};

ToolRun RunTool(const fs::path& tool, const std::vector<std::string>& args, const std::vector<std::string>& env,
                const fs::path& dir) {
  Child child(tool, args, env, dir / "out.txt", dir / "err.txt");
  ToolRun r;
  r.exit = ExitCode(child.Wait(60));
  r.out = ReadAll(dir / "out.txt");
  r.err = ReadAll(dir / "err.txt");
  return r;
}

// Crafted archives with a valid checksum: rows without fields, more rows than a table may hold
// (15 KB unpacking to tens of millions of empty rows), and a data set beyond its budget. The CLI
// and the reader both refuse them with a line that says why.
TEST(ToolsOnBadInput, CliRefusesCraftedArchivesWithOneLine) {
  const std::vector<std::pair<uint8_t, std::string>> menuFields{{1, "index"}, {2, "menu_name"}};
  std::vector<uint8_t> manyEmpty;  // 300,000 menu rows of index 0 and an empty name
  manyEmpty.assign(300'000 * 4, 0);
  manyEmpty.insert(manyEmpty.end(), 300'000, 0);
  std::vector<uint8_t> millions(30'000'000, 0);
  struct Case {
    const char* name;
    std::vector<uint8_t> table;
    const char* expect;
  } cases[] = {
      {"rows without fields", Table("Data_Bible_Menus_English", {}, 2147483647u), "without fields"},
      {"30 million empty rows", Table("Data_Bible_Menus_English", {{2, "menu_name"}}, 30'000'000, millions),
       "above the limit"},
      {"beyond the data set budget", Table("Data_Bible_Menus_English", menuFields, 300'000, manyEmpty),
       "more than a data set may hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lectio::testing::ScratchFolder dir;
    AssetFolder(dir / "assets", c.table);
    const ToolRun r = RunTool(
        kCli, {"info"}, {"LECTIO_ASSETS=" + (dir / "assets").string(), "LECTIO_PREFS=" + (dir / "p.sqlite").string()},
        dir.path());
    EXPECT_EQ(r.exit, 1) << r.err;
    EXPECT_NE(r.err.find(c.expect), std::string::npos) << r.err;
    // The reader stays on its loading screen and ends normally.
    const ToolRun reader = RunTool(
        kReader, {"--headless", "--frames", "300", "--lang", "10"},
        {"LECTIO_ASSETS=" + (dir / "assets").string(), "LECTIO_PREFS=" + (dir / "p.sqlite").string()}, dir.path());
    EXPECT_EQ(reader.exit, 0) << reader.err;
    EXPECT_NE(reader.out.find("\"loaded\":false"), std::string::npos) << reader.out;
    EXPECT_NE(reader.err.find(c.expect), std::string::npos) << reader.err << reader.out;
  }
}

// An archive bomb (eight zero-filled 512 MB assets in a few hundred KB) and a sparse 100 GB
// file in place of the menus: the CLI refuses each with one line and exits 1, the reader stays
// on its loading screen; neither unpacks or reads them.
TEST(ToolsOnBadInput, CliAndReaderRefuseAnArchiveBombAndAHugeFile) {
  struct Case {
    const char* name;
    const char* expect;
  } cases[] = {{"bomb", "an archive may hold"}, {"sparse", "larger than an archive can be"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lectio::testing::ScratchFolder dir;
    AssetFolder(dir / "assets", {});
    const fs::path menus = dir / "assets" / "AssetBundles" / "Linux" / "data_bible_menus_english.lar";
    if (std::string(c.name) == "bomb") {
      const auto bomb = lectio::testing::ZeroBombArchive(8, 512ull << 20);
      std::ofstream(menus, std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(bomb.data()), bomb.size());
    } else {
      std::error_code ec;
      fs::resize_file(menus, 100ull << 30, ec);
      if (ec) continue;  // no sparse files on this file system
    }
    const std::vector<std::string> env{"LECTIO_ASSETS=" + (dir / "assets").string(),
                                       "LECTIO_PREFS=" + (dir / "p.sqlite").string()};
    const ToolRun r = RunTool(kCli, {"--lang", "10", "info"}, env, dir.path());
    EXPECT_EQ(r.exit, 1) << r.err;
    EXPECT_NE(r.err.find(c.expect), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    const ToolRun reader = RunTool(kReader, {"--headless", "--frames", "300", "--lang", "10"}, env, dir.path());
    EXPECT_EQ(reader.exit, 0) << reader.err;
    EXPECT_NE(reader.out.find("\"loaded\":false"), std::string::npos) << reader.out;
    EXPECT_NE(reader.err.find(c.expect), std::string::npos) << reader.err;
  }
}

// The preference file named by LECTIO_PREFS is another program's database: refused, not moved.
TEST(ToolsOnBadInput, CliLeavesAnotherProgramsDatabaseAlone) {
  lectio::testing::ScratchFolder dir;
  const fs::path db = dir / "notes.db";
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(handle, "CREATE TABLE notes (id INTEGER, body TEXT); INSERT INTO notes VALUES (1, 'mine')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(handle);
  const std::string before = ReadAll(db);
  const ToolRun r = RunTool(kCli, {"marks"}, {"LECTIO_PREFS=" + db.string()}, dir.path());
  EXPECT_NE(r.err.find("database of another program"), std::string::npos) << r.err;
  EXPECT_TRUE(ReadAll(db) == before);
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir.path()))
    files += e.path().filename().string().starts_with("notes.db");
  EXPECT_EQ(files, 1u) << "nothing beside it, nothing moved";
}

// A damaged preference file (bytes that are no database, or a database cut short) is the
// reader's to move aside: a query reports the damage, exits non-zero and leaves the file as it is.
TEST(ToolsOnBadInput, CliNeverMovesADamagedPreferenceFile) {
  for (bool cutShort : {false, true}) {
    SCOPED_TRACE(cutShort ? "cut short" : "not a database");
    lectio::testing::ScratchFolder dir;
    const fs::path file = dir / "prefs.sqlite";
    if (cutShort) {
      {
        auto store = prefs::PreferenceStore::Open(file);
        for (int i = 0; i < 400; ++i) store->SetString("Key" + std::to_string(i), std::string(200, 'x'));
        ASSERT_TRUE(store->Save());
      }
      fs::resize_file(file, fs::file_size(file) / 2);
    } else {
      std::ofstream(file, std::ios::binary) << std::string(3000, 'z');
    }
    const std::string before = ReadAll(file);
    const ToolRun r = RunTool(kCli, {"marks"}, {"LECTIO_PREFS=" + file.string()}, dir.path());
    EXPECT_EQ(r.exit, 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("damaged"), std::string::npos) << r.err;
    EXPECT_TRUE(ReadAll(file) == before) << "the file was changed";
    for (const auto& e : fs::directory_iterator(dir.path()))
      EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
  }
}

// A language code the reader does not offer is a usage error, not a run in English.
TEST(ToolsOnBadInput, CliRefusesALanguageTheReaderDoesNotOffer) {
  lectio::testing::ScratchFolder dir;
  for (const char* code : {"0", "1", "11", "42", "99", "2147483647"}) {
    SCOPED_TRACE(code);
    const ToolRun r =
        RunTool(kCli, {"--lang", code, "info"}, {"LECTIO_PREFS=" + (dir / "p.sqlite").string()}, dir.path());
    EXPECT_EQ(r.exit, 2) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("is not a language the reader offers"), std::string::npos) << r.err;
  }
}

// Every failure of a fetch ends in a non-zero exit: a refused entry, bodies that are not
// archives, a cache that cannot store, a stalled transfer.
TEST(ToolsOnBadInput, BundleFetchExitsNonZeroOnAnyFailure) {
  archives::ArchiveWriter w;
  w.Add("a", std::string_view("text"));
  const auto good = w.Bytes(1);
  std::string table;
  RawServer server([&](const std::string& path, int fd) {
    if (path == "/BundleTable.txt") return RawServer::Respond(fd, table);
    if (path == "/good.lar") return RawServer::Respond(fd, std::string(good.begin(), good.end()));
    if (path == "/html.lar") return RawServer::Respond(fd, "<html><body>moved</body></html>");
    if (path == "/empty.lar") return RawServer::Respond(fd, "");
    if (path == "/stall.lar") {
      RawServer::Respond(fd, "LECTIOAR", 100);
      pollfd p{fd, POLLIN, 0};
      poll(&p, 1, 3000);  // until the client gives up
    }
  });
  auto entries = [](std::vector<std::string> names) {
    nlohmann::json list = nlohmann::json::array();
    for (auto& n : names) list.push_back({{"_bundleURL", n}, {"_version", 1}});
    return nlohmann::json{{"_bundleInfoList", list}}.dump();
  };
  struct Case {
    const char* name;
    std::string table;
    bool blockCache;
    int exit;
  } cases[] = {
      {"all good", entries({"good.lar"}), false, 0},
      {"refused entry", entries({"good.lar", "../x.lar"}), false, 1},
      {"html, empty", entries({"html.lar", "empty.lar"}), false, 1},
      {"cache cannot store", entries({"good.lar"}), true, 1},
      {"stalled", entries({"stall.lar"}), false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lectio::testing::ScratchFolder dir;
    table = c.table;
    fs::path cache = dir / "cache";
    if (c.blockCache) {
      std::ofstream(dir / "file") << "x";
      cache = dir / "file" / "cache";
    }
    const ToolRun r =
        RunTool(kFetch, {server.address(), "--cache", cache.string(), "--low-speed-time", "1"}, {}, dir.path());
    EXPECT_EQ(r.exit, c.exit) << r.out << r.err;
    const auto last = r.out.substr(r.out.rfind('{'));
    EXPECT_EQ(nlohmann::json::parse(last, nullptr, false)["allLoaded"], c.exit == 0) << r.out;
  }
  lectio::testing::ScratchFolder dir;
  EXPECT_EQ(RunTool(kFetch, {server.address(), "--max-body", "0"}, {}, dir.path()).exit, 2);
}

// An archive bomb from the server is refused by its declared sizes with one line, never
// cached, and the fetch fails; a table listing one failing name many times gets one line for
// each of its downloads.
TEST(ToolsOnBadInput, BundleFetchRefusesABombAndReportsEveryEntry) {
  const auto bomb = lectio::testing::ZeroBombArchive(8, 512ull << 20);
  std::string table;
  RawServer server([&](const std::string& path, int fd) {
    if (path == "/BundleTable.txt") return RawServer::Respond(fd, table);
    if (path == "/bomb.lar") return RawServer::Respond(fd, std::string(bomb.begin(), bomb.end()));
    RawServer::Send(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  });
  lectio::testing::ScratchFolder dir;
  table = nlohmann::json{{"_bundleInfoList", {{{"_bundleURL", "bomb.lar"}, {"_version", 1}}}}}.dump();
  ToolRun r = RunTool(kFetch, {server.address(), "--cache", (dir / "cache").string()}, {}, dir.path());
  EXPECT_EQ(r.exit, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("bomb.lar, no archive: asset zeros0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("an archive may hold"), std::string::npos) << r.out;
  size_t cached = 0;
  for (const auto& e : fs::directory_iterator(dir / "cache")) cached += e.is_regular_file();
  EXPECT_EQ(cached, 0u);

  nlohmann::json list = nlohmann::json::array();
  constexpr int kEntries = 40;
  for (int i = 0; i < kEntries; ++i) list.push_back({{"_bundleURL", "gone.lar"}, {"_version", 1}});
  table = nlohmann::json{{"_bundleInfoList", list}}.dump();
  r = RunTool(kFetch, {server.address(), "--cache", (dir / "cache").string()}, {}, dir.path());
  EXPECT_EQ(r.exit, 1);
  size_t lines = 0;
  for (size_t at = r.out.find("gone.lar, failed"); at != std::string::npos; at = r.out.find("gone.lar, failed", at + 1))
    ++lines;
  EXPECT_EQ(lines, static_cast<size_t>(kEntries)) << r.out;
}

// Limits out of their range (a low-speed time of 2^63-1 ends every transfer at once in the
// transfer library) and an empty cache folder are usage errors, not silently something else.
TEST(ToolsOnBadInput, BundleFetchRefusesLimitsOutOfRangeAndAnEmptyCache) {
  lectio::testing::ScratchFolder dir;
  const std::vector<std::vector<std::string>> cases = {
      {"http://127.0.0.1:9", "--low-speed-time", "9223372036854775807"},
      {"http://127.0.0.1:9", "--connect-timeout", "99999999999"},
      {"http://127.0.0.1:9", "--max-time", "0"},
      {"http://127.0.0.1:9", "--max-body", "18446744073709551615"},
      {"http://127.0.0.1:9", "--cache", ""},
      {"http://127.0.0.1:9", "--cache"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[1] + " " + (args.size() > 2 ? args[2] : ""));
    const ToolRun r = RunTool(kFetch, args, {"XDG_CACHE_HOME=" + (dir / "xdg").string()}, dir.path());
    EXPECT_EQ(r.exit, 2) << r.out << r.err;
    EXPECT_NE(r.err.find("lectio-bundle-fetch: " + args[1] + " needs"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "xdg")) << "nothing is written to the default cache";
  }
}

// Names from a server never reach the terminal raw: control characters in them are shown
// escaped, and names that are not plain file names (or hold control characters) are refused.
TEST(ToolsOnBadInput, BundleFetchNeverWritesAServersControlCharactersToTheTerminal) {
  archives::ArchiveWriter w;
  w.Add("a", std::string_view("text"));
  const auto good = w.Bytes(1);
  RawServer server([&](const std::string& path, int fd) {
    if (path == "/BundleTable.txt") {
      nlohmann::json list = nlohmann::json::array();
      // "\xc2\x9b\x32J" is C1 CSI then "2J" (a hex escape would swallow a plain digit).
      for (const char* n :
           {"\x1b]0;owned\x07.lar", "\x1b[2J.lar", "ab\b\b.lar", "\xc2\x9b\x32J.lar", "sub/x.lar", "", "good.lar"})
        list.push_back({{"_bundleURL", n}, {"_version", 1}});
      return RawServer::Respond(fd, nlohmann::json{{"_bundleInfoList", list}}.dump());
    }
    if (path == "/good.lar") return RawServer::Respond(fd, std::string(good.begin(), good.end()));
  });
  lectio::testing::ScratchFolder dir;
  const ToolRun r = RunTool(kFetch, {server.address(), "--cache", (dir / "cache").string()}, {}, dir.path());
  EXPECT_EQ(r.exit, 1) << r.out << r.err;
  for (const std::string* text : {&r.out, &r.err}) {
    for (const char c : *text) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c) << *text;
    EXPECT_EQ(text->find("\xc2\x9b"), std::string::npos) << *text;
  }
  for (const char* line :
       {"Refused the bundle \"\\x1b]0;owned\\x07.lar\" (it holds a control character)",
        "Refused the bundle \"\\x1b[2J.lar\"", "Refused the bundle \"ab\\x08\\x08.lar\"",
        "Refused the bundle \"\\xc2\\x9b2J.lar\" (it holds a control character)",
        "Refused the bundle \"sub/x.lar\" (it is not a plain file name)", "Refused the bundle \"\" (it is empty)"})
    EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
  EXPECT_NE(r.out.find("good.lar, 100%"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace lectio::faults
