// Marks across machines: the change lines, the merge and the device files, and three simulated
// devices whose files reach each other late, twice, cut in mid-line and out of order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <zlib.h>

#include <nlohmann/json.hpp>

#include "store/mark_sync.hpp"
#include "support/random_seed.hpp"
#include "support/scratch_folder.hpp"

namespace lectio {
namespace {

namespace fs = std::filesystem;

MarkChange Change(const std::string& device, uint64_t seq, uint64_t hlc, const std::string& id, std::string note = {},
                  bool deleted = false) {
  MarkChange c;
  c.device = device;
  c.seq = seq;
  c.hlc = hlc;
  c.mark.id = id;
  c.mark.kind = MarkKind::Note;
  c.mark.first = c.mark.last = {43, 3, 16};
  c.mark.text = "KJV";
  c.mark.note = std::move(note);
  c.mark.deleted = deleted;
  return c;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Spill(const fs::path& p, std::string_view data) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << data;
}

TEST(MarkSyncLine, RoundTripsAndRefusesDamagedOrLaterLines) {
  MarkChange c = Change("0123456789abcdef", 7, 123456789, "m1", "a note\nwith \"quotes\" and 사랑");
  c.mark.kind = MarkKind::Highlight;
  c.mark.colour = "yellow";
  const std::string line = EncodeChange(c);
  EXPECT_EQ(line.find('\n'), std::string::npos) << "one line";
  std::string why;
  ASSERT_EQ(DecodeChange(line, &why), c) << why;

  std::string flipped = line;
  flipped[flipped.size() / 2] ^= 1;
  const struct {
    std::string line;
    const char* why;
  } bad[] = {
      {flipped, "damaged"},
      {line.substr(0, line.size() - 3), "damaged"},
      {"zzzzzzzz {}", "damaged"},
      {"", "damaged"},
      {EncodeChange(Change("NOT-A-DEVICE", 1, 1, "m")), "damaged"},
      {EncodeChange(Change("0123456789abcdef", 0, 1, "m")), "damaged"},
  };
  for (const auto& b : bad) {
    why.clear();
    EXPECT_FALSE(DecodeChange(b.line, &why)) << b.line;
    EXPECT_TRUE(why.starts_with(b.why)) << why;
  }
  // A line of a later format, whole and sound, is said to be so rather than damaged.
  std::string body = line.substr(9);
  body.replace(body.find("\"v\":1"), 5, "\"v\":2");
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08lx",
                crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  why.clear();
  EXPECT_FALSE(DecodeChange(std::string(crc) + " " + body, &why));
  EXPECT_TRUE(why.starts_with("format")) << why;
}

// The lines as the JSON library writes them, for the same change.
std::string LibraryLine(const MarkChange& c) {
  const Mark& m = c.mark;
  const nlohmann::json j = {{"v", kSyncFormat},
                            {"device", c.device},
                            {"seq", c.seq},
                            {"hlc", c.hlc},
                            {"id", m.id},
                            {"kind", MarkKindName(m.kind)},
                            {"first", {m.first.book, m.first.chapter, m.first.verse}},
                            {"last", {m.last.book, m.last.chapter, m.last.verse}},
                            {"text", m.text},
                            {"colour", m.colour},
                            {"note", m.note},
                            {"created", m.created},
                            {"changed", m.changed},
                            {"deleted", m.deleted}};
  return CheckedLine(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

TEST(MarkSyncLine, LinesAreTheLibrarysBytesAndAnyWayOfWritingThemReadsTheSame) {
  const char* notes[] = {"",
                         "plain",
                         "tab\there, new\nline, \r \b \f",
                         "\x01\x1f\x7f control",
                         "back\\slash \"quoted\" /",
                         "사랑 — ∑ 😀",
                         "bad \xff\xfe bytes",
                         "overlong \xc0\xaf",
                         "surrogate \xed\xa0\x80",
                         "cut \xe2\x82"};
  for (const char* note : notes) {
    SCOPED_TRACE(note);
    MarkChange c = Change("0123456789abcdef", 3, 99, "m1", note, true);
    c.mark.created = -5;
    c.mark.changed = INT64_MAX;
    EXPECT_EQ(EncodeChange(c), LibraryLine(c));
    std::string why;
    const std::optional<MarkChange> back = DecodeChange(EncodeChange(c), &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(DecodeChange(EncodeChange(*back), nullptr), back);
  }
  // Written otherwise (spaces, another order, escapes the library does not write): the same change.
  const MarkChange c = Change("0123456789abcdef", 3, 99, "m1", "é/x");
  const std::string others[] = {
      R"( { "v" : 1 , "seq":3, "device":"0123456789abcdef","hlc":99,"id":"m1","kind":"note","first":[43,3,16],)"
      R"("last":[ 43 , 3 , 16 ],"text":"KJV","colour":"","note":"\u00e9\/x","created":0,"changed":0,"deleted":false } )",
  };
  for (const std::string& body : others) {
    std::string why;
    EXPECT_EQ(DecodeChange(CheckedLine(body), &why), c) << why;
  }
  // Twice the same key, a fraction: left to the library, which reads them as it always did.
  const std::string line = EncodeChange(c).substr(9);
  const std::string odd[] = {
      std::string(line).replace(line.find("\"seq\":3"), 7, "\"seq\":3.0"),
      std::string(line).replace(line.find("\"seq\":3"), 7, "\"seq\":3,\"seq\":4"),
  };
  for (const std::string& body : odd) {
    const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    std::string why;
    const std::optional<MarkChange> read = DecodeChange(CheckedLine(body), &why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(read->seq, j["seq"].get<uint64_t>()) << body;
  }
}

TEST(MarkSyncMerge, TheLaterClockWinsTiesGoByDeviceAndTombstonesStay) {
  MergedMarks m;
  EXPECT_TRUE(m.Apply(Change("aaaaaaaa", 1, 100, "x", "first")));
  EXPECT_TRUE(m.Apply(Change("bbbbbbbb", 1, 200, "x", "second")));
  EXPECT_FALSE(m.Apply(Change("aaaaaaaa", 1, 100, "x", "first"))) << "twice changes nothing";
  EXPECT_FALSE(m.Apply(Change("cccccccc", 1, 150, "x", "late and older")));
  EXPECT_EQ(m.winners().at("x").mark.note, "second");
  // Same clock: the greater device id.
  EXPECT_TRUE(m.Apply(Change("cccccccc", 2, 200, "x", "tie")));
  EXPECT_EQ(m.winners().at("x").mark.note, "tie");
  // A deletion holds against every older change, whenever that arrives.
  EXPECT_TRUE(m.Apply(Change("aaaaaaaa", 2, 300, "x", "", true)));
  EXPECT_FALSE(m.Apply(Change("bbbbbbbb", 2, 250, "x", "edit made before the deletion")));
  EXPECT_TRUE(m.winners().at("x").mark.deleted);
  // Every note that lost is kept, oldest first.
  std::vector<std::string> notes;
  for (const auto& v : m.NoteVersions("x")) notes.push_back(v.note);
  EXPECT_EQ(notes,
            (std::vector<std::string>{"first", "late and older", "second", "tie", "edit made before the deletion"}));
}

TEST(MarkSyncClock, NeverGoesBackAndPassesWhatItSaw) {
  HybridClock clock;
  const uint64_t a = clock.Tick(1000);
  EXPECT_GT(clock.Tick(1000), a);
  EXPECT_GT(clock.Tick(500), a) << "a clock set back still moves on";
  // Another device a day ahead: what this one does next is ordered after what it saw.
  const uint64_t ahead = static_cast<uint64_t>(1000 + 86'400'000) << HybridClock::kCounterBits;
  clock.Observe(ahead, 1000);
  EXPECT_GT(clock.Tick(1001), ahead);
}

TEST(MarkSyncFiles, ATornLastLineIsNeverReadAndIsCutBeforeTheNextAppend) {
  testing::ScratchFolder dir;
  const fs::path device = dir.path() / "lectio-sync" / "0123456789abcdef";
  DeviceLog log(device);
  std::string error;
  ASSERT_TRUE(log.Append({Change("0123456789abcdef", 1, 10, "a", "one")}, &error)) << error;
  // A crash in mid-write: half a line at the end.
  const std::string half = EncodeChange(Change("0123456789abcdef", 2, 20, "b", "two"));
  { std::ofstream(device / "log.jsonl", std::ios::app | std::ios::binary) << half.substr(0, half.size() / 2); }
  DeviceRead read = ReadDevice(device);
  ASSERT_EQ(read.changes.size(), 1u);
  EXPECT_TRUE(read.problems.empty()) << read.problems.front();

  DeviceLog again(device);  // the next run
  ASSERT_TRUE(again.Append({Change("0123456789abcdef", 2, 20, "b", "two")}, &error)) << error;
  read = ReadDevice(device);
  ASSERT_EQ(read.changes.size(), 2u);
  EXPECT_EQ(read.changes[1].mark.note, "two");
  const std::string text = Slurp(device / "log.jsonl");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);

  // The snapshot takes the log's place.
  ASSERT_TRUE(again.Compact(read.changes, &error)) << error;
  EXPECT_EQ(Slurp(device / "log.jsonl"), "");
  EXPECT_EQ(ReadDevice(device).changes, read.changes);
}

// Read again, a device's files give only what was appended since; a file that no longer begins
// with what was read (replaced, started again) is read whole.
TEST(MarkSyncFiles, AReadGoesOnFromWhereTheLastStoppedWhileTheFilesOnlyGrew) {
  testing::ScratchFolder dir;
  const std::string id = "0123456789abcdef";
  const fs::path device = dir.path() / "lectio-sync" / id;
  auto notes = [](const DeviceRead& r) {
    std::vector<std::string> out;
    for (const MarkChange& c : r.changes) out.push_back(c.mark.note);
    return out;
  };
  using Notes = std::vector<std::string>;
  std::string error;
  ReadPoint point;
  ASSERT_TRUE(DeviceLog(device).Append({Change(id, 1, 10, "a", "one"), Change(id, 2, 20, "b", "two")}, &error))
      << error;
  EXPECT_EQ(notes(ReadDevice(device, &point)), (Notes{"one", "two"}));
  EXPECT_EQ(notes(ReadDevice(device, &point)), Notes{});

  // Appended, with half a line at the end (still being written): the whole new line alone.
  const std::string third = EncodeChange(Change(id, 3, 30, "c", "three")) + "\n";
  const std::string fourth = EncodeChange(Change(id, 4, 40, "d", "four")) + "\n";
  { std::ofstream(device / "log.jsonl", std::ios::app | std::ios::binary) << third << fourth.substr(0, 20); }
  EXPECT_EQ(notes(ReadDevice(device, &point)), Notes{"three"});
  { std::ofstream(device / "log.jsonl", std::ios::app | std::ios::binary) << fourth.substr(20); }
  EXPECT_EQ(notes(ReadDevice(device, &point)), Notes{"four"});

  // Replaced by a copy (a sync engine renames its own into place): nothing new.
  const std::string text = Slurp(device / "log.jsonl");
  Spill(device / "copy", text);
  fs::rename(device / "copy", device / "log.jsonl");
  EXPECT_EQ(notes(ReadDevice(device, &point)), Notes{});
  // Replaced by other lines, as long or longer: read from its start.
  Spill(device / "log.jsonl", EncodeChange(Change(id, 5, 50, "e", std::string(text.size(), 'x'))) + "\n");
  EXPECT_EQ(notes(ReadDevice(device, &point)).size(), 1u);
  // Started again from a snapshot: the snapshot, and the empty log.
  ASSERT_TRUE(DeviceLog(device).Compact({Change(id, 5, 50, "e", "five")}, &error)) << error;
  EXPECT_EQ(notes(ReadDevice(device, &point)), Notes{"five"});
  ASSERT_TRUE(DeviceLog(device).Append({Change(id, 6, 60, "f", "six")}, &error)) << error;
  EXPECT_EQ(notes(ReadDevice(device, &point)), Notes{"six"});
}

TEST(MarkSyncFiles, HostileFoldersAreRefusedWithOneLineEach) {
  testing::ScratchFolder dir;
  const fs::path root = dir.path() / "lectio-sync";
  const fs::path real = dir.path() / "elsewhere";
  fs::create_directories(real);
  fs::create_directories(root);
  fs::create_directory_symlink(real, root / "aaaaaaaaaaaaaaaa");
  EXPECT_EQ(ReadDevice(root / "aaaaaaaaaaaaaaaa").problems.size(), 1u);

  const fs::path dev = root / "bbbbbbbbbbbbbbbb";
  // A line of another device in this device's file, a damaged line and a future one.
  Spill(dev / "log.jsonl", EncodeChange(Change("cccccccccccccccc", 1, 1, "x")) + "\n" + "00000000 {\"v\":1}\n" +
                               EncodeChange(Change("bbbbbbbbbbbbbbbb", 1, 5, "y")) + "\n");
  DeviceRead read = ReadDevice(dev);
  EXPECT_EQ(read.changes.size(), 1u);
  EXPECT_EQ(read.problems.size(), 2u);

  // A file that grows without end is not read at all.
  const fs::path big = root / "dddddddddddddddd";
  fs::create_directories(big);
  { std::ofstream(big / "log.jsonl").close(); }
  fs::resize_file(big / "log.jsonl", kMaxSyncFileBytes + 1);
  read = ReadDevice(big);
  EXPECT_TRUE(read.changes.empty());
  EXPECT_EQ(read.problems.size(), 1u);
}

// Three devices make 10,000 changes each (adds, edits, note edits, removals) with clocks that are
// off by up to a day, and see each other's files only now and then: late, twice, cut in the middle
// of a line, the log compacted meanwhile. Once every file has arrived whole, every device holds the
// same marks, and they are the marks a serial replay of every change in clock order gives.
TEST(MarkSyncProperty, DevicesThatSawTheSameFilesHoldTheSameMarks) {
  const unsigned seed = testing::RandomSeed("three devices");
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  testing::ScratchFolder dir;
  constexpr int kDevices = 3, kOps = 10000;
  const std::string ids[kDevices] = {"1111111111111111", "2222222222222222", "3333333333333333"};
  const int64_t skew[kDevices] = {0, 86'400'000, -86'400'000};

  struct Device {
    fs::path own;    // its own folder (it writes here)
    fs::path inbox;  // what the sync engine has delivered of the others' folders so far
    HybridClock clock;
    MergedMarks marks;
    uint64_t seq = 0;
    int done = 0;
    std::vector<MarkChange> latestOwn;  // for the snapshot
    std::unordered_map<std::string, size_t> ownAt;
  };
  std::vector<Device> devices(kDevices);
  for (int d = 0; d < kDevices; ++d) {
    devices[d].own = dir.path() / ("machine" + std::to_string(d)) / "lectio-sync" / ids[d];
    devices[d].inbox = dir.path() / ("machine" + std::to_string(d)) / "lectio-sync";
  }
  std::vector<DeviceLog> logs;
  for (int d = 0; d < kDevices; ++d) logs.emplace_back(devices[d].own);

  int64_t wall = 1'700'000'000'000;
  std::vector<std::string> known;   // mark ids anyone made
  std::vector<MarkChange> pending;  // the batch's changes, written together as a reader does
  auto act = [&](int d) {
    Device& me = devices[d];
    MarkChange c;
    c.device = ids[d];
    c.seq = ++me.seq;
    c.hlc = me.clock.Tick(wall + skew[d]);
    const int what = static_cast<int>(random() % 10);
    const MarkChange* base = nullptr;
    if (!known.empty() && what >= 3) {
      const auto& w = me.marks.winners();
      const auto it = w.find(known[random() % known.size()]);
      if (it != w.end()) base = &it->second;
    }
    if (!base) {
      c.mark.id = NewMarkId();
      known.push_back(c.mark.id);
      c.mark.kind = static_cast<MarkKind>(random() % 4);
      c.mark.first = {static_cast<int32_t>(1 + random() % 66), static_cast<int32_t>(1 + random() % 20), 1};
      c.mark.last = c.mark.first;
      c.mark.last.verse = static_cast<int32_t>(1 + random() % 5);
      c.mark.text = "KJV";
      c.mark.created = wall;
    } else {
      c.mark = base->mark;
      if (what == 9) c.mark.deleted = true;
      else if (what >= 6) c.mark.note = "note " + std::to_string(random() % 1000) + " by " + ids[d];
      else c.mark.colour = HighlightColourNames()[random() % HighlightColourNames().size()];
    }
    c.mark.changed = wall;
    pending.push_back(c);
    me.marks.Apply(c);
    if (auto [at, fresh] = me.ownAt.try_emplace(c.mark.id, me.latestOwn.size()); fresh) me.latestOwn.push_back(c);
    else me.latestOwn[at->second] = c;
    ++me.done;
  };
  // The sync engine copies (part of) a device's two files into another machine's inbox.
  auto deliver = [&](int from, int to, bool whole) {
    for (const char* name : {"snapshot.jsonl", "log.jsonl"}) {
      const fs::path src = devices[from].own / name;
      if (!fs::exists(src)) continue;
      std::string data = Slurp(src);
      if (!whole && !data.empty() && random() % 3 == 0) data.resize(random() % data.size());  // cut mid-transfer
      Spill(devices[to].inbox / ids[from] / name, data);
    }
  };
  auto takeIn = [&](int d) {
    Device& me = devices[d];
    for (int o = 0; o < kDevices; ++o) {
      if (o == d) continue;
      for (const MarkChange& c : ReadDevice(me.inbox / ids[o]).changes) {
        me.clock.Observe(c.hlc, wall + skew[d]);
        me.marks.Apply(c);
      }
    }
  };

  while (std::any_of(devices.begin(), devices.end(), [](const Device& d) { return d.done < kOps; })) {
    const int d = static_cast<int>(random() % kDevices);
    const int batch = std::min(kOps - devices[d].done, static_cast<int>(1 + random() % 1200));
    pending.clear();
    for (int i = 0; i < batch; ++i) {
      act(d);
      wall += static_cast<int64_t>(random() % 50);
    }
    // Written in a few appends, so the log holds many writes to cut between.
    for (size_t at = 0; at < pending.size();) {
      const size_t n = std::min(pending.size() - at, static_cast<size_t>(1 + random() % 200));
      std::string error;
      ASSERT_TRUE(logs[d].Append(
          {pending.begin() + static_cast<ptrdiff_t>(at), pending.begin() + static_cast<ptrdiff_t>(at + n)}, &error))
          << error;
      at += n;
    }
    if (random() % 4 == 0) {
      std::string error;
      ASSERT_TRUE(logs[d].Compact(devices[d].latestOwn, &error)) << error;
    }
    for (int n = static_cast<int>(random() % 4); n > 0; --n) {
      const int from = static_cast<int>(random() % kDevices), to = static_cast<int>(random() % kDevices);
      if (from != to) deliver(from, to, false);
    }
    if (random() % 3 == 0) takeIn(static_cast<int>(random() % kDevices));
  }
  for (int to = 0; to < kDevices; ++to) {
    for (int from = 0; from < kDevices; ++from)
      if (from != to) deliver(from, to, true);
    takeIn(to);
  }

  // The serial replay: every change of every device, in clock order.
  std::vector<MarkChange> all;
  for (int d = 0; d < kDevices; ++d) {
    const DeviceRead read = ReadDevice(devices[d].own);
    EXPECT_TRUE(read.problems.empty());
    all.insert(all.end(), read.changes.begin(), read.changes.end());
  }
  std::sort(all.begin(), all.end(), [](const MarkChange& a, const MarkChange& b) { return Wins(b, a); });
  MergedMarks serial;
  for (const MarkChange& c : all) serial.Apply(c);
  for (int d = 0; d < kDevices; ++d) {
    EXPECT_EQ(devices[d].marks.winners().size(), serial.winners().size()) << "device " << d;
    EXPECT_TRUE(devices[d].marks.winners() == serial.winners()) << "device " << d;
  }
}

}  // namespace
}  // namespace lectio
