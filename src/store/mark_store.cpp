#include "store/mark_store.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <unordered_map>

#include "platform/engine/log.hpp"
#include "platform/prefs/preference_store.hpp"
#include "store/db_bible.hpp"
#include "store/verse_marks.hpp"

namespace lectio {
namespace {

using prefs::PlayerPrefs;
using prefs::PreferenceStore;

constexpr std::string_view kKindNames[] = {"highlight", "underline", "bookmark", "note"};
// The reader's highlight palette by name; "yellow" is the colour highlights always had.
constexpr std::string_view kColours[] = {"yellow", "green", "blue", "pink", "orange", "purple"};

// The stored lists of the kinds that have one.
constexpr std::string_view kListKeys[] = {kKeyForHightLight, kKeyForUnderLine, kKeyForBookMark};
// What the table last read from (or wrote to) each list: a change behind its back is the
// difference between the two.
std::string SeenKey(std::string_view listKey) { return "MarkLists.Seen." + std::string(listKey); }

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS marks (id TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
    " first_book INTEGER NOT NULL, first_chapter INTEGER NOT NULL, first_verse INTEGER NOT NULL,"
    " last_book INTEGER NOT NULL, last_chapter INTEGER NOT NULL, last_verse INTEGER NOT NULL,"
    " text TEXT NOT NULL, colour TEXT NOT NULL, note TEXT NOT NULL,"
    " created INTEGER NOT NULL, changed INTEGER NOT NULL, deleted INTEGER NOT NULL) STRICT;"
    "CREATE UNIQUE INDEX IF NOT EXISTS marks_live ON marks (kind, first_book, first_chapter, first_verse,"
    " last_book, last_chapter, last_verse) WHERE deleted = 0;"
    "CREATE TABLE IF NOT EXISTS marks_schema (version INTEGER NOT NULL) STRICT;"
    "INSERT INTO marks_schema (version) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM marks_schema);";

// A failure worth trying again (the file busy or full); any other stays a failure of this one
// change, logged, so it never holds back the saves after it.
bool Retryable(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_IOERR || primary == SQLITE_FULL ||
         primary == SQLITE_NOMEM || primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN;
}

// The statements of one batch of writes, each prepared once and reset for its next use.
struct Writer {
  explicit Writer(sqlite3* db_) : db(db_) {}
  ~Writer() {
    for (sqlite3_stmt* s : statements) sqlite3_finalize(s);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  int Prepare(int which, const char* sql, sqlite3_stmt** out) {
    sqlite3_stmt*& s = statements[which];
    int rc = SQLITE_OK;
    if (s) {
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
    } else {
      rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    }
    *out = s;
    return rc;
  }
  sqlite3* db;
  sqlite3_stmt* statements[4] = {};
};

bool Step(sqlite3* db, sqlite3_stmt* s, int rc, std::string& error, const char* what) {
  if (rc == SQLITE_OK) rc = sqlite3_step(s);
  if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
  if (Retryable(rc)) {
    error = std::string(what) + ": " + sqlite3_errmsg(db);
    return false;
  }
  engine::Log::Error(std::string("Marks: ") + what + " failed: " + sqlite3_errmsg(db));
  return true;
}

bool EnsureSchema(sqlite3* db, std::string& error) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, kSchema, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    error = std::string("the marks table: ") + (message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return false;
  }
  return true;
}

void BindText(sqlite3_stmt* s, int i, const std::string& text) {
  sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// A mark's fields as parameters 1 to 13 of a statement over the table's columns, in their order.
void BindMark(sqlite3_stmt* s, const Mark& m) {
  BindText(s, 1, m.id);
  sqlite3_bind_int(s, 2, static_cast<int>(m.kind));
  const int32_t places[] = {m.first.book, m.first.chapter, m.first.verse, m.last.book, m.last.chapter, m.last.verse};
  for (int i = 0; i < 6; ++i) sqlite3_bind_int(s, 3 + i, places[i]);
  BindText(s, 9, m.text);
  BindText(s, 10, m.colour);
  BindText(s, 11, m.note);
  sqlite3_bind_int64(s, 12, m.created);
  sqlite3_bind_int64(s, 13, m.changed);
}

// Writes one mark inside the saving transaction. A live mark of the same kind and range another
// reader stored meanwhile is the same mark: it takes this one's colour and note, where given.
bool WriteMark(Writer& w, const Mark& m, std::string& error) {
  sqlite3* db = w.db;
  sqlite3_stmt* s = nullptr;
  int rc = w.Prepare(0,
                     "UPDATE marks SET colour = CASE WHEN ?1 = '' THEN colour ELSE ?1 END,"
                     " note = CASE WHEN ?2 = '' THEN note ELSE ?2 END, changed = ?3 WHERE deleted = 0 AND id <> ?4 AND"
                     " kind = ?5 AND first_book = ?6 AND first_chapter = ?7 AND first_verse = ?8 AND"
                     " last_book = ?9 AND last_chapter = ?10 AND last_verse = ?11",
                     &s);
  if (rc == SQLITE_OK) {
    BindText(s, 1, m.colour);
    BindText(s, 2, m.note);
    sqlite3_bind_int64(s, 3, m.changed);
    BindText(s, 4, m.id);
    sqlite3_bind_int(s, 5, static_cast<int>(m.kind));
    const int32_t places[] = {m.first.book, m.first.chapter, m.first.verse, m.last.book, m.last.chapter, m.last.verse};
    for (int i = 0; i < 6; ++i) sqlite3_bind_int(s, 6 + i, places[i]);
  }
  if (!Step(db, s, rc, error, "merging a mark")) return false;
  if (sqlite3_changes(db) > 0) {
    // The other reader's record stands for it; a record of this id must not live beside it.
    rc = w.Prepare(1, "UPDATE marks SET deleted = 1, changed = ?2 WHERE id = ?1 AND deleted = 0", &s);
    if (rc == SQLITE_OK) {
      BindText(s, 1, m.id);
      sqlite3_bind_int64(s, 2, m.changed);
    }
    return Step(db, s, rc, error, "merging a mark");
  }
  rc = w.Prepare(2,
                 "INSERT INTO marks (id, kind, first_book, first_chapter, first_verse, last_book, last_chapter,"
                 " last_verse, text, colour, note, created, changed, deleted)"
                 " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, 0)"
                 " ON CONFLICT (id) DO UPDATE SET kind = excluded.kind, first_book = excluded.first_book,"
                 " first_chapter = excluded.first_chapter, first_verse = excluded.first_verse,"
                 " last_book = excluded.last_book, last_chapter = excluded.last_chapter,"
                 " last_verse = excluded.last_verse, text = excluded.text, colour = excluded.colour,"
                 " note = excluded.note, changed = excluded.changed, deleted = 0",
                 &s);
  if (rc == SQLITE_OK) {
    BindMark(s, m);
  }
  return Step(db, s, rc, error, "storing a mark");
}

// Marks the records of `ids`, and any live one of the same kind and range, deleted.
bool WriteRemoval(Writer& w, const Mark& m, int64_t when, std::string& error) {
  sqlite3* db = w.db;
  sqlite3_stmt* s = nullptr;
  const int rc = w.Prepare(3,
                           "UPDATE marks SET deleted = 1, changed = ?1 WHERE deleted = 0 AND (id = ?2 OR (kind = ?3 AND"
                           " first_book = ?4 AND first_chapter = ?5 AND first_verse = ?6 AND last_book = ?7 AND"
                           " last_chapter = ?8 AND last_verse = ?9))",
                           &s);
  if (rc == SQLITE_OK) {
    sqlite3_bind_int64(s, 1, when);
    BindText(s, 2, m.id);
    sqlite3_bind_int(s, 3, static_cast<int>(m.kind));
    const int32_t places[] = {m.first.book, m.first.chapter, m.first.verse, m.last.book, m.last.chapter, m.last.verse};
    for (int i = 0; i < 6; ++i) sqlite3_bind_int(s, 4 + i, places[i]);
  }
  return Step(db, s, rc, error, "removing a mark");
}

std::string Column(sqlite3_stmt* s, int i) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

// The live marks in the table, oldest first; false when it cannot be read now.
bool ReadMarks(sqlite3* db, std::vector<Mark>& out) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'marks'", -1, &s,
                              nullptr);
  bool exists = false;
  if (rc == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) exists = sqlite3_column_int(s, 0) > 0;
  sqlite3_finalize(s);
  if (rc != SQLITE_OK) return false;
  if (!exists) return true;
  // A large table is read in one pass; the connection's default page cache would read most pages twice.
  sqlite3_exec(db, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
  rc =
      sqlite3_prepare_v2(db,
                         "SELECT id, kind, first_book, first_chapter, first_verse, last_book, last_chapter, last_verse,"
                         " text, colour, note, created, changed FROM marks WHERE deleted = 0 ORDER BY created, rowid",
                         -1, &s, nullptr);
  if (rc != SQLITE_OK) {
    engine::Log::Error(std::string("Marks: the table cannot be read: ") + sqlite3_errmsg(db));
    return false;
  }
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    Mark m;
    m.id = Column(s, 0);
    const int kind = sqlite3_column_int(s, 1);
    if (kind < 0 || kind > 3) continue;
    m.kind = static_cast<MarkKind>(kind);
    m.first = {sqlite3_column_int(s, 2), sqlite3_column_int(s, 3), sqlite3_column_int(s, 4)};
    m.last = {sqlite3_column_int(s, 5), sqlite3_column_int(s, 6), sqlite3_column_int(s, 7)};
    m.text = Column(s, 8);
    m.colour = Column(s, 9);
    m.note = Column(s, 10);
    m.created = sqlite3_column_int64(s, 11);
    m.changed = sqlite3_column_int64(s, 12);
    out.push_back(std::move(m));
  }
  sqlite3_finalize(s);
  return rc == SQLITE_DONE;
}

using RangeKey = std::tuple<int32_t, VersePlace, VersePlace>;
RangeKey RangeOf(const Mark& m) { return {static_cast<int32_t>(m.kind), m.first, m.last}; }

std::string Stamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

struct Shown {
  std::mutex mutex;
  const DBBible::Info* text = nullptr;
  std::string name = "KJV";
};
Shown& TheShown() {
  static auto* shown = new Shown;
  return *shown;
}
std::string ShownName() {
  Shown& shown = TheShown();
  std::lock_guard lock(shown.mutex);
  return shown.name;
}

}  // namespace

struct MarkStore::State {
  uint64_t serial = 0;
  uint64_t lateReads = 0;
  bool loaded = false;            // the table was read from the file
  std::vector<Mark> unloadedOps;  // changes made before it could be (a deleted one removes)
  std::vector<Mark> marks;        // live, oldest first
  std::unordered_map<std::string, size_t> byId;
  std::map<RangeKey, size_t> byRange;
  std::shared_ptr<const MarkCover> cover;
  bool indexDirty = true;
  // The marks list's orders: every live mark's position by place (then kind), and a tag each
  // (kind, colour) so a filter walks bytes, not marks; rebuilt after a change.
  std::vector<uint32_t> byPlace;
  std::vector<uint8_t> tags;
  bool ordersDirty = true;
  bool preloading = false;                // the table is being read beside (Preload): lookups wait for nothing
  std::optional<std::string> lastRaw[3];  // each list as last read into the table
  bool listsKnown[3] = {false, false, false};
  std::set<std::string> toldDamaged;
  bool queryOnly = false;
  std::chrono::steady_clock::time_point nextLoad{};
  std::vector<std::string> notices;
  std::function<void()> changeHook;
  std::set<std::string> removedIds;  // removed through this store (for a sync)
  void Changed() const {
    if (changeHook) changeHook();
  }

  void Reindex() {
    byId.clear();
    byRange.clear();
    for (size_t i = 0; i < marks.size(); ++i) {
      byId[marks[i].id] = i;
      byRange[RangeOf(marks[i])] = i;
    }
    indexDirty = ordersDirty = true;
  }
  // Ranges sorted by their start, with the furthest end reached so far: a verse is covered when
  // the furthest end among the ranges starting at or before it reaches it.
  const std::shared_ptr<const MarkCover>& BuildCover() {
    if (!indexDirty && cover) return cover;
    auto next = std::make_shared<MarkCover>();
    std::vector<std::pair<VersePlace, VersePlace>> ranges[4];
    for (const Mark& m : marks) ranges[static_cast<int>(m.kind) & 3].emplace_back(m.first, m.last);
    for (int k = 0; k < 4; ++k) {
      std::sort(ranges[k].begin(), ranges[k].end());
      MarkCover::Index& c = next->kinds[k];
      c.starts.reserve(ranges[k].size());
      c.reach.reserve(ranges[k].size());
      for (const auto& [a, b] : ranges[k]) {
        c.starts.push_back(a);
        c.reach.push_back(c.reach.empty() ? b : std::max(c.reach.back(), b));
      }
    }
    cover = std::move(next);
    indexDirty = false;
    return cover;
  }
  // In memory only; gives whether it was new (else merged).
  bool Apply(const Mark& m) {
    if (m.deleted) {
      auto it = byId.find(m.id);
      size_t at = it != byId.end() ? it->second : marks.size();
      if (at == marks.size()) {
        if (auto r = byRange.find(RangeOf(m)); r != byRange.end()) at = r->second;
      }
      if (at == marks.size()) return false;
      marks.erase(marks.begin() + static_cast<long>(at));
      Reindex();
      return true;
    }
    size_t at = marks.size();
    if (auto it = byId.find(m.id); it != byId.end()) at = it->second;
    if (at == marks.size())
      if (auto r = byRange.find(RangeOf(m)); r != byRange.end()) at = r->second;
    if (at < marks.size()) {
      Mark& old = marks[at];
      const bool moved = RangeOf(old) != RangeOf(m);
      if (moved) byRange.erase(RangeOf(old));
      old.colour = m.colour;
      old.note = m.note;
      old.changed = m.changed;
      if (old.id == m.id) {
        old.first = m.first;
        old.last = m.last;
        old.kind = m.kind;
      }
      byRange[RangeOf(old)] = at;
      indexDirty = true;
      // Only a new colour keeps the list's orders: the tag changes.
      if (moved) ordersDirty = true;
      else if (!ordersDirty) tags[at] = TagOf(old);
      return false;
    }
    // Oldest first, as the table reads them back: a mark made earlier goes before later ones.
    if (!marks.empty() && m.created < marks.back().created && !batch) {
      const auto at = std::upper_bound(marks.begin(), marks.end(), m.created,
                                       [](int64_t t, const Mark& other) { return t < other.created; });
      marks.insert(at, m);
      Reindex();
      return true;
    }
    marks.push_back(m);
    byId[m.id] = marks.size() - 1;
    byRange[RangeOf(m)] = marks.size() - 1;
    indexDirty = true;
    if (!ordersDirty) PlaceNewest();
    return true;
  }
  // After a batch appended out of order: one sort, as the table orders them (by time, then arrival).
  void SortByTime() {
    if (std::is_sorted(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.created < b.created; }))
      return;
    std::stable_sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.created < b.created; });
    Reindex();
  }
  bool batch = false;  // AddAll: appended in arrival order, sorted once at the end

  static uint8_t TagOf(const Mark& m) {
    const auto colours = HighlightColourNames();
    const auto c = std::find(colours.begin(), colours.end(), m.colour);
    const unsigned colour = c == colours.end() ? 0u : static_cast<unsigned>(c - colours.begin()) + 1u;
    return static_cast<uint8_t>((colour << 3) | (static_cast<unsigned>(m.kind) & 7u));
  }
  // The mark just appended, into the orders as they stand (no sort of them all).
  void PlaceNewest() {
    const auto i = static_cast<uint32_t>(marks.size() - 1);
    tags.push_back(TagOf(marks[i]));
    const auto key = [&](uint32_t j) {
      const Mark& o = marks[j];
      return std::make_tuple(o.first, o.last, static_cast<int32_t>(o.kind), j);
    };
    const auto at =
        std::upper_bound(byPlace.begin(), byPlace.end(), i, [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
    byPlace.insert(at, i);
  }
  void BuildOrders() {
    if (!ordersDirty) return;
    tags.resize(marks.size());
    struct At {
      VersePlace first, last;
      int32_t kind;
      uint32_t i;
    };
    std::vector<At> at;
    at.reserve(marks.size());
    for (size_t i = 0; i < marks.size(); ++i) {
      tags[i] = TagOf(marks[i]);
      at.push_back({marks[i].first, marks[i].last, static_cast<int32_t>(marks[i].kind), static_cast<uint32_t>(i)});
    }
    std::sort(at.begin(), at.end(), [](const At& a, const At& b) {
      return std::tie(a.first, a.last, a.kind, a.i) < std::tie(b.first, b.last, b.kind, b.i);
    });
    byPlace.resize(at.size());
    for (size_t p = 0; p < at.size(); ++p) byPlace[p] = at[p].i;
    ordersDirty = false;
  }
};

std::string_view MarkKindName(MarkKind kind) {
  const auto i = static_cast<size_t>(kind);
  return i < std::size(kKindNames) ? kKindNames[i] : std::string_view("highlight");
}

std::optional<MarkKind> ParseMarkKind(std::string_view name) {
  for (size_t i = 0; i < std::size(kKindNames); ++i)
    if (kKindNames[i] == name) return static_cast<MarkKind>(i);
  return std::nullopt;
}

std::span<const std::string_view> HighlightColourNames() { return kColours; }

bool IsHighlightColour(std::string_view name) {
  return std::find(std::begin(kColours), std::end(kColours), name) != std::end(kColours);
}

std::string CheckMark(const Mark& m) {
  if (static_cast<int>(m.kind) < 0 || static_cast<int>(m.kind) > 3) return "unknown kind";
  auto sound = [](const VersePlace& p) { return p.book >= 1 && p.chapter >= 1 && p.verse >= 1; };
  if (!sound(m.first) || !sound(m.last)) return "not a verse";
  if (m.last < m.first) return "the range ends before it starts";
  if (m.note.size() > kMaxNoteBytes) return "the note is longer than 100 KB";
  if (!m.colour.empty() && !IsHighlightColour(m.colour)) return "unknown colour \"" + m.colour + "\"";
  if (m.id.size() > 200) return "the id is longer than 200 bytes";
  return {};
}

std::string NewMarkId() {
  static std::mutex mutex;
  static std::mt19937_64 random{std::random_device{}() ^ static_cast<uint64_t>(NowMs())};
  std::lock_guard lock(mutex);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (int half = 0; half < 2; ++half) {
    uint64_t v = random();
    for (int i = 0; i < 16; ++i, v >>= 4) id += kHex[v & 15];
  }
  return id;
}

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void MarkStore::UseText(const DBBible::Info* text, std::string name) {
  Shown& shown = TheShown();
  std::lock_guard lock(shown.mutex);
  shown.text = text;
  shown.name = name.empty() ? std::string("KJV") : std::move(name);
}

bool MarkStore::KeyRange(std::string_view key, VersePlace* first, VersePlace* last) {
  int b = 0, c = 0, v = 0;
  if (!DBBible::ParseVerseKey(key, &b, &c, &v)) return false;
  const VersePlace own{b, c, v};
  Shown& shown = TheShown();
  std::vector<VersePlace> places;
  {
    std::lock_guard lock(shown.mutex);
    places = shown.text ? ReferencePlaces(*shown.text, own) : std::vector<VersePlace>{own};
  }
  if (places.empty()) return false;
  std::sort(places.begin(), places.end());
  *first = places.front();
  *last = places.back();
  return true;
}

std::string MarkStore::KeyOf(const VersePlace& reference) {
  Shown& shown = TheShown();
  std::vector<VersePlace> own;
  {
    std::lock_guard lock(shown.mutex);
    own = shown.text ? VersesAtReference(*shown.text, reference) : std::vector<VersePlace>{reference};
  }
  if (own.empty()) return {};
  return std::to_string(own.front().book) + "|" + std::to_string(own.front().chapter) + "|" +
         std::to_string(own.front().verse);
}

MarkStore::MarkStore(PreferenceStore* store) : prefs_(store), state_(new State) {}
MarkStore::~MarkStore() { delete state_; }
PreferenceStore& MarkStore::Prefs() const { return prefs_ ? *prefs_ : PlayerPrefs::Store(); }

MarkStore& MarkStore::Get() {
  static auto* store = new MarkStore;  // never destroyed: reached from other statics at exit
  return *store;
}

namespace {

// A list key's change: add or remove entries, each verse in the list once, the newest 99 kept.
void EditStoredLists(PreferenceStore& store, std::string_view listKey, const std::vector<std::string>& entries,
                     bool add) {
  auto edit = [entries, add](std::vector<std::string>& list) {
    for (const std::string& entry : entries) {
      list.erase(std::remove(list.begin(), list.end(), entry), list.end());
      if (add) list.push_back(entry);
    }
    if (list.size() > kMaxMarks) list.erase(list.begin(), list.begin() + static_cast<long>(list.size() - kMaxMarks));
  };
  StringArrayPrefs::EditStringArray(store, listKey, edit);
  StringArrayPrefs::EditStringArray(store, SeenKey(listKey), edit);
}

void EditStoredList(PreferenceStore& store, std::string_view listKey, const std::string& entry, bool add) {
  EditStoredLists(store, listKey, {entry}, add);
}

bool HasList(MarkKind kind) { return static_cast<int>(kind) < 3; }

}  // namespace

// Everything below runs with mutex_ held.
namespace {

struct Context {
  MarkStore::State& s;
  PreferenceStore& prefs;
};

void QueueWrite(PreferenceStore& prefs, Mark m) {
  prefs.EditTables([m = std::move(m)](sqlite3* db, std::string& error) {
    if (!EnsureSchema(db, error)) return false;
    Writer w(db);
    return m.deleted ? WriteRemoval(w, m, m.changed, error) : WriteMark(w, m, error);
  });
}

void QueueWrites(PreferenceStore& prefs, std::vector<Mark> marks) {
  if (marks.empty()) return;
  prefs.EditTables([marks = std::move(marks)](sqlite3* db, std::string& error) {
    if (!EnsureSchema(db, error)) return false;
    Writer w(db);
    for (const Mark& m : marks)
      if (!(m.deleted ? WriteRemoval(w, m, m.changed, error) : WriteMark(w, m, error))) return false;
    return true;
  });
}

// Applies a change in memory and queues it for the file; remembered while the table is unread.
bool Change(MarkStore::State& s, PreferenceStore& prefs, const Mark& m) {
  if (m.deleted) s.removedIds.insert(m.id);
  const bool fresh = s.Apply(m);
  if (!s.loaded) s.unloadedOps.push_back(m);
  QueueWrite(prefs, m);
  return fresh;
}

void Load(MarkStore::State& s, PreferenceStore& prefs) {
  std::vector<Mark> rows;
  const bool ok = prefs.ReadTables([&](sqlite3* db) { return ReadMarks(db, rows); });
  if (!ok) {
    // Unread (a lock, a copy): what is made now shows, and is laid over the table once it is read.
    if (s.loaded) s.unloadedOps.clear();
    s.loaded = false;
    return;
  }
  s.marks = std::move(rows);
  s.Reindex();
  for (const Mark& m : s.unloadedOps) s.Apply(m);
  s.unloadedOps.clear();
  s.loaded = true;
  for (bool& known : s.listsKnown) known = false;  // read into the table now
}

// Reads a stored list into the table where it changed behind the table's back: entries added
// there are added, entries removed there are removed. Entries that fell off the front of a full
// list were pushed out by newer ones, not removed.
void SyncList(MarkStore::State& s, PreferenceStore& prefs, int k) {
  const std::string_view listKey = kListKeys[k];
  std::optional<std::string> raw;
  if (prefs.HasKey(listKey)) raw = prefs.GetString(listKey);
  if (s.listsKnown[k] && s.lastRaw[k] == raw) return;
  s.listsKnown[k] = true;
  // While the table is unread the lists only show: nothing is written over what it may hold.
  const bool write = s.loaded;
  std::vector<std::string> now;
  bool changedList = false;
  if (raw && !DecodeReadable(*raw, &now) && write) {
    // Damaged: every readable entry is taken, the stored text kept aside, the list written again
    // whole; the reader hears of it once.
    // Its own name, as a damaged file gets: a second damage in the same second is kept too.
    const std::string base = std::string(listKey) + ".corrupt-" + Stamp();
    std::string aside = base;
    for (int n = 2; prefs.HasKey(aside) && prefs.GetString(aside) != *raw; ++n) aside = base + "-" + std::to_string(n);
    prefs.SetString(aside, *raw);
    engine::Log::Warning("The stored list " + std::string(listKey) + " is damaged; " + std::to_string(now.size()) +
                         " marks read from it, the stored text kept as " + aside);
    if (s.toldDamaged.insert(*raw).second)
      s.notices.push_back("Some marks were stored damaged; " + std::to_string(now.size()) +
                          " could be read and are kept, the damaged text is kept aside.");
    if (auto fixed = EncodeStringArray(listKey, now)) {
      prefs.SetString(listKey, *fixed);
      raw = *fixed;
    }
    changedList = true;
  }
  const std::string seenKey = SeenKey(listKey);
  std::vector<std::string> seen;
  const bool hasSeen = prefs.HasKey(seenKey);
  if (hasSeen) DecodeReadable(prefs.GetString(seenKey), &seen);
  const std::set<std::string> nowSet(now.begin(), now.end()), seenSet(seen.begin(), seen.end());
  const auto kind = static_cast<MarkKind>(k);
  const int64_t when = NowMs();
  std::vector<Mark> writes;
  // Added there: in list order, so the newest stays newest. Unread, the table shows them all.
  for (const std::string& entry : now) {
    if (write && seenSet.count(entry)) continue;
    Mark m;
    if (!MarkStore::KeyRange(entry, &m.first, &m.last)) continue;
    if (s.byRange.count({k, m.first, m.last})) continue;
    m.id = NewMarkId();
    m.kind = kind;
    m.text = ShownName();
    if (kind == MarkKind::Highlight) m.colour = std::string(kColours[0]);
    m.created = m.changed = when;
    s.Apply(m);
    writes.push_back(std::move(m));
  }
  // Removed there.
  size_t pushedOut = write ? 0 : seen.size();
  if (write && now.size() >= kMaxMarks)
    while (pushedOut < seen.size() && !nowSet.count(seen[pushedOut])) ++pushedOut;
  for (size_t i = pushedOut; i < seen.size(); ++i) {
    if (nowSet.count(seen[i])) continue;
    Mark m;
    if (!MarkStore::KeyRange(seen[i], &m.first, &m.last)) continue;
    auto at = s.byRange.find({k, m.first, m.last});
    if (at == s.byRange.end()) continue;
    m = s.marks[at->second];
    m.deleted = true;
    m.changed = when;
    s.Apply(m);
    writes.push_back(std::move(m));
  }
  s.lastRaw[k] = raw;
  if (!write) return;
  if (raw) {
    prefs.SetString(seenKey, *raw);
  } else if (hasSeen) {
    prefs.DeleteKey(seenKey);
  }
  const bool anything = !writes.empty() || changedList || (raw.has_value() != hasSeen);
  QueueWrites(prefs, std::move(writes));
  if (anything && !s.queryOnly) prefs.SaveInBackground(PreferenceStore::Urgency::Now);
}

// The table read when the store changed or read its file late (or could not be read yet).
void LoadIfDue(MarkStore::State& s, PreferenceStore& prefs) {
  // Being read beside: until it is, what is made now shows, and is laid over the table then.
  if (s.preloading && prefs.serial() == s.serial && prefs.lateReads() == s.lateReads) return;
  if (prefs.serial() != s.serial || prefs.lateReads() != s.lateReads) {
    if (prefs.serial() != s.serial) {
      s.unloadedOps.clear();
      s.marks.clear();
      s.Reindex();
      s.loaded = false;
    }
    s.serial = prefs.serial();
    s.lateReads = prefs.lateReads();
    for (int k = 0; k < 3; ++k) s.listsKnown[k] = false;
    Load(s, prefs);
    if (!s.loaded) s.nextLoad = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  } else if (!s.loaded && prefs.readProblem().empty() && std::chrono::steady_clock::now() >= s.nextLoad) {
    // Not readable in place (read from a copy): tried again now and then, never at every lookup.
    Load(s, prefs);
    if (!s.loaded) s.nextLoad = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  }
}

void Refresh(MarkStore::State& s, PreferenceStore& prefs) {
  LoadIfDue(s, prefs);
  for (int k = 0; k < 3; ++k) SyncList(s, prefs, k);
}

}  // namespace

bool MarkCover::Covers(MarkKind kind, const VersePlace& p) const {
  const Index& c = kinds[static_cast<int>(kind) & 3];
  const auto it = std::upper_bound(c.starts.begin(), c.starts.end(), p);
  if (it == c.starts.begin()) return false;
  return !(c.reach[static_cast<size_t>(it - c.starts.begin()) - 1] < p);
}

bool MarkCover::CoversVerse(MarkKind kind, const DBBible::Info* text, const VersePlace& own) const {
  if (kinds[static_cast<int>(kind) & 3].starts.empty()) return false;
  if (!text) return Covers(kind, own);
  for (const VersePlace& p : ReferencePlaces(*text, own))
    if (Covers(kind, p)) return true;
  return false;
}

std::shared_ptr<const MarkCover> MarkStore::Cover() {
  std::lock_guard lock(mutex_);
  Refresh(*state_, Prefs());
  return state_->BuildCover();
}

const DBBible::Info* MarkStore::ShownText() {
  Shown& shown = TheShown();
  std::lock_guard lock(shown.mutex);
  return shown.text;
}

void MarkStore::EditList(std::string_view listKey, const std::string& entry, bool add) {
  EditStoredList(PlayerPrefs::Store(), listKey, entry, add);
  PlayerPrefs::SaveInBackground(PreferenceStore::Urgency::Now);
}

bool MarkStore::Covers(MarkKind kind, const VersePlace& own) { return Cover()->CoversVerse(kind, ShownText(), own); }

bool MarkStore::CoversKey(MarkKind kind, std::string_view key) {
  int b = 0, c = 0, v = 0;
  return DBBible::ParseVerseKey(key, &b, &c, &v) && Covers(kind, {b, c, v});
}

std::vector<Mark> MarkStore::List(std::optional<MarkKind> kind) {
  std::lock_guard lock(mutex_);
  Refresh(*state_, Prefs());
  if (!kind) return state_->marks;
  std::vector<Mark> out;
  for (const Mark& m : state_->marks)
    if (m.kind == *kind) out.push_back(m);
  return out;
}

size_t MarkStore::Count(std::optional<MarkKind> kind) {
  std::lock_guard lock(mutex_);
  Refresh(*state_, Prefs());
  if (!kind) return state_->marks.size();
  return static_cast<size_t>(
      std::count_if(state_->marks.begin(), state_->marks.end(), [&](const Mark& m) { return m.kind == *kind; }));
}

std::vector<Mark> MarkStore::Page(MarkKind kind, size_t first, size_t count) {
  std::lock_guard lock(mutex_);
  Refresh(*state_, Prefs());
  State& s = *state_;
  s.BuildOrders();
  std::vector<Mark> out;
  size_t seen = 0;
  for (size_t i = 0; i < s.marks.size() && out.size() < count; ++i) {
    if ((s.tags[i] & 7u) != static_cast<unsigned>(kind)) continue;
    if (seen++ >= first) out.push_back(s.marks[i]);
  }
  return out;
}

MarkStore::QueryPage MarkStore::Query(const MarkQuery& query, size_t first, size_t count) {
  std::lock_guard lock(mutex_);
  Refresh(*state_, Prefs());
  State& s = *state_;
  s.BuildOrders();
  QueryPage page;
  unsigned colour = 0;
  if (!query.colour.empty()) {
    const auto colours = HighlightColourNames();
    const auto c = std::find(colours.begin(), colours.end(), query.colour);
    if (c == colours.end()) return page;
    colour = static_cast<unsigned>(c - colours.begin()) + 1u;
  }
  const unsigned kind = query.kind ? static_cast<unsigned>(*query.kind) : 8u;
  const size_t n = s.marks.size();
  for (size_t p = 0; p < n; ++p) {
    const size_t i = query.order == MarkOrder::Place ? s.byPlace[p] : query.order == MarkOrder::Newest ? n - 1 - p : p;
    const unsigned tag = s.tags[i];
    if (kind != 8u && (tag & 7u) != kind) continue;
    if (colour != 0 && (tag >> 3) != colour) continue;
    if (page.total >= first && page.marks.size() < count) page.marks.push_back(s.marks[i]);
    ++page.total;
  }
  return page;
}

std::optional<Mark> MarkStore::Find(std::string_view id) {
  std::lock_guard lock(mutex_);
  Refresh(*state_, Prefs());
  auto it = state_->byId.find(std::string(id));
  if (it == state_->byId.end()) return std::nullopt;
  return state_->marks[it->second];
}

std::optional<Mark> MarkStore::FindAt(MarkKind kind, const VersePlace& first, const VersePlace& last) {
  std::lock_guard lock(mutex_);
  Refresh(*state_, Prefs());
  auto it = state_->byRange.find({static_cast<int32_t>(kind), first, last});
  if (it == state_->byRange.end()) return std::nullopt;
  return state_->marks[it->second];
}

namespace {

// Fills in what a new mark lacks; the stored mark it merges with keeps its id and times.
void Complete(MarkStore::State& s, Mark& m, int64_t when) {
  auto at = s.byId.find(m.id);
  if (m.id.empty() || at == s.byId.end()) {
    if (auto r = s.byRange.find(RangeOf(m)); r != s.byRange.end()) {
      const Mark& old = s.marks[r->second];
      m.id = old.id;
      m.created = old.created;
      if (m.text.empty()) m.text = old.text;
    }
  }
  if (m.id.empty()) m.id = NewMarkId();
  if (m.created == 0) m.created = when;
  if (m.changed == 0) m.changed = std::max(when, m.created);
  if (m.text.empty()) m.text = ShownName();
  if (m.kind == MarkKind::Highlight && m.colour.empty()) m.colour = std::string(kColours[0]);
  m.deleted = false;
}

}  // namespace

std::optional<Mark> MarkStore::Add(Mark mark, std::string* error) {
  if (std::string why = CheckMark(mark); !why.empty()) {
    if (error) *error = why;
    return std::nullopt;
  }
  PreferenceStore& prefs = Prefs();
  std::lock_guard lock(mutex_);
  State& s = *state_;
  Refresh(s, prefs);
  Complete(s, mark, NowMs());
  Change(s, prefs, mark);
  if (HasList(mark.kind) && mark.first == mark.last) {
    if (std::string key = KeyOf(mark.first); !key.empty()) {
      EditStoredList(prefs, kListKeys[static_cast<int>(mark.kind)], key, true);
      s.lastRaw[static_cast<int>(mark.kind)] = prefs.GetString(kListKeys[static_cast<int>(mark.kind)]);
    }
  }
  prefs.SaveInBackground(PreferenceStore::Urgency::Now);
  s.Changed();
  return s.marks[s.byId.at(mark.id)];
}

MarkStore::MergeCount MarkStore::AddAll(std::vector<Mark> marks) {
  PreferenceStore& prefs = Prefs();
  std::lock_guard lock(mutex_);
  State& s = *state_;
  Refresh(s, prefs);
  MergeCount count;
  const int64_t when = NowMs();
  std::vector<Mark> writes;
  writes.reserve(marks.size());
  s.batch = true;
  std::vector<std::string> listed[3];
  for (Mark& m : marks) {
    if (!CheckMark(m).empty()) continue;
    // Merging keeps what is stored: its colour, and its note beside a different new one.
    const Mark* old = nullptr;
    if (auto it = s.byId.find(m.id); !m.id.empty() && it != s.byId.end()) {
      old = &s.marks[it->second];
    } else if (auto r = s.byRange.find(RangeOf(m)); r != s.byRange.end()) {
      old = &s.marks[r->second];
    }
    if (old) {
      Mark merged = *old;
      if (merged.note.empty() || m.note.find(merged.note) != std::string::npos) {
        if (!m.note.empty()) merged.note = m.note;
      } else if (!m.note.empty() && merged.note.find(m.note) == std::string::npos &&
                 merged.note.size() + 2 + m.note.size() <= kMaxNoteBytes) {
        merged.note += "\n\n" + m.note;
      }
      if (merged.colour.empty()) merged.colour = m.colour;
      merged.changed = std::max({merged.changed, m.changed, merged.created});
      if (merged == *old) {
        ++count.merged;
        continue;
      }
      m = std::move(merged);
    }
    Complete(s, m, when);
    if (s.Apply(m)) ++count.added;
    else ++count.merged;
    if (!s.loaded) s.unloadedOps.push_back(m);
    if (HasList(m.kind) && m.first == m.last)
      if (std::string key = KeyOf(m.first); !key.empty()) listed[static_cast<int>(m.kind)].push_back(std::move(key));
    writes.push_back(std::move(m));
  }
  for (int k = 0; k < 3; ++k) {
    if (listed[k].empty()) continue;
    // Only the newest 99 can stay in a list.
    if (listed[k].size() > kMaxMarks)
      listed[k].erase(listed[k].begin(), listed[k].end() - static_cast<long>(kMaxMarks));
    EditStoredLists(prefs, kListKeys[k], listed[k], true);
    s.lastRaw[k] = prefs.GetString(kListKeys[k]);
  }
  s.batch = false;
  s.SortByTime();
  QueueWrites(prefs, std::move(writes));
  prefs.SaveInBackground(PreferenceStore::Urgency::Now);
  s.Changed();
  return count;
}

bool MarkStore::Remove(std::string_view id) {
  PreferenceStore& prefs = Prefs();
  std::lock_guard lock(mutex_);
  State& s = *state_;
  Refresh(s, prefs);
  auto it = s.byId.find(std::string(id));
  if (it == s.byId.end()) return false;
  Mark m = s.marks[it->second];
  m.deleted = true;
  m.changed = NowMs();
  Change(s, prefs, m);
  if (HasList(m.kind) && m.first == m.last) {
    if (std::string key = KeyOf(m.first); !key.empty()) {
      EditStoredList(prefs, kListKeys[static_cast<int>(m.kind)], key, false);
      s.lastRaw[static_cast<int>(m.kind)] = prefs.GetString(kListKeys[static_cast<int>(m.kind)]);
    }
  }
  prefs.SaveInBackground(PreferenceStore::Urgency::Now);
  s.Changed();
  return true;
}

size_t MarkStore::RemoveAtKey(MarkKind kind, std::string_view key) {
  VersePlace first, last;
  if (!KeyRange(key, &first, &last)) return 0;
  PreferenceStore& prefs = Prefs();
  std::lock_guard lock(mutex_);
  State& s = *state_;
  Refresh(s, prefs);
  std::vector<Mark> gone;
  for (const Mark& m : s.marks)
    if (m.kind == kind && !(last < m.first) && !(m.last < first)) gone.push_back(m);
  const int64_t when = NowMs();
  for (Mark& m : gone) {
    m.deleted = true;
    m.changed = when;
    Change(s, prefs, m);
    if (HasList(kind) && m.first == m.last)
      if (std::string other = KeyOf(m.first); !other.empty() && other != key)
        EditStoredList(prefs, kListKeys[static_cast<int>(kind)], other, false);
  }
  if (HasList(kind)) {
    EditStoredList(prefs, kListKeys[static_cast<int>(kind)], std::string(key), false);
    s.lastRaw[static_cast<int>(kind)] = prefs.GetString(kListKeys[static_cast<int>(kind)]);
  }
  prefs.SaveInBackground(PreferenceStore::Urgency::Now);
  if (!gone.empty()) s.Changed();
  return gone.size();
}

namespace {

// Writes a mark exactly as it is, by id: the sync's winners.
bool WriteExact(Writer& w, const Mark& m, std::string& error) {
  sqlite3* db = w.db;
  sqlite3_stmt* s = nullptr;
  const int rc =
      w.Prepare(0,
                "INSERT INTO marks (id, kind, first_book, first_chapter, first_verse, last_book, last_chapter,"
                " last_verse, text, colour, note, created, changed, deleted)"
                " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)"
                " ON CONFLICT (id) DO UPDATE SET kind = excluded.kind, first_book = excluded.first_book,"
                " first_chapter = excluded.first_chapter, first_verse = excluded.first_verse,"
                " last_book = excluded.last_book, last_chapter = excluded.last_chapter,"
                " last_verse = excluded.last_verse, text = excluded.text, colour = excluded.colour,"
                " note = excluded.note, created = excluded.created, changed = excluded.changed,"
                " deleted = excluded.deleted",
                &s);
  if (rc == SQLITE_OK) {
    BindMark(s, m);
    sqlite3_bind_int(s, 14, m.deleted ? 1 : 0);
  }
  return Step(db, s, rc, error, "storing a synced mark");
}

}  // namespace

void MarkStore::Exchange(const ExchangeWork& work, TableWork tables) {
  PreferenceStore& prefs = Prefs();
  std::lock_guard lock(mutex_);
  State& s = *state_;
  Refresh(s, prefs);
  std::vector<Mark> take = work(s.marks, s.removedIds);
  if (take.empty() && !tables) return;
  // Removals first, so a mark taking the range of one removed never meets it.
  std::stable_partition(take.begin(), take.end(), [](const Mark& m) { return m.deleted; });
  std::vector<std::string> lists[2][3];  // [add][kind]
  // A replaced mark is only flagged here and the indexes kept up one entry at a time: erasing
  // and indexing again for each would make thousands of changes cost their square.
  std::vector<bool> gone(s.marks.size(), false);
  for (const Mark& m : take) {
    auto it = s.byId.find(m.id);
    bool listed = false;  // already in its list where it stays
    if (it != s.byId.end()) {
      const size_t at = it->second;
      const Mark& old = s.marks[at];
      listed = !m.deleted && RangeOf(old) == RangeOf(m);
      if (!listed && HasList(old.kind) && old.first == old.last)
        if (std::string key = KeyOf(old.first); !key.empty())
          lists[0][static_cast<int>(old.kind)].push_back(std::move(key));
      if (auto r = s.byRange.find(RangeOf(old)); r != s.byRange.end() && r->second == at) s.byRange.erase(r);
      s.byId.erase(it);
      gone[at] = true;
    }
    if (m.deleted) continue;
    if (s.byRange.count(RangeOf(m))) continue;  // the caller keeps one live mark per range
    s.marks.push_back(m);
    gone.push_back(false);
    s.byId[m.id] = s.marks.size() - 1;
    s.byRange[RangeOf(m)] = s.marks.size() - 1;
    if (!listed && HasList(m.kind) && m.first == m.last)
      if (std::string key = KeyOf(m.first); !key.empty()) lists[1][static_cast<int>(m.kind)].push_back(std::move(key));
  }
  size_t kept = 0;
  for (size_t i = 0; i < s.marks.size(); ++i)
    if (!gone[i]) {
      if (kept != i) s.marks[kept] = std::move(s.marks[i]);
      ++kept;
    }
  s.marks.resize(kept);
  std::stable_sort(s.marks.begin(), s.marks.end(), [](const Mark& a, const Mark& b) { return a.created < b.created; });
  s.Reindex();
  for (int k = 0; k < 3; ++k) {
    // Only the newest 99 can stay in a list.
    std::vector<std::string>& added = lists[1][k];
    if (added.size() > kMaxMarks) added.erase(added.begin(), added.end() - static_cast<long>(kMaxMarks));
    if (!lists[0][k].empty()) EditStoredLists(prefs, kListKeys[k], lists[0][k], false);
    if (!lists[1][k].empty()) EditStoredLists(prefs, kListKeys[k], lists[1][k], true);
    if (!lists[0][k].empty() || !lists[1][k].empty()) s.lastRaw[k] = prefs.GetString(kListKeys[k]);
  }
  if (!s.loaded)
    for (const Mark& m : take) s.unloadedOps.push_back(m);
  prefs.EditTables([take = std::move(take), tables = std::move(tables)](sqlite3* db, std::string& error) {
    if (!EnsureSchema(db, error)) return false;
    Writer w(db);
    for (const Mark& m : take)
      if (!WriteExact(w, m, error)) return false;
    return !tables || tables(db, error);
  });
  prefs.SaveInBackground(PreferenceStore::Urgency::Now);
}

bool MarkStore::ReadTables(const std::function<bool(sqlite3* db)>& read) { return Prefs().ReadTables(read); }

void MarkStore::SetChangeHook(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  state_->changeHook = std::move(hook);
}

bool MarkStore::Preload() {
  PreferenceStore& prefs = Prefs();
  {
    std::lock_guard lock(mutex_);
    State& s = *state_;
    if (s.preloading) return false;
    if (prefs.serial() == s.serial && prefs.lateReads() == s.lateReads && s.loaded) return false;
    if (prefs.serial() != s.serial) {
      s.unloadedOps.clear();
      s.marks.clear();
      s.Reindex();
    }
    s.serial = prefs.serial();
    s.lateReads = prefs.lateReads();
    for (bool& known : s.listsKnown) known = false;
    s.loaded = false;
    s.preloading = true;
  }
  // Read and indexed without the lock, so a frame that looks a mark up meanwhile does not wait.
  State fresh;
  const bool ok = prefs.ReadTables([&](sqlite3* db) { return ReadMarks(db, fresh.marks); });
  if (ok) {
    fresh.Reindex();
    fresh.BuildCover();
    fresh.BuildOrders();
  }
  std::lock_guard lock(mutex_);
  State& s = *state_;
  s.preloading = false;
  if (!ok || s.loaded || prefs.serial() != s.serial || prefs.lateReads() != s.lateReads) return false;
  s.marks = std::move(fresh.marks);
  s.byId = std::move(fresh.byId);
  s.byRange = std::move(fresh.byRange);
  s.cover = std::move(fresh.cover);
  s.indexDirty = false;
  s.byPlace = std::move(fresh.byPlace);
  s.tags = std::move(fresh.tags);
  s.ordersDirty = false;
  for (const Mark& m : s.unloadedOps) s.Apply(m);
  s.unloadedOps.clear();
  s.loaded = true;
  for (bool& known : s.listsKnown) known = false;
  return true;
}

void MarkStore::SetQueryOnly(bool queryOnly) {
  std::lock_guard lock(mutex_);
  state_->queryOnly = queryOnly;
}

// Without reading the lists: they are read once the text they are numbered in is known.
std::vector<std::string> MarkStore::TakeNotices() {
  std::lock_guard lock(mutex_);
  return std::exchange(state_->notices, {});
}

}  // namespace lectio
