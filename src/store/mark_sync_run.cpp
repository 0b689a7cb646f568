#include "store/mark_sync_run.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>

#include "platform/engine/log.hpp"
#include "platform/prefs/preference_store.hpp"

namespace lectio {
namespace fs = std::filesystem;
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS mark_sync (id TEXT PRIMARY KEY NOT NULL, line TEXT NOT NULL) STRICT;"
    "CREATE TABLE IF NOT EXISTS mark_note_versions (id TEXT NOT NULL, hlc INTEGER NOT NULL, device TEXT NOT NULL,"
    " note TEXT NOT NULL, PRIMARY KEY (id, hlc, device)) STRICT;";

struct KeptNote {
  std::string id;
  MergedMarks::NoteVersion version;
};

bool WriteNotes(sqlite3* db, const std::vector<KeptNote>& notes, std::string& error) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO mark_note_versions (id, hlc, device, note) VALUES (?1, ?2, ?3, ?4)",
                         -1, &s, nullptr) != SQLITE_OK) {
    error = std::string("the note versions: ") + sqlite3_errmsg(db);
    return false;
  }
  bool ok = true;
  for (const KeptNote& k : notes) {
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, k.id.data(), static_cast<int>(k.id.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 2, static_cast<sqlite3_int64>(k.version.hlc));
    sqlite3_bind_text(s, 3, k.version.device.data(), static_cast<int>(k.version.device.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 4, k.version.note.data(), static_cast<int>(k.version.note.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s) != SQLITE_DONE) {
      error = std::string("the note versions: ") + sqlite3_errmsg(db);
      ok = false;
      break;
    }
  }
  sqlite3_finalize(s);
  return ok;
}

bool IsHexId(std::string_view id) {
  return id.size() >= 8 && id.size() <= 64 &&
         std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool ReadApplied(sqlite3* db, std::map<std::string, MarkChange>& out) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'mark_sync'", -1,
                              &s, nullptr);
  bool exists = false;
  if (rc == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) exists = sqlite3_column_int(s, 0) > 0;
  sqlite3_finalize(s);
  if (rc != SQLITE_OK) return false;
  if (!exists) return true;
  if (sqlite3_prepare_v2(db, "SELECT line FROM mark_sync", -1, &s, nullptr) != SQLITE_OK) return false;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    if (!text) continue;
    // A record that does not read back is as if never applied: the mark is offered again.
    if (auto c = DecodeChange(std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(s, 0))), nullptr))
      out[c->mark.id] = std::move(*c);
  }
  sqlite3_finalize(s);
  return rc == SQLITE_DONE;
}

}  // namespace

std::vector<MergedMarks::NoteVersion> MarkSync::EarlierNotes(std::string_view id) {
  std::vector<MergedMarks::NoteVersion> out;
  marks_.ReadTables([&](sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT hlc, device, note FROM mark_note_versions WHERE id = ?1 ORDER BY hlc, device",
                           -1, &s, nullptr) != SQLITE_OK)
      return false;
    sqlite3_bind_text(s, 1, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW) {
      MergedMarks::NoteVersion v;
      v.hlc = static_cast<uint64_t>(sqlite3_column_int64(s, 0));
      const auto* device = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
      const auto* note = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
      v.device = device ? device : "";
      v.note = note ? std::string(note, static_cast<size_t>(sqlite3_column_bytes(s, 2))) : std::string();
      out.push_back(std::move(v));
    }
    sqlite3_finalize(s);
    return true;
  });
  return out;
}

namespace {

// The ids of the marks the table holds as removed.
bool ReadRemoved(sqlite3* db, std::set<std::string>& out) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT id FROM marks WHERE deleted = 1", -1, &s, nullptr) != SQLITE_OK) return false;
  int rc = 0;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    if (text) out.emplace(text, static_cast<size_t>(sqlite3_column_bytes(s, 0)));
  }
  sqlite3_finalize(s);
  return rc == SQLITE_DONE;
}

bool WriteApplied(sqlite3* db, const std::vector<MarkChange>& records, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
    error = std::string("the sync table: ") + (message ? message : "");
    sqlite3_free(message);
    return false;
  }
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(
          db, "INSERT INTO mark_sync (id, line) VALUES (?1, ?2) ON CONFLICT (id) DO UPDATE SET line = excluded.line",
          -1, &s, nullptr) != SQLITE_OK) {
    error = std::string("the sync table: ") + sqlite3_errmsg(db);
    return false;
  }
  bool ok = true;
  for (const MarkChange& c : records) {
    const std::string line = EncodeChange(c);
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, c.mark.id.data(), static_cast<int>(c.mark.id.size()), SQLITE_STATIC);
    sqlite3_bind_text(s, 2, line.data(), static_cast<int>(line.size()), SQLITE_STATIC);
    if (sqlite3_step(s) != SQLITE_DONE) {
      error = std::string("the sync table: ") + sqlite3_errmsg(db);
      ok = false;
      break;
    }
  }
  sqlite3_finalize(s);
  return ok;
}

using RangeKey = std::tuple<int32_t, VersePlace, VersePlace>;
RangeKey RangeOf(const Mark& m) { return {static_cast<int32_t>(m.kind), m.first, m.last}; }

}  // namespace

fs::path SyncFolderSetting(prefs::PreferenceStore& prefs) {
  if (const char* env = std::getenv(kSyncFolderVariable); env && *env) return fs::path(env);
  return fs::path(prefs.GetString(kKeyForSyncFolder));
}

std::string SyncDeviceId(prefs::PreferenceStore& prefs) {
  std::string id = prefs.GetString(kKeyForSyncDeviceId);
  if (IsHexId(id)) return id;
  id = NewMarkId();
  prefs.SetString(kKeyForSyncDeviceId, id);
  prefs.SaveInBackground(prefs::PreferenceStore::Urgency::Now);
  return id;
}

MarkSync::MarkSync(MarkStore& marks, fs::path folder, std::string device)
    : marks_(marks), folder_(std::move(folder)), device_(std::move(device)) {}

SyncOutcome MarkSync::Run() {
  std::lock_guard lock(mutex_);
  SyncOutcome out;
  if (!IsHexId(device_)) {
    out.error = "this device has no sync id";
    return out;
  }
  if (!appliedRead_) {
    std::map<std::string, MarkChange> read;
    // No file to read (a store in memory) means nothing applied yet.
    marks_.ReadTables([&](sqlite3* db) { return ReadApplied(db, read); });
    applied_ = std::move(read);
    appliedRead_ = true;
  }
  std::set<std::string> removedInTable;
  marks_.ReadTables([&](sqlite3* db) { return ReadRemoved(db, removedInTable); });
  std::error_code ec;
  if (!fs::is_directory(folder_, ec)) {
    out.error = "the sync folder " + folder_.string() + " is not a folder";
    return out;
  }
  const fs::path rootPath = root();
  const fs::file_status rootStatus = fs::symlink_status(rootPath, ec);
  if (rootStatus.type() == fs::file_type::not_found) {
    fs::create_directory(rootPath, ec);
  } else if (rootStatus.type() != fs::file_type::directory) {
    out.error = rootPath.string() + ": not a folder (a symbolic link or a file); nothing synced";
    return out;
  }

  // Every device's files, this one's too: they are where its changes are durable. This one's
  // are read whole each time; another's from where the last run stopped, its earlier changes
  // being merged already (a change taken twice changes nothing).
  MergedMarks& merged = merged_;
  std::unordered_map<std::string, MarkChange> ownLatest;
  uint64_t ownSeq = 0;
  size_t devices = 0;
  bool tooMany = false;
  uintmax_t readBytes = 0;
  // This device's folder first, always; then the others, smallest first, so a few folders
  // filled on purpose leave the rest to be read.
  struct Folder {
    fs::path path;
    uintmax_t bytes = 0;
    bool own = false;
  };
  std::vector<Folder> folders;
  folders.push_back({rootPath / device_, 0, true});
  size_t listed = 0;
  for (fs::directory_iterator it(rootPath, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    if (name == device_) continue;  // listed first, whatever else is here
    if (++listed > 16 * kMaxSyncDevices) break;
    folders.push_back({it->path(), 0, false});
  }
  for (Folder& f : folders) {
    // Counted as they stand (a link is not followed: it is refused when read).
    for (const char* file : {"snapshot.jsonl", "log.jsonl"}) {
      std::error_code sizeError;
      const fs::path path = f.path / file;
      if (fs::symlink_status(path, sizeError).type() == fs::file_type::regular)
        f.bytes += fs::file_size(path, sizeError);
    }
  }
  std::sort(folders.begin(), folders.end(), [](const Folder& x, const Folder& y) {
    return x.own != y.own ? x.own : x.bytes != y.bytes ? x.bytes < y.bytes : x.path < y.path;
  });
  for (const Folder& f : folders) {
    if (!f.own) {
      if (++devices > kMaxSyncDevices) {
        tooMany = true;
        break;
      }
      if (readBytes + f.bytes > kMaxSyncReadBytes) {
        out.problems.push_back(f.path.string() + ": past " + std::to_string(kMaxSyncReadBytes >> 20) +
                               " MB of sync files in this run; left unread");
        continue;
      }
    }
    readBytes += f.bytes;
    DeviceRead read = ReadDevice(f.path, f.own ? nullptr : &points_[f.path.filename().string()]);
    for (std::string& p : read.problems) out.problems.push_back(std::move(p));
    const int64_t wall = NowMs();
    for (MarkChange& c : read.changes) {
      clock_.Observe(c.hlc, wall);
      if (f.own) {
        ownSeq = std::max(ownSeq, c.seq);
        auto [at, fresh] = ownLatest.try_emplace(c.mark.id, c);
        if (!fresh && c.seq > at->second.seq) at->second = c;
      }
      merged.Apply(std::move(c));  // read once: the merge keeps it
    }
  }
  if (listed > 16 * kMaxSyncDevices) tooMany = true;
  if (ec) out.problems.push_back(rootPath.string() + ": " + ec.message());
  if (tooMany)
    out.problems.push_back(rootPath.string() + ": more than " + std::to_string(kMaxSyncDevices) +
                           " device folders; the rest left unread");

  const fs::path ownFolder = rootPath / device_;
  // The records are known once the exchange ran; its table work runs later, on the writer.
  auto records = std::make_shared<std::vector<MarkChange>>();
  auto notes = std::make_shared<std::vector<KeptNote>>();
  std::vector<MarkChange> written;
  // The marks as the table holds them now, taken under the store's lock; the log is written
  // without it, so a frame never waits for a sync's disk.
  std::vector<Mark> live;
  std::set<std::string> removedHere;
  marks_.Exchange(
      [&](const std::vector<Mark>& now, const std::set<std::string>& removed) {
        live = now;
        removedHere = removed;
        return std::vector<Mark>{};
      },
      nullptr);
  const int64_t now = NowMs();
  std::unordered_map<std::string, const Mark*> liveById;
  for (const Mark& m : live) liveById[m.id] = &m;
  std::vector<MarkChange> local;
  auto emit = [&](const Mark& m) {
    MarkChange c{device_, ++ownSeq, clock_.Tick(now), m};
    merged.Apply(c);
    local.push_back(std::move(c));
  };
  // In this device's log already, after the change last applied: made before a kill.
  auto logged = [&](const Mark& m) {
    const auto own = ownLatest.find(m.id);
    if (own == ownLatest.end()) return false;
    const auto app = applied_.find(m.id);
    if (app != applied_.end() && own->second.hlc <= app->second.hlc) return false;
    return m.deleted ? own->second.mark.deleted : own->second.mark == m;
  };
  for (const Mark& m : live) {
    const auto app = applied_.find(m.id);
    if (app != applied_.end() && app->second.mark == m) continue;
    if (!logged(m)) emit(m);
  }
  for (const auto& [id, app] : applied_) {
    if (app.mark.deleted || liveById.count(id)) continue;
    Mark gone = app.mark;
    gone.deleted = true;
    gone.changed = now;
    if (!logged(gone)) emit(gone);
  }
  // Logged live by a run killed before it recorded it, and removed since. (A mark logged
  // and then lost with an unsaved table is not removed: the log brings it back.)
  for (const auto& [id, own] : ownLatest) {
    if (own.mark.deleted || liveById.count(id)) continue;
    if (const auto app = applied_.find(id); app != applied_.end() && app->second.hlc >= own.hlc) continue;
    if (!removedHere.count(id) && !removedInTable.count(id)) continue;
    Mark gone = own.mark;
    gone.deleted = true;
    gone.changed = now;
    emit(gone);
  }
  // Two devices that marked the same verses alike made two marks: one stays (the later
  // change), the other is removed, its note kept in the one that stays.
  std::map<RangeKey, std::vector<const MarkChange*>> byRange;
  for (const auto& [id, w] : merged.winners())
    if (!w.mark.deleted) byRange[RangeOf(w.mark)].push_back(&w);
  std::vector<Mark> removals, keeps;
  for (auto& [range, group] : byRange) {
    if (group.size() < 2) continue;
    const MarkChange* keep = *std::max_element(group.begin(), group.end(),
                                               [](const MarkChange* a, const MarkChange* b) { return Wins(*b, *a); });
    Mark kept = keep->mark;
    for (const MarkChange* other : group) {
      if (other == keep) continue;
      Mark gone = other->mark;
      gone.deleted = true;
      gone.changed = now;
      removals.push_back(gone);
      const std::string& note = other->mark.note;
      if (!note.empty() && kept.note.find(note) == std::string::npos &&
          kept.note.size() + 2 + note.size() <= kMaxNoteBytes)
        kept.note = kept.note.empty() ? note : kept.note + "\n\n" + note;
    }
    if (kept != keep->mark) keeps.push_back(std::move(kept));
  }
  for (const Mark& m : removals) emit(m);
  for (const Mark& m : keeps) emit(m);

  std::set<std::string> held;  // changes the log did not take: not applied, found again next time
  if (!local.empty()) {
    DeviceLog log(ownFolder);
    std::string error;
    if (log.Append(local, &error)) {
      written = local;
    } else {
      out.problems.push_back(error + "; this device's changes wait for the next run");
      out.unwritten = local.size();
      for (const MarkChange& c : local) held.insert(c.mark.id);
    }
  }
  marks_.Exchange(
      [&](const std::vector<Mark>& current, const std::set<std::string>&) {
        // A mark changed here while the log was written is left for the next run (the change
        // wakes one): its change is not yet in the merge.
        std::unordered_map<std::string, const Mark*> currentById;
        for (const Mark& m : current) currentById[m.id] = &m;
        auto changedSince = [&](const std::string& id) {
          const auto was = liveById.find(id);
          const auto is = currentById.find(id);
          if ((was == liveById.end()) != (is == currentById.end())) return true;
          return was != liveById.end() && !(*was->second == *is->second);
        };
        std::vector<Mark> take;
        for (const auto& [id, w] : merged.winners()) {
          if (held.count(id) || changedSince(id)) continue;
          const auto cur = liveById.find(id);
          if (w.mark.deleted) {
            if (cur != liveById.end()) {
              take.push_back(w.mark);
              ++out.removed;
            }
          } else if (cur == liveById.end()) {
            take.push_back(w.mark);
            ++out.added;
          } else if (!(*cur->second == w.mark)) {
            take.push_back(w.mark);
            ++out.changed;
          }
          const auto app = applied_.find(id);
          if (app == applied_.end() || !(app->second == w)) records->push_back(w);
        }
        // Notes that lost to another edit stay, as earlier versions of the mark's note.
        for (const auto& [id, w] : merged.winners())
          for (const MergedMarks::NoteVersion& v : merged.NoteVersions(id))
            if (notesKept_.insert(id + "\n" + std::to_string(v.hlc) + "\n" + v.device).second)
              notes->push_back({id, v});
        return take;
      },
      [records, notes](sqlite3* db, std::string& error) {
        if (records->empty() && notes->empty()) return true;
        return WriteApplied(db, *records, error) && WriteNotes(db, *notes, error);
      });
  for (const MarkChange& c : *records) applied_[c.mark.id] = c;
  out.written = written.size();

  // A log grown past its size starts again from a snapshot of this device's latest changes.
  for (const MarkChange& c : written) ownLatest[c.mark.id] = c;
  const uintmax_t logSize = fs::file_size(ownFolder / "log.jsonl", ec);
  if (!ec && logSize > kSyncLogCompactBytes) {
    std::vector<MarkChange> latest;
    latest.reserve(ownLatest.size());
    for (auto& [id, c] : ownLatest) latest.push_back(c);
    std::sort(latest.begin(), latest.end(), [](const MarkChange& a, const MarkChange& b) { return a.seq < b.seq; });
    std::string error;
    if (!DeviceLog(ownFolder).Compact(latest, &error)) out.problems.push_back(error);
  }
  for (const std::string& p : out.problems) engine::Log::Warning("Sync: " + p);
  return out;
}

}  // namespace lectio
