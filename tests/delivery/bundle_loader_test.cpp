#include <gtest/gtest.h>

#include <unistd.h>

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "delivery/archive_cache.hpp"
#include "delivery/bundle_manager.hpp"
#include "diagnostics/debug_setting.hpp"
#include "diagnostics/orv_debug.hpp"
#include "fixtures.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "servers.hpp"
#include "support/require.hpp"

namespace lectio {
namespace {

using delivery::ArchiveCache;
using engine::LogCapture;
using engine::LogLevel;
using lectio::testing::Nginx;
using lectio::testing::RawServer;
using lectio::testing::RunUntil;
using lectio::testing::ScratchFolder;
using lectio::testing::WriteArchive;
using lectio::testing::WriteText;

// Builds the table's JSON text. Entries go through nlohmann's dump, so names with backslashes are
// escaped, while subFolder is pasted in raw and must not need escaping. For example, {{"s.lar",
// 1}} with "packs/v2" gives
// {"_subFolder":"packs/v2","_bundleInfoList":[{"_bundleURL":"s.lar","_version":1}]}.
std::string Table(const std::vector<std::pair<std::string, int>>& archives, const std::string& subFolder = {}) {
  std::string list;
  for (const auto& [name, version] : archives) {
    nlohmann::json entry = {{"_bundleURL", name}, {"_version", version}};
    if (!list.empty()) list += ',';
    list += entry.dump();
  }
  return R"({"_subFolder":")" + subFolder + R"(","_bundleInfoList":[)" + list + "]}";
}

// Gives a test an empty archive cache in its own scratch folder, a probe that reports the network
// as reachable, and one object carrying a wired manager and loader. TearDown undoes the
// process-wide settings, so that later tests in the same process don't inherit them.
class BundleLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LECTIO_REQUIRE(Nginx::Available(), "nginx");
    // The cache moves into the scratch folder before anything loads; otherwise archives kept by an
    // earlier run could satisfy a download that the test wants to see on the wire.
    ArchiveCache::Default().SetFolder(dir / "cache");
    BundleLoader::SetReachabilityProbe([](const std::string&) { return true; });
    wasDebugBuild = OrvDebug::IsDebugBuild();
    OrvDebug::SetDebugBuildForTesting(true);
    // The tests match log text, so the debug build flag and this category are both set before the
    // first scene exists.
    engine.CreateObject("debug")->AddComponent<DebugSetting>()->_logCatList = {LogCat::BUNDLE_TEST};
    NewScene();
  }
  void TearDown() override {
    OrvDebug::SetDebugBuildForTesting(wasDebugBuild);
    BundleLoader::SetReachabilityProbe(nullptr);
    ArchiveCache::Default().SetFolder(ArchiveCache::DefaultFolder());
  }
  // A fresh manager and loader, as after entering the scene again.
  void NewScene() {
    // The old pair is destroyed and one frame is run before the new pair is added, so the two
    // don't share a frame. On the first call holder is still null and there is nothing to destroy.
    if (holder) engine.Destroy(holder);
    engine.Step(0.016);
    holder = engine.CreateObject("bundles");
    manager = holder->AddComponent<BundleManager>();
    loader = holder->AddComponent<BundleLoader>();
    manager->_bundleLoader = loader;
  }
  // Inits against `address` and runs frames until the loader has nothing left in flight.
  void Load(const std::string& address) {
    manager->Init(address);
    // RunUntil checks the condition before its first step, so this relies on Init leaving the
    // loader busy whenever it has work. On a timeout the ASSERT only returns from Load; the test
    // is marked as failed, but its body carries on.
    ASSERT_TRUE(RunUntil(engine, [&] { return !loader->Busy(); }));
  }
  std::filesystem::path www() const { return dir / "www"; }

  // Initialised here as well as in SetUp because GoogleTest runs TearDown even when SetUp ends
  // early, and TearDown writes this value back.
  bool wasDebugBuild = OrvDebug::IsDebugBuild();
  // Declared before the engine, so it is destroyed after it, and the folder outlives the
  // components that use files in it.
  ScratchFolder dir;
  engine::Engine engine;
  engine::GameObject* holder = nullptr;
  BundleManager* manager = nullptr;
  BundleLoader* loader = nullptr;
};

TEST_F(BundleLoaderTest, TenArchivesOnASlowServerLoadAtMostEightAtATime) {
  std::vector<std::pair<std::string, int>> list;
  for (int i = 1; i <= 10; ++i) {
    std::string name = "a";
    name += std::to_string(i);
    name += ".lar";
    WriteArchive(www() / name, "asset" + std::to_string(i), "text " + std::to_string(i), 6000);
    list.emplace_back(name, 1);
  }
  WriteText(www() / "BundleTable.txt", Table(list));
  Nginx nginx(dir / "nginx", www(), "location ~ \\.lar$ { limit_rate 4k; }");
  ASSERT_TRUE(nginx.running());

  LogCapture log;
  manager->Init(nginx.address());
  ASSERT_TRUE(RunUntil(engine, [&] { return !loader->_wwwList.empty(); }));
  // The first eight start in the very step that starts the loading; the rest wait their turn.
  EXPECT_EQ(loader->_wwwList.size(), 8u);
  EXPECT_EQ(loader->_parallelLoadCount, 8);
  EXPECT_FALSE(loader->Initialized());
  EXPECT_TRUE(loader->UpdateBundleExists());

  int mostInFlight = 0;
  bool ninthWaited = true, initializedWhileLoading = false, partialProgress = false;
  ASSERT_TRUE(RunUntil(
      engine, [&] { return loader->_allBundleLoaded; }, 20,
      [&] {
        mostInFlight = std::max(mostInFlight, loader->_parallelLoadCount);
        if (loader->_wwwList.size() > 8 && loader->_downloadedBundleCount == 0) ninthWaited = false;
        if (loader->Initialized() && !loader->_allBundleLoaded) initializedWhileLoading = true;
        for (const auto& w : loader->_wwwList) partialProgress |= w->Progress() > 0.0f && w->Progress() < 1.0f;
      }));
  EXPECT_EQ(mostInFlight, 8);
  EXPECT_TRUE(ninthWaited);
  EXPECT_TRUE(initializedWhileLoading);
  EXPECT_TRUE(partialProgress);
  EXPECT_EQ(loader->_downloadedBundleCount, 10);
  EXPECT_FALSE(loader->UpdateBundleExists());
  EXPECT_FLOAT_EQ(loader->GetDownloadRate(), 1.0f);
  EXPECT_TRUE(log.Contains("] a10.lar, "));  // the progress routine follows the last download
  EXPECT_TRUE(log.Contains("] all bundle loaded.\n"));
  auto asset = manager->Load("asset10", AssetType::Text);
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->text(), "text 10");
  EXPECT_EQ(nginx.Requests("/a10.lar"), 1);
}

TEST_F(BundleLoaderTest, AnEmptyTableFinishesAtOnce) {
  WriteText(www() / "BundleTable.txt", R"({"_bundleInfoList":[]})");
  Nginx nginx(dir / "nginx", www());
  LogCapture log;
  Load(nginx.address());
  EXPECT_TRUE(loader->Initialized());
  EXPECT_TRUE(loader->_allBundleLoaded);
  EXPECT_TRUE(loader->_wwwList.empty());
  EXPECT_EQ(log.Count("] all bundle loaded.\n"), 1u);
  // The single request is the one for the table itself.
  EXPECT_EQ(nginx.AllRequests(), 1);
}

TEST_F(BundleLoaderTest, ArchivesComeFromTheSubFolder) {
  WriteArchive(www() / "packs" / "v2" / "s.lar", "inside", "sub");
  WriteText(www() / "BundleTable.txt", Table({{"s.lar", 1}}, "packs/v2"));
  Nginx nginx(dir / "nginx", www());
  // The address ends in a slash here. The access log keeps the request line as sent, so a doubled
  // slash would show up as "//BundleTable.txt" and the exact-path counts below would be 0.
  Load(nginx.address() + "/");
  EXPECT_EQ(loader->_downloadedBundleCount, 1);
  EXPECT_EQ(nginx.Requests("/BundleTable.txt"), 1);
  EXPECT_EQ(nginx.Requests("/packs/v2/s.lar"), 1);
  EXPECT_TRUE(manager->Load("inside"));
}

TEST_F(BundleLoaderTest, MissingAndCorruptArchivesEndWithoutAnArchive) {
  WriteArchive(www() / "good.lar", "fine", "ok");
  auto bytes = lectio::testing::ArchiveBytes("broken", "bad");
  bytes[bytes.size() - 3] ^= 0x5A;
  WriteText(www() / "corrupt.lar", std::string(bytes.begin(), bytes.end()));
  WriteText(www() / "BundleTable.txt", Table({{"missing.lar", 1}, {"corrupt.lar", 1}, {"good.lar", 1}}));
  Nginx nginx(dir / "nginx", www());
  LogCapture log;
  Load(nginx.address());
  EXPECT_TRUE(loader->Initialized());
  EXPECT_TRUE(log.Contains("] WWW download had an error:HTTP/1.1 404 Not Found\n"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Routine failed: WWW download had an error:HTTP/1.1 404 Not Found"));
  EXPECT_TRUE(log.Contains("] no archive in download: corrupt.lar ("));
  EXPECT_EQ(loader->_downloadedBundleCount, 1);
  EXPECT_EQ(loader->_failedBundleCount, 2);
  // The failed download stays listed, so not everything counts as loaded; its place is free.
  ASSERT_EQ(loader->_processingWWWList.size(), 1u);
  EXPECT_EQ(loader->_processingWWWList[0]->_bundleName, "missing.lar");
  EXPECT_EQ(loader->_parallelLoadCount, 0);
  RunUntil(
      engine, [] { return false; }, 0.05);
  EXPECT_FALSE(loader->_allBundleLoaded);
  EXPECT_FALSE(manager->_bundleTable->_bundleInfoList[1]._bundle);
  EXPECT_FALSE(ArchiveCache::Default().IsVersionCached(nginx.address() + "/corrupt.lar", 1));
  EXPECT_TRUE(manager->Load("fine", AssetType::Text));
  EXPECT_FALSE(manager->Load("broken"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "can't find bundle with resource name, broken"));
}

// Covers a missing table, an empty one, JSON that breaks off, and valid JSON without the bundle
// list. In each case the manager must end up with no table, rather than a partly filled one.
TEST_F(BundleLoaderTest, ABadTableRequestsNoArchive) {
  struct Case {
    const char* file;  // null: no table on the server
    const char* line;
  };
  const Case cases[] = {
      {nullptr, "WWW BundleTable download had an error:HTTP/1.1 404 Not Found"},
      {"", "BundleTable had an error: empty file"},
      {"{\"_bundleInfoList\": [", "---Json Deserialize Error ---\nException: "},
      {"{\"_subFolder\": \"x\"}", "---Json Deserialize Error ---\nException: "},
  };
  // The archive really exists on the server. One nginx serves the four cases, so the zero count at
  // the end covers them together.
  WriteArchive(www() / "a.lar", "x", "y");
  Nginx nginx(dir / "nginx", www());
  for (const Case& c : cases) {
    // Removes the previous case's table; std::filesystem::remove just returns false when there is
    // none, as in the first round.
    std::filesystem::remove(www() / "BundleTable.txt");
    if (c.file) WriteText(www() / "BundleTable.txt", c.file);
    NewScene();
    LogCapture log;
    Load(nginx.address());
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.line)) << c.line;
    EXPECT_FALSE(loader->Initialized());
    EXPECT_FALSE(manager->_bundleTable);
  }
  EXPECT_EQ(nginx.Requests("/a.lar"), 0);
}

TEST_F(BundleLoaderTest, UnreachableServersAndRefusedConnectionsAreReported) {
  // FreePort has released this port again, so a connection to it is refused at once instead of
  // running into a timeout.
  const std::string closed = "http://127.0.0.1:" + std::to_string(lectio::testing::FreePort());
  for (const std::string& address : {closed, std::string()}) {
    NewScene();
    LogCapture log;
    Load(address);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Routine failed: WWW BundleTable download had an error:")) << address;
    EXPECT_FALSE(loader->Initialized());
  }
  // Without a network nothing is tried and nothing is logged.
  BundleLoader::SetReachabilityProbe([](const std::string&) { return false; });
  NewScene();
  LogCapture log;
  // The same address logged an error above when it was tried, so an empty log here shows that no
  // attempt was made.
  Load(closed);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(loader->Initialized());
}

TEST_F(BundleLoaderTest, AServerWithAnUntrustedCertificateIsRefused) {
  LECTIO_REQUIRE(access("/usr/bin/openssl", X_OK) == 0, "openssl");
  const std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
  ASSERT_EQ(lectio::testing::ChildProcess::Run(
                "/usr/bin/openssl",
                {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1",
                 "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert},
                dir.path())
                .exitCode,
            0);
  WriteText(www() / "BundleTable.txt", Table({}));
  Nginx nginx(dir / "nginx", www(), "ssl_certificate " + cert + ";\n    ssl_certificate_key " + key + ";", true);
  ASSERT_TRUE(nginx.running());
  LogCapture log;
  Load(nginx.address());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Routine failed: WWW BundleTable download had an error:SSL certificate"));
  EXPECT_FALSE(loader->Initialized());
  EXPECT_EQ(nginx.Requests("/BundleTable.txt"), 0);
}

TEST_F(BundleLoaderTest, AnArchiveCutShortIsAnErrorAndKeepsTheCachedCopy) {
  const auto good = lectio::testing::ArchiveBytes("cut", "whole");
  // The handler captures these by reference and reads them on the server's thread. They change
  // only between loads, when no request is being answered.
  int version = 1;
  bool cutShort = false;
  RawServer server([&](const std::string& path, int fd) {
    if (path == "/BundleTable.txt") return RawServer::Respond(fd, Table({{"c.lar", version}}));
    const std::string body(good.begin(), good.end());
    // Sends half of the body but announces half plus the full size. For a body of 200 bytes, 100
    // are sent and 300 promised, and the connection then closes.
    if (cutShort) return RawServer::Respond(fd, body.substr(0, body.size() / 2), body.size());
    RawServer::Respond(fd, body);
  });
  Load(server.address());
  ASSERT_EQ(loader->_downloadedBundleCount, 1);

  // The higher version makes the cached copy out of date, so the loader has to go to the server
  // again and meets the shortened answer.
  version = 2;
  cutShort = true;
  NewScene();
  LogCapture log;
  Load(server.address());
  EXPECT_TRUE(log.Contains("] WWW download had an error:"));
  EXPECT_EQ(loader->_downloadedBundleCount, 0);
  EXPECT_FALSE(ArchiveCache::Default().IsVersionCached(server.address() + "/c.lar", 2));
  // The cache is asked by URL and version together, and the failed version 2 must not have
  // displaced version 1.
  EXPECT_TRUE(ArchiveCache::Default().IsVersionCached(server.address() + "/c.lar", 1));
  EXPECT_EQ(server.Requests("/c.lar"), 2);
}

TEST_F(BundleLoaderTest, ACachedArchiveIsNotRequestedAgainUntilItsVersionChanges) {
  WriteArchive(www() / "k.lar", "kept", "v");
  WriteText(www() / "BundleTable.txt", Table({{"k.lar", 4}}));
  Nginx nginx(dir / "nginx", www());
  Load(nginx.address());
  NewScene();
  Load(nginx.address());
  // An archive taken from the cache counts as downloaded too, so only the server's request count
  // tells a cached load from a fetched one.
  EXPECT_EQ(loader->_downloadedBundleCount, 1);
  EXPECT_TRUE(manager->Load("kept"));
  EXPECT_EQ(nginx.Requests("/BundleTable.txt"), 2);
  EXPECT_EQ(nginx.Requests("/k.lar"), 1);

  // Only the version in the table changes. The archive's bytes stay the same, so the second
  // request is caused by the version alone.
  WriteText(www() / "BundleTable.txt", Table({{"k.lar", 5}}));
  NewScene();
  Load(nginx.address());
  EXPECT_EQ(loader->_downloadedBundleCount, 1);
  EXPECT_EQ(nginx.Requests("/k.lar"), 2);
}

TEST_F(BundleLoaderTest, UnsafeNamesAreRefusedAndSkipped) {
  WriteArchive(www() / "ok.lar", "safe", "yes");
  const std::vector<std::string> unsafe = {"../x.lar",  "a\\b.lar",     "http://evil.example/x.lar",
                                           "x.lar?y=1", "%2e%2e/x.lar", "%5cx.lar"};
  std::vector<std::pair<std::string, int>> list;
  for (const auto& name : unsafe) list.emplace_back(name, 1);
  list.emplace_back("ok.lar", 1);
  WriteText(www() / "BundleTable.txt", Table(list));
  Nginx nginx(dir / "nginx", www());
  {
    LogCapture log;
    Load(nginx.address());
    for (const auto& name : unsafe) {
      EXPECT_TRUE(log.Contains(LogLevel::Error, "Refused the bundle \"" + name + "\"")) << name;
    }
    EXPECT_EQ(loader->_downloadedBundleCount, 1);
    EXPECT_EQ(loader->_failedBundleCount, static_cast<int>(unsafe.size()));
    EXPECT_FALSE(loader->_allBundleLoaded);  // a refused entry did not load
    EXPECT_TRUE(log.Contains(LogLevel::Error, "6 of the bundle table's archives did not load"));
    EXPECT_EQ(nginx.AllRequests(), 2);
  }
  WriteText(www() / "BundleTable.txt", Table({{"ok.lar", 2}}, "../up"));
  NewScene();
  LogCapture log;
  Load(nginx.address());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Refused the bundle sub-folder \"../up\""));
  EXPECT_EQ(loader->_downloadedBundleCount, 0);
  EXPECT_EQ(nginx.AllRequests(), 3);
}

// Short limits for the tests that trip them; the defaults come back afterwards.
class LimitsScope {
 public:
  explicit LimitsScope(delivery::DownloadLimits limits) { delivery::Download::SetLimits(limits); }
  ~LimitsScope() { delivery::Download::SetLimits(saved_); }

 private:
  // The member initialiser runs before the constructor's body, so this holds the limits from
  // before SetLimits. Without that order the destructor would restore the short ones.
  delivery::DownloadLimits saved_ = delivery::Download::Limits();
};

// Waits up to `ms` for the client to hang up; true once it has.
bool HungUp(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  char c;
  // A closed connection makes the socket readable and recv then returns 0, while a reset gives an
  // error; both count as hung up. If a byte arrives instead, the client is still there and the
  // result is false.
  return poll(&p, 1, ms) > 0 && recv(fd, &c, 1, MSG_DONTWAIT) <= 0;
}

// Counts a request as served when its handler returns.
struct ServedScope {
  // Raised in the destructor, so after anything the handler stores in its body. A test that has
  // seen the count rise can then read the handler's results.
  std::atomic<int>& count;
  ~ServedScope() { ++count; }
};

// The server answers on its own thread: gives it a moment to finish the answer it is writing.
void WaitFor(const std::function<bool()>& done) {
  // Gives up after 1000 waits of 10 ms, about ten seconds, without reporting it; the caller's own
  // expectations have to catch that case.
  for (int i = 0; i < 1000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Limits small enough to trip within seconds: under 1000 bytes a second for one second, more than
// 1 << 20 = 1048576 bytes, or two seconds in total. The tests look for the last two numbers in the
// log, so they must change together.
delivery::DownloadLimits Tight() {
  delivery::DownloadLimits l;
  l.lowSpeedBytesPerSecond = 1000;
  l.lowSpeedSeconds = 1;
  l.maxBodyBytes = 1 << 20;
  l.totalSeconds = 2;
  return l;
}

// Bodies that trickle, stall after a Content-Length they never fill, never end, or come
// steadily above the speed floor without a length and without an end: each trips a limit, counts as failed and leaves the cached copy as it was. None of the server's loops runs
// longer than a few seconds; the client must hang up before it does.
TEST_F(BundleLoaderTest, StallingTricklingAndEndlessBodiesFailWithinTheLimits) {
  LimitsScope limits(Tight());
  const auto good = lectio::testing::ArchiveBytes("slow", "whole");
  int version = 1;
  std::string mode = "good";
  // Whether the client ended the transfer before the server's own loop ran out: a limit tripped.
  std::atomic<bool> clientHungUp{false};
  std::atomic<int> archivesServed{0};
  RawServer server([&](const std::string& path, int fd) {
    if (path == "/BundleTable.txt") return RawServer::Respond(fd, Table({{"s.lar", version}}));
    const std::string body(good.begin(), good.end());
    const ServedScope served{archivesServed};
    if (mode == "good") return RawServer::Respond(fd, body);
    if (mode == "stall") {
      RawServer::Respond(fd, body.substr(0, 10), body.size());
      clientHungUp = HungUp(fd, 3000);
    } else if (mode == "trickle") {
      RawServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
      for (int i = 0; i < 15 && !clientHungUp; ++i) {
        RawServer::Send(fd, "x");
        clientHungUp = HungUp(fd, 200);
      }
    } else if (mode == "steady") {  // 2000 bytes a second, no length, for longer than the deadline
      RawServer::Send(fd, "HTTP/1.1 200 OK\r\n\r\n");
      for (int i = 0; i < 60 && !clientHungUp; ++i) {
        RawServer::Send(fd, std::string(200, 's'));
        clientHungUp = HungUp(fd, 100);
      }
    } else {  // endless, until the client hangs up (at most 64 MB)
      RawServer::Send(fd, "HTTP/1.1 200 OK\r\n\r\n");
      const std::string chunk(64 << 10, 'z');
      for (int i = 0; i < 1024 && !clientHungUp; ++i)
        clientHungUp = send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0;
    }
  });
  Load(server.address());
  ASSERT_EQ(loader->_downloadedBundleCount, 1);

  for (const char* m : {"stall", "trickle", "endless", "steady"}) {
    SCOPED_TRACE(m);
    mode = m;
    ++version;
    NewScene();
    LogCapture log;
    clientHungUp = false;
    const int before = archivesServed;
    Load(server.address());
    WaitFor([&] { return archivesServed > before; });
    EXPECT_TRUE(clientHungUp);
    EXPECT_TRUE(log.Contains("] WWW download had an error:"));
    if (mode == "endless") {
      EXPECT_TRUE(log.Contains("larger than the limit of 1048576 bytes"));
    }
    if (mode == "steady") {
      EXPECT_TRUE(log.Contains("took longer than the limit of 2 seconds"));
    }
    EXPECT_EQ(loader->_downloadedBundleCount, 0);
    EXPECT_FALSE(loader->_allBundleLoaded);
    EXPECT_FALSE(ArchiveCache::Default().IsVersionCached(server.address() + "/s.lar", version));
    EXPECT_TRUE(ArchiveCache::Default().IsVersionCached(server.address() + "/s.lar", 1));
  }
}

TEST_F(BundleLoaderTest, AStallingTableFailsWithinTheLimits) {
  LimitsScope limits(Tight());
  std::atomic<bool> clientHungUp{false};
  std::atomic<int> tablesServed{0};
  RawServer server([&](const std::string&, int fd) {
    const ServedScope served{tablesServed};
    RawServer::Respond(fd, "{", 100);
    clientHungUp = HungUp(fd, 3000);
  });
  LogCapture log;
  Load(server.address());
  WaitFor([&] { return tablesServed > 0; });
  EXPECT_TRUE(clientHungUp);
  EXPECT_TRUE(log.Contains("] BundleTable download had an error:"));
  EXPECT_FALSE(loader->Initialized());
}

// Bodies that are not archives, and archives the cache cannot keep, are failures: the loader
// never says all arrived.
TEST_F(BundleLoaderTest, GarbageEmptyAndUnstorableArchivesAreFailures) {
  WriteText(www() / "html.lar", "<html><body>Not here</body></html>");
  WriteText(www() / "empty.lar", "");
  WriteText(www() / "noise.lar", std::string(5000, '\x07'));
  WriteArchive(www() / "good.lar", "fine", "ok");
  WriteText(www() / "BundleTable.txt", Table({{"html.lar", 1}, {"empty.lar", 1}, {"noise.lar", 1}}));
  Nginx nginx(dir / "nginx", www());
  {
    LogCapture log;
    Load(nginx.address());
    EXPECT_EQ(loader->_failedBundleCount, 3);
    EXPECT_FALSE(loader->_allBundleLoaded);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "3 of the bundle table's archives did not load"));
  }
  // A cache folder that is a file cannot store anything.
  WriteText(dir / "blocked", "a file");
  // The parent of this path is a regular file, so the folder can't be created and storing the
  // archive has to fail.
  ArchiveCache::Default().SetFolder(dir / "blocked" / "cache");
  WriteText(www() / "BundleTable.txt", Table({{"good.lar", 1}}));
  NewScene();
  LogCapture log;
  Load(nginx.address());
  // The same archive raises both counters: it arrived, but it could not be kept. The download
  // count alone therefore doesn't show success.
  EXPECT_EQ(loader->_downloadedBundleCount, 1);
  EXPECT_EQ(loader->_failedBundleCount, 1);
  EXPECT_FALSE(loader->_allBundleLoaded);
  EXPECT_TRUE(log.Contains("in the archive cache"));
}

// Each download's thread is given back when it ends, not when the loader goes: a long table
// leaves the address space about where it was.
TEST_F(BundleLoaderTest, FinishedDownloadsGiveTheirThreadsBack) {
  // Reads the process's virtual size from Linux's status file. The label is seven characters long,
  // and stol skips the blanks after it and stops at the unit. The result is 0 if the line is
  // missing.
  auto vmSize = [] {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
      if (line.starts_with("VmSize:")) return std::stol(line.substr(7));  // kB
    return 0l;
  };
  constexpr int kArchives = 96;
  auto name = [](int i, const char* ending) {
    std::string n = "t";
    n += std::to_string(i);
    n += ending;
    return n;
  };
  auto table = [&](int version) {
    std::vector<std::pair<std::string, int>> list;
    for (int i = 0; i < kArchives; ++i) list.emplace_back(name(i, ".lar"), version);
    WriteText(www() / "BundleTable.txt", Table(list));
  };
  for (int i = 0; i < kArchives; ++i) WriteArchive(www() / name(i, ".lar"), name(i, ""), "t");
  table(1);
  Nginx nginx(dir / "nginx", www());
  // A first round settles what the process keeps anyway (allocator arenas, reused stacks).
  Load(nginx.address());
  // The new version forces 96 real downloads in the measured round; with version 1 they would come
  // from the cache.
  table(2);
  NewScene();
  // Measured in kB. The growth allowed below is 128 << 10 = 131072 kB, or 128 MB, which is room
  // for about sixteen stacks of 8 MB but not for 96.
  const long before = vmSize();
  Load(nginx.address());
  EXPECT_EQ(loader->_downloadedBundleCount, kArchives);
  // Unjoined, every thread of the round would keep its 8 MB stack reserved (768 MB here).
  EXPECT_LT(vmSize() - before, 128l << 10);
}

// A table past its budget, in bytes or in entries, is refused whole: no archive is requested.
TEST_F(BundleLoaderTest, AHugeTableIsRefusedWithoutAnyArchiveRequest) {
  auto many = [](size_t n) {
    std::vector<std::pair<std::string, int>> list;
    for (size_t i = 0; i < n; ++i) list.emplace_back("a" + std::to_string(i) + ".lar", 1);
    return Table(list);
  };
  const std::string tooLong = many(40000), tooMany = many(kMaxBundleTableEntries + 1);
  ASSERT_GT(tooLong.size(), static_cast<size_t>(kMaxBundleTableBytes));
  ASSERT_LT(tooMany.size(), static_cast<size_t>(kMaxBundleTableBytes));
  const struct {
    const std::string& table;
    std::string line;
  } cases[] = {
      {tooLong, "larger than the limit of " + std::to_string(kMaxBundleTableBytes) + " bytes"},
      {tooMany, std::to_string(kMaxBundleTableEntries + 1) + " entries, more than a bundle table may list"},
  };
  Nginx nginx(dir / "nginx", www());
  int requests = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    WriteText(www() / "BundleTable.txt", c.table);
    NewScene();
    LogCapture log;
    Load(nginx.address());
    EXPECT_TRUE(log.Contains(c.line));
    EXPECT_FALSE(loader->Initialized());
    EXPECT_EQ(nginx.AllRequests(), ++requests);
  }
}

// An endless archive body ends at the most bytes an archive file may have, and what arrived
// went to the cache's temporary file, not into memory; nothing of it is left behind.
TEST_F(BundleLoaderTest, AnEndlessArchiveEndsAtTheArchiveBudgetWithoutFillingMemory) {
  auto peakKb = [] {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
      if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    return 0l;
  };
  std::atomic<bool> clientHungUp{false};
  RawServer server([&](const std::string& path, int fd) {
    if (path == "/BundleTable.txt") return RawServer::Respond(fd, Table({{"e.lar", 1}}));
    RawServer::Send(fd, "HTTP/1.1 200 OK\r\n\r\n");
    const std::string chunk(64 << 10, 'z');
    for (int i = 0; i < 2048 && !clientHungUp; ++i)  // at most 128 MB
      clientHungUp = send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0;
  });
  const long before = peakKb();
  LogCapture log;
  Load(server.address());
  EXPECT_TRUE(clientHungUp);
  EXPECT_TRUE(log.Contains("larger than the limit of " + std::to_string(archives::kMaxArchiveFileBytes) + " bytes"));
  EXPECT_EQ(loader->_failedBundleCount, 1);
  EXPECT_LT(peakKb() - before, 40l << 10);
  EXPECT_TRUE(std::filesystem::is_empty(dir / "cache"));
}

}  // namespace
}  // namespace lectio
