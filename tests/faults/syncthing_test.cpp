// Two real Syncthing instances on 127.0.0.1 (their own configuration folders; discovery, relays
// and NAT traversal off) share one folder; two preference files mark, unmark and note verses
// through lectio-cli on both sides, syncing as a reader would; both stores end identical.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "faults/processes.hpp"
#include "store/mark_sync_run.hpp"
#include "support/require.hpp"
#include "support/scratch_folder.hpp"

namespace lectio::faults {
namespace {

// A port free on 127.0.0.1 now.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = 0;
  // The port in addr is still zero, so bind lets the kernel choose a free one and getsockname
  // writes it back in network byte order. If either call fails, port stays 0, which StartEngines
  // takes as a failure.
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  close(fd);
  return port;
}

// Ids are read from printed output and passed on as arguments, so the line end must go: "abc \r\n"
// becomes "abc". Leading blanks stay, and blank input gives an empty string.
std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

class SyncthingPair : public ::testing::Test {
 protected:
  // One of the two machines. The id is Syncthing's own device id, not the one lectio-cli keeps in
  // the preference file. Id, port and engine stay empty until StartEngines fills them.
  struct Side {
    fs::path home, shared, prefs;
    std::string id;
    int port = 0;
    std::unique_ptr<Child> engine;
  };

  // Runs lectio-cli for one side; its output, with the exit code checked.
  std::string Cli(const Side& s, const std::vector<std::string>& args) {
    // Both sides share these two output files, so calls must run one after another, with the
    // output read before the next one starts.
    Child cli(kCli, args,
              {"LECTIO_PREFS=" + s.prefs.string(), std::string(kSyncFolderVariable) + "=" + s.shared.string()},
              dir_ / "out.txt", dir_ / "err.txt");
    EXPECT_EQ(ExitCode(cli.Wait(60)), 0) << "lectio-cli " << args[0] << ": " << ReadAll(dir_ / "err.txt");
    return ReadAll(dir_ / "out.txt");
  }
  // Sorts the listed lines, so two stores with the same marks compare equal whatever order they
  // list them in.
  std::string Marks(const Side& s) {
    std::istringstream in(Cli(s, {"marks", "list"}));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
  }
  // The folder as the other side wrote it has arrived: every file of `from`'s device folder
  // is the same on `to`.
  bool Arrived(const Side& from, const Side& to, const std::string& device) {
    const fs::path a = from.shared / kSyncSubfolder / device, b = to.shared / kSyncSubfolder / device;
    std::error_code ec;
    for (const char* name : {"log.jsonl", "snapshot.jsonl"}) {
      const bool here = fs::exists(a / name, ec), there = fs::exists(b / name, ec);
      // A file missing on both sides counts as the same; on one side only, it is still on its way.
      // With neither file on either side the answer is true at once, so `from` must have synced
      // before this is asked.
      if (here != there) return false;
      if (here && ReadAll(a / name) != ReadAll(b / name)) return false;
    }
    return true;
  }
  // Looks every 200 ms for up to 60 seconds. The assertion returns from this helper only, with the
  // test marked as failed.
  void WaitArrived(const Side& from, const Side& to, const std::string& device) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!Arrived(from, to, device)) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "Syncthing did not carry the files over";
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
  // Reads the id that names the side's folder under the sync subfolder. It is asked for after the
  // first sync, and the test checks that it is not empty.
  std::string DeviceOf(const Side& s) {
    auto store = prefs::PreferenceStore::Open(s.prefs);
    return store->GetString(kKeyForSyncDeviceId);
  }

  // Needs the id and port of both sides, so it can run only once both are known. The short rescan
  // and watcher delays, 2 and 1 seconds, keep a change well within the 60 seconds WaitArrived
  // allows.
  void Configure(Side& s, const Side& other, const std::string& name) {
    std::ofstream(s.home / "config.xml", std::ios::trunc)
        << "<configuration version=\"36\">\n"
        << "  <folder id=\"lectio-marks\" label=\"marks\" path=\"" << s.shared.string()
        << "\" type=\"sendreceive\" rescanIntervalS=\"2\" fsWatcherEnabled=\"true\" fsWatcherDelayS=\"1\">\n"
        << "    <device id=\"" << s.id << "\"></device>\n    <device id=\"" << other.id << "\"></device>\n  </folder>\n"
        << "  <device id=\"" << s.id << "\" name=\"" << name << "\"><address>tcp://127.0.0.1:" << s.port
        << "</address></device>\n"
        << "  <device id=\"" << other.id << "\" name=\"other\"><address>tcp://127.0.0.1:" << other.port
        << "</address></device>\n"
        << "  <gui enabled=\"false\"></gui>\n"
        << "  <options>\n    <listenAddress>tcp://127.0.0.1:" << s.port << "</listenAddress>\n"
        << "    <globalAnnounceEnabled>false</globalAnnounceEnabled>\n    <localAnnounceEnabled>false</localAnnounceEnabled>\n"
        << "    <relaysEnabled>false</relaysEnabled>\n    <natEnabled>false</natEnabled>\n    <urAccepted>-1</urAccepted>\n"
        << "    <autoUpgradeIntervalH>0</autoUpgradeIntervalH>\n    <crashReportingEnabled>false</crashReportingEnabled>\n"
        << "    <startBrowser>false</startBrowser>\n  </options>\n</configuration>\n";
  }

  // Generates both instances' keys, writes their configurations and starts them; false when
  // Syncthing is not there or does not start.
  bool StartEngines() {
    const std::string syncthing = lectio::testing::FindOnPath("syncthing");
    if (syncthing.find('/') == std::string::npos || access(syncthing.c_str(), X_OK) != 0) return false;
    for (Side* s : {&a_, &b_}) {
      // Syncthing does not sync a folder that lacks this marker. Creating it also creates the
      // shared folder itself.
      fs::create_directories(s->shared / ".stfolder");
      Child gen(syncthing, {"generate", "--home=" + s->home.string(), "--no-default-folder"}, {}, dir_ / "gen.out",
                dir_ / "gen.err");
      if (ExitCode(gen.Wait(60)) != 0) return false;
      // The device id comes from the certificate generated just above, so this call must follow
      // it.
      Child id(syncthing, {"--home=" + s->home.string(), "--device-id"}, {}, dir_ / "id.out", dir_ / "id.err");
      if (ExitCode(id.Wait(60)) != 0) return false;
      s->id = Trimmed(ReadAll(dir_ / "id.out"));
      s->port = FreePort();
      if (s->id.empty() || s->port == 0) return false;
    }
    // Each configuration names the other side's id and port, so neither can be written inside the
    // loop above.
    Configure(a_, b_, "one");
    Configure(b_, a_, "two");
    for (Side* s : {&a_, &b_}) {
      // The engines run through the whole test, so they log to their own home folders and not to
      // the files that Cli overwrites.
      s->engine = std::make_unique<Child>(
          syncthing, std::vector<std::string>{"serve", "--home=" + s->home.string(), "--no-browser", "--no-restart"},
          std::vector<std::string>{"STNOUPGRADE=1", "STNODEFAULTFOLDER=1"}, s->home / "log.txt", s->home / "err.txt");
    }
    // Leaves time for an instance that cannot start to exit. Still running does not mean
    // connected; WaitArrived covers that.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return a_.engine->running() && b_.engine->running();
  }

  void SetUp() override {
    a_ = {dir_ / "one", dir_ / "one-shared", dir_ / "one.sqlite", {}, 0, nullptr};
    b_ = {dir_ / "two", dir_ / "two-shared", dir_ / "two.sqlite", {}, 0, nullptr};
  }
  void TearDown() override {
    // An engine is null when StartEngines gave up early or was never reached.
    for (Side* s : {&a_, &b_})
      if (s->engine) s->engine->Stop(5);
  }

  // Declared before the sides because members are destroyed in reverse order: the engines go
  // before the folder they write in.
  lectio::testing::ScratchFolder dir_;
  Side a_, b_;
};

TEST_F(SyncthingPair, MarksMadeOnBothSidesEndIdentical) {
  LECTIO_REQUIRE(StartEngines(), "syncthing (Debian's package) that starts on 127.0.0.1");
  // Each side marks before it has seen the other; one verse on both.
  const std::string psalm = Trimmed(Cli(a_, {"marks", "add", "highlight", "Psalms 23:1", "--colour", "green"}));
  Cli(a_, {"marks", "add", "bookmark", "John 3:16", "--note", "from one"});
  // Adding a mark prints its id, which is kept so that the other side can remove the mark later.
  const std::string genesis = Trimmed(Cli(b_, {"marks", "add", "underline", "Genesis 1:1"}));
  Cli(b_, {"marks", "add", "bookmark", "John 3:16", "--note", "from two"});
  Cli(a_, {"sync"});
  Cli(b_, {"sync"});
  const std::string one = DeviceOf(a_), two = DeviceOf(b_);
  ASSERT_FALSE(one.empty() || two.empty());
  WaitArrived(a_, b_, one);
  WaitArrived(b_, a_, two);
  // This second run takes in what arrived and may write changes of its own, so the files are
  // waited for again and a third run follows.
  Cli(a_, {"sync"});
  Cli(b_, {"sync"});
  WaitArrived(a_, b_, one);
  WaitArrived(b_, a_, two);
  Cli(a_, {"sync"});
  Cli(b_, {"sync"});

  // Then each edits what the other made: a removal there, a note here.
  Cli(b_, {"marks", "remove", psalm});
  Cli(a_, {"marks", "add", "underline", "Genesis 1:1", "--note", "in the beginning"});
  // The id was printed on the other side, so the removal finds the mark only if the sync carried
  // it over with its id.
  Cli(a_, {"marks", "remove", genesis});
  Cli(a_, {"marks", "add", "note", "Romans 8:28", "--note", "all things"});
  // In the first round b_ may sync before a_'s edits arrive, since the waiting comes after both
  // runs. The second round takes them in and carries over whatever that changes.
  for (int round = 0; round < 2; ++round) {
    Cli(a_, {"sync"});
    Cli(b_, {"sync"});
    WaitArrived(a_, b_, one);
    WaitArrived(b_, a_, two);
  }
  // Takes in what the last wait brought, so both stores are compared after their final merge.
  Cli(a_, {"sync"});
  Cli(b_, {"sync"});

  const std::string marksA = Marks(a_), marksB = Marks(b_);
  EXPECT_EQ(marksA, marksB);
  // Made on a_ and removed on b_, so its absence here shows that a removal travels too. Looking at
  // one side is enough, as both lists were just compared.
  EXPECT_EQ(marksA.find("Ps.23.1"), std::string::npos) << "removed on the other side: " << marksA;
  EXPECT_NE(marksA.find("Rom.8.28"), std::string::npos) << marksA;
  EXPECT_NE(marksA.find("from one"), std::string::npos) << "the note of the mark merged away is kept";
  EXPECT_NE(marksA.find("from two"), std::string::npos);
  // Compared as printed, without sorting, so the order must match as well.
  EXPECT_EQ(Cli(a_, {"marks"}), Cli(b_, {"marks"})) << "the stored lists too";
}

}  // namespace
}  // namespace lectio::faults
