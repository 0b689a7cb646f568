#include "platform/prefs/preference_store.hpp"

#include <pwd.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>

#include "platform/engine/log.hpp"

namespace lectio::prefs {
namespace {

namespace fs = std::filesystem;
using engine::Log;
using Clock = std::chrono::steady_clock;

using Value = std::variant<int32_t, std::string>;
using Table = std::map<std::string, Value, std::less<>>;

// What was done to one key since it was last saved: replaced (set or deleted), then edited.
struct Change {
  bool replaces = false;
  std::optional<Value> value;                    // with `replaces`: the new value, none for a delete
  std::vector<PreferenceStore::TextEdit> edits;  // applied in order to what lies beneath
  std::optional<Value> view;                     // the value as reads see it now
};
using Changes = std::map<std::string, Change, std::less<>>;
using Works = std::vector<PreferenceStore::TableWork>;

std::atomic<uint64_t> g_serials{0};

// A key holds exactly one of the two columns; STRICT keeps int_value an integer.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT,"
    " CHECK ((int_value IS NULL) <> (text_value IS NULL))) STRICT";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, int_value, text_value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET int_value = excluded.int_value, text_value = excluded.text_value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kSelectOne = "SELECT int_value, text_value FROM prefs WHERE key = ?1";
// A blocking Save() waits this long for another process's lock.
constexpr int kSaveBusyMs = 5000;
// Opening waits only briefly (another process's commit), then reads in the background.
constexpr int kOpenBusyMs = 250;
// One try of the writer thread; it tries again after a pause that grows to kMaxRetry.
constexpr int kWriterBusyMs = 250;
constexpr auto kFirstRetry = std::chrono::milliseconds(250);
constexpr auto kMaxRetry = std::chrono::seconds(2);
// Soon: at most one commit in this time.
constexpr auto kCoalesce = std::chrono::milliseconds(500);
constexpr const char* kReadOnlyNotice = "Your settings and marks cannot be saved: the settings file is read-only.";

class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}
  Statement& operator=(Statement&& other) noexcept {
    std::swap(stmt_, other.stmt_);
    return *this;
  }
  ~Statement() { sqlite3_finalize(stmt_); }

  int Prepare(sqlite3* db, const char* sql) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

struct Connection {
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Connection(Connection&& other) noexcept
      : db(std::exchange(other.db, nullptr)),
        upsert(std::move(other.upsert)),
        erase(std::move(other.erase)),
        selectOne(std::move(other.selectOne)) {}
  Connection& operator=(Connection&& other) noexcept {
    Close();
    db = std::exchange(other.db, nullptr);
    upsert = std::move(other.upsert);
    erase = std::move(other.erase);
    selectOne = std::move(other.selectOne);
    return *this;
  }
  ~Connection() { Close(); }

  void Close() {
    upsert = {};
    erase = {};
    selectOne = {};
    sqlite3_close_v2(db);
    db = nullptr;
  }

  sqlite3* db = nullptr;
  Statement upsert;
  Statement erase;
  Statement selectOne;
};

// NotAStore: damaged bytes, moved aside. Foreign: a sound database of another program, left
// untouched. Busy: another process holds the file locked; try again later.
enum class Outcome { Ok, NotAStore, Foreign, Busy, Failed };

struct ConnectResult {
  Outcome outcome = Outcome::Failed;
  std::string reason;
  bool readOnly = false;  // the file can be read but not written
  bool read = false;      // `rows` are what the file holds, even where the connection failed
  Connection connection;
  Table rows;
};

std::string Message(sqlite3* db, int rc) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }

// Damaged or foreign bytes, as opposed to a store that is merely locked or unreachable right now.
bool IsDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool IsBusy(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

ConnectResult Failure(Outcome outcome, std::string reason) {
  ConnectResult r;
  r.outcome = outcome;
  r.reason = std::move(reason);
  return r;
}

ConnectResult FromCode(sqlite3* db, int rc, std::string_view what) {
  const Outcome outcome = IsDamage(rc) ? Outcome::NotAStore : IsBusy(rc) ? Outcome::Busy : Outcome::Failed;
  return Failure(outcome, std::string(what) + ": " + Message(db, rc));
}

std::optional<Value> ReadValue(sqlite3_stmt* s, int intColumn, const std::string& key) {
  if (sqlite3_column_type(s, intColumn) == SQLITE_INTEGER) {
    sqlite3_int64 v = sqlite3_column_int64(s, intColumn);
    if (v >= INT32_MIN && v <= INT32_MAX) return Value(static_cast<int32_t>(v));
  } else if (sqlite3_column_type(s, intColumn + 1) == SQLITE_TEXT) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, intColumn + 1));
    return Value(std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, intColumn + 1))));
  }
  Log::Warning("Preference \"" + key + "\" holds a value of an unknown kind; it is ignored");
  return std::nullopt;
}

// Reads every row; the table is a handful of keys, so it lives in memory from here on.
int LoadRows(sqlite3* db, Table& rows) {
  Statement select;
  int rc = select.Prepare(db, "SELECT key, int_value, text_value FROM prefs");
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    sqlite3_stmt* s = select.get();
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    if (auto value = ReadValue(s, 1, key)) rows.insert_or_assign(std::move(key), std::move(*value));
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Runs an integrity pragma; Ok when every line it gives is "ok".
ConnectResult RunCheck(sqlite3* db, const char* pragma) {
  Statement check;
  int rc = check.Prepare(db, pragma);
  if (rc != SQLITE_OK) return FromCode(db, rc, "cannot read");
  while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
    auto* line = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    if (!line || std::string_view(line) != "ok") {
      return Failure(Outcome::NotAStore, std::string("damaged: ") + (line ? line : "?"));
    }
  }
  if (rc != SQLITE_DONE) return FromCode(db, rc, "cannot read");
  ConnectResult ok;
  ok.outcome = Outcome::Ok;
  return ok;
}

constexpr const char* kWholeCheck = "PRAGMA quick_check";

// Checks the file and reads its rows over an open connection. `hasPrefs` tells whether the
// table is there; the outcome is Ok unless something is wrong. `wholeFile` false checks only
// the key table's pages (the rest is checked beside, see Store::StartCheck): a large marks
// table would otherwise be walked before the first frame.
ConnectResult CheckAndRead(sqlite3* db, bool* hasPrefs, Table& rows, bool wholeFile = true) {
  // A truncated or scribbled file can still open.
  if (wholeFile) {
    if (ConnectResult checked = RunCheck(db, kWholeCheck); checked.outcome != Outcome::Ok) return checked;
  }
  Statement tables;
  int rc = tables.Prepare(db, "SELECT count(*), count(*) FILTER (WHERE name = 'prefs') FROM sqlite_schema");
  if (rc != SQLITE_OK || (rc = sqlite3_step(tables.get())) != SQLITE_ROW) return FromCode(db, rc, "cannot read");
  const bool empty = sqlite3_column_int(tables.get(), 0) == 0;
  *hasPrefs = sqlite3_column_int(tables.get(), 1) > 0;
  tables = {};
  if (!wholeFile) {
    const char* pragma = *hasPrefs ? "PRAGMA quick_check(prefs)" : kWholeCheck;
    if (ConnectResult checked = RunCheck(db, pragma); checked.outcome != Outcome::Ok) return checked;
  }
  if (!*hasPrefs && !empty) return Failure(Outcome::Foreign, "it holds other tables but no preferences");
  if (*hasPrefs && (rc = LoadRows(db, rows)) != SQLITE_OK) {
    if ((rc & 0xff) == SQLITE_ERROR) {
      return Failure(Outcome::Foreign, "its preference table has another layout: " + Message(db, rc));
    }
    return FromCode(db, rc, "cannot read");
  }
  ConnectResult ok;
  ok.outcome = Outcome::Ok;
  return ok;
}

// A folder of our own for a copy of the file, in memory where there is one: a full disk has no
// room for a copy either.
std::optional<fs::path> PrivateFolder() {
  std::vector<fs::path> bases;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) bases.emplace_back(runtime);
  bases.emplace_back("/dev/shm");
  std::error_code ec;
  if (fs::path tmp = fs::temp_directory_path(ec); !ec) bases.push_back(tmp);
  for (const auto& base : bases) {
    std::string pattern = (base / "lectio-prefs-XXXXXX").string();
    if (mkdtemp(pattern.data())) return fs::path(pattern);
  }
  return std::nullopt;
}

// Reads a store that SQLite cannot open in place: a WAL file whose index cannot be made beside
// it (a read-only folder or mount, a full disk). A private copy of the file and its log reads
// the same rows; nothing is written next to the original.
ConnectResult ReadCopy(const fs::path& path, std::string why) {
  ConnectResult r = Failure(Outcome::Failed, std::move(why));
  auto folder = PrivateFolder();
  if (!folder) return r;
  std::error_code ec;
  const fs::path copy = *folder / "prefs.sqlite";
  bool copied = fs::copy_file(path, copy, ec);
  if (copied && fs::exists(path.string() + "-wal", ec))
    copied = fs::copy_file(path.string() + "-wal", copy.string() + "-wal", ec);
  if (copied) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      sqlite3_extended_result_codes(db, 1);
      // The copy is ours alone: its WAL index lives in memory, so not even that needs room.
      Exec(db, "PRAGMA locking_mode = EXCLUSIVE");
      bool hasPrefs = false;
      ConnectResult checked = CheckAndRead(db, &hasPrefs, r.rows);
      if (checked.outcome == Outcome::Ok) {
        r.read = true;
      } else {
        r.rows.clear();
        r.outcome = checked.outcome == Outcome::Busy ? Outcome::Failed : checked.outcome;
        r.reason = checked.reason;
      }
    }
    sqlite3_close_v2(db);
  }
  fs::remove_all(*folder, ec);
  return r;
}

// This user may not write the file, or the folder its journal goes in (mode 444, a read-only
// folder or mount): no retry will ever save it. A full disk or a lock is not this.
bool Unwritable(const fs::path& path) {
  auto refused = [](const fs::path& p, int mode) {
    return access(p.c_str(), mode) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
  };
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  return refused(path, W_OK) || refused(folder, W_OK | X_OK);
}

// Opens the file for reading and writing. `copyIfUnreadable`: a file SQLite cannot open in
// place is read from a copy (the result then has rows but no connection).
// `wholeFile` false: only the key table is checked here.
ConnectResult Connect(const fs::path& path, int busyMs, bool copyIfUnreadable, bool wholeFile = true) {
  std::error_code ec;
  if (path.has_parent_path()) {
    fs::create_directories(path.parent_path(), ec);
    if (ec)
      return Failure(Outcome::Failed, "cannot create folder " + path.parent_path().string() + ": " + ec.message());
  }
  const bool existed = fs::exists(path, ec);
  auto fallback = [&](ConnectResult failed) {
    if (failed.outcome != Outcome::Failed || !existed || !copyIfUnreadable) return failed;
    ConnectResult copy = ReadCopy(path, failed.reason);
    if (copy.read) copy.readOnly = Unwritable(path);
    return copy;
  };
  ConnectResult r;
  Connection& c = r.connection;
  // No SQLITE_OPEN_URI: the path is always a plain file name, whatever text it holds.
  int rc = sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fallback(FromCode(c.db, rc, "cannot open"));
  sqlite3_extended_result_codes(c.db, 1);
  sqlite3_busy_timeout(c.db, busyMs);

  bool hasPrefs = false;
  if (ConnectResult checked = CheckAndRead(c.db, &hasPrefs, r.rows, wholeFile); checked.outcome != Outcome::Ok) {
    return fallback(std::move(checked));
  }
  r.read = true;
  r.readOnly = sqlite3_db_readonly(c.db, "main") == 1 || Unwritable(path);

  // Preparing the writes also proves the table has the columns and key constraint they need. Done
  // before anything is written, so a file that is not ours is left (or moved aside) as it was.
  auto prepare = [&]() -> std::optional<ConnectResult> {
    if ((rc = c.upsert.Prepare(c.db, kUpsert)) == SQLITE_OK && (rc = c.erase.Prepare(c.db, kDelete)) == SQLITE_OK &&
        (rc = c.selectOne.Prepare(c.db, kSelectOne)) == SQLITE_OK) {
      return std::nullopt;
    }
    if ((rc & 0xff) == SQLITE_ERROR) {
      return Failure(Outcome::Foreign, "its preference table has another layout: " + Message(c.db, rc));
    }
    return FromCode(c.db, rc, "cannot read");
  };
  // The rows are what the file holds even when it cannot be written.
  auto readButFailed = [&](ConnectResult failed) {
    if (failed.outcome == Outcome::Foreign) return failed;
    failed.rows = std::move(r.rows);
    failed.read = true;
    return failed;
  };
  if (hasPrefs) {
    if (auto bad = prepare()) return readButFailed(std::move(*bad));
  }
  // Readable but not writable: what it holds (nothing, in an empty file) is shown, and only
  // saving fails.
  if (r.readOnly) {
    r.outcome = Outcome::Ok;
    return r;
  }

  // WAL: a commit is one atomic append, readers in other processes keep their snapshot meanwhile.
  if ((rc = Exec(c.db, "PRAGMA journal_mode = WAL")) != SQLITE_OK) {
    return readButFailed(FromCode(c.db, rc, "cannot set journal mode"));
  }
  if ((rc = Exec(c.db, "PRAGMA synchronous = FULL")) != SQLITE_OK) {
    return readButFailed(FromCode(c.db, rc, "cannot set sync mode"));
  }

  if (!hasPrefs) {
    // IF NOT EXISTS: another process may create it between our look and now.
    if ((rc = Exec(c.db, kCreateTable)) != SQLITE_OK) return readButFailed(FromCode(c.db, rc, "cannot create table"));
    if ((rc = LoadRows(c.db, r.rows)) != SQLITE_OK) return FromCode(c.db, rc, "cannot read");
    if (auto bad = prepare()) return readButFailed(std::move(*bad));
  }
  r.outcome = Outcome::Ok;
  return r;
}

std::string Stamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// Renames the file (and the journal that belongs to it) to a dated name next to it.
std::optional<fs::path> MoveAside(const fs::path& path, std::string& error) {
  std::string base = path.string() + ".corrupt-" + Stamp();
  fs::path target = base;
  std::error_code ec;
  for (int n = 2;
       fs::exists(fs::symlink_status(target, ec)) || fs::exists(fs::symlink_status(target.string() + "-wal", ec));
       ++n) {
    target = base + "-" + std::to_string(n);
  }
  fs::rename(path, target, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  for (const char* suffix : {"-wal", "-journal"}) {
    fs::path side = path.string() + suffix;
    if (fs::exists(fs::symlink_status(side, ec))) fs::rename(side, target.string() + suffix, ec);
  }
  fs::remove(path.string() + "-shm", ec);
  return target;
}

std::optional<std::string> AsText(const std::optional<Value>& v) {
  if (const auto* s = v ? std::get_if<std::string>(&*v) : nullptr) return *s;
  return std::nullopt;
}

std::optional<Value> ApplyEdits(std::optional<Value> base, const std::vector<PreferenceStore::TextEdit>& edits) {
  for (const auto& edit : edits) {
    std::optional<std::string> next = edit(AsText(base));
    base = next ? std::optional<Value>(std::move(*next)) : std::nullopt;
  }
  return base;
}

// Beside the file while the last whole check of it found nothing wrong; taken away at open and
// put back once this run's check passes, so a run that ends before its check (or finds damage)
// leaves the next start to check the whole file before it reads it.
fs::path CheckedMark(const fs::path& path) { return path.string() + "-checked"; }

void PutCheckedMark(const fs::path& path) {
  if (FILE* f = std::fopen(CheckedMark(path).c_str(), "wb")) std::fclose(f);
}

// True when the last run's whole check passed (the mark is taken now for this run's check).
bool TakeCheckedMark(const fs::path& path) {
  std::error_code ec;
  return fs::remove(CheckedMark(path), ec) && !ec;
}

class Store final : public PreferenceStore {
 public:
  // A store without a path never touches disk.
  explicit Store(fs::path path) : path_(std::move(path)) {}

  ~Store() override {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable()) writer_.join();
    if (checker_.joinable()) checker_.join();
    sqlite3_close_v2(memoryDb_);
  }

  // Checks the whole file on a thread of its own, on a connection of its own (the key table was
  // checked at open). Saves wait for it: a damaged file is never written. Damage found stops
  // every save, is said once, and the next start moves the file aside.
  void StartCheck() {
    std::lock_guard lock(mutex_);
    checking_ = true;
    try {
      checker_ = std::thread([this] { CheckWholeFile(); });
    } catch (const std::system_error& e) {
      Log::Error(std::string("Preferences: no thread for the file check (") + e.what() + "); it is skipped");
      checking_ = false;
    }
  }

  // The outcome of the first look at the file.
  void Attach(ConnectResult&& r) {
    std::lock_guard lock(mutex_);
    connection_ = std::move(r.connection);
    saved_ = std::move(r.rows);
    readOnly_ = r.readOnly;
    read_ = true;
  }
  // The file holds values we could not read: nothing is saved until they are.
  void Unread(std::string why) {
    std::lock_guard lock(mutex_);
    read_ = false;
    readProblem_ = std::move(why);
    notices_.push_back("Your settings and marks could not be read (" + readProblem_ +
                       "). Nothing is saved until they can be; Lectio keeps trying.");
    StartWriterLocked();
  }
  // Saves stay off a file that is not ours; said once, when the file is opened.
  void Refuse(std::string why) {
    std::lock_guard lock(mutex_);
    refused_ = true;
    read_ = false;
    readProblem_ = std::move(why);
    notices_.push_back("Your settings could not be read (" + readProblem_ + "); changes will not be saved.");
  }

  int32_t GetInt(std::string_view key, int32_t defaultValue) const override {
    std::lock_guard lock(mutex_);
    const Value* v = Find(key);
    const auto* i = v ? std::get_if<int32_t>(v) : nullptr;
    return i ? *i : defaultValue;
  }

  std::string GetString(std::string_view key, std::string_view defaultValue) const override {
    std::lock_guard lock(mutex_);
    const Value* v = Find(key);
    const auto* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(defaultValue);
  }

  void SetInt(std::string_view key, int32_t value) override { Put(key, Value(value)); }
  void SetString(std::string_view key, std::string_view value) override { Put(key, Value(std::string(value))); }
  void DeleteKey(std::string_view key) override { Put(key, std::nullopt); }

  void EditString(std::string_view key, TextEdit edit) override {
    std::lock_guard lock(mutex_);
    const Value* current = Find(key);
    std::optional<Value> base = current ? std::optional<Value>(*current) : std::nullopt;
    Change& c = Entry(key);
    c.view = ApplyEdits(std::move(base), {edit});
    c.edits.push_back(std::move(edit));
    ++revision_;
  }

  bool HasKey(std::string_view key) const override {
    std::lock_guard lock(mutex_);
    return Find(key) != nullptr;
  }

  bool Save() override {
    if (path_.empty()) {
      std::lock_guard lock(mutex_);
      ApplyInMemory();
      return true;
    }
    WaitForCheck();
    std::lock_guard io(ioMutex_);
    {
      std::lock_guard lock(mutex_);
      Queue();
    }
    if (!ReadIfUnread(kSaveBusyMs)) return false;
    return Commit(kSaveBusyMs);
  }

  void SaveInBackground(Urgency urgency) override {
    std::lock_guard lock(mutex_);
    if (path_.empty()) {
      ApplyInMemory();
      return;
    }
    Queue();
    if (urgency == Urgency::Now) {
      // Tried at once, whatever pause an earlier failure left: the user hears soon if it fails.
      wantNow_ = true;
      retryAt_ = Clock::time_point::min();
    } else if (!wantSoon_) {
      wantSoon_ = true;
      soonDue_ = std::max(Clock::now(), lastCommit_ + kCoalesce);
    }
    StartWriterLocked();
    wake_.notify_all();
  }

  bool Flush(double seconds) override {
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::unique_lock lock(mutex_);
    if (path_.empty()) {
      ApplyInMemory();
      return true;
    }
    Queue();
    if (AllSaved()) return true;
    if (refused_ || damaged_) return false;
    if (readOnly_) {
      // Said once (log and notice), as a save in the background would have.
      lock.unlock();
      WaitForCheck();
      std::lock_guard io(ioMutex_);
      Commit(0);
      return false;
    }
    wantNow_ = true;
    retryAt_ = Clock::now();  // a last round of tries, without the pause a failure left
    StartWriterLocked();
    wake_.notify_all();
    // A file read late may turn out read-only or another program's: no wait would help then.
    while (!AllSaved() && !readOnly_ && !refused_ && !damaged_ && Clock::now() < deadline)
      settled_.wait_until(lock, deadline);
    return AllSaved();
  }

  std::string readProblem() const override {
    std::lock_guard lock(mutex_);
    return read_ ? std::string() : readProblem_;
  }

  bool WaitUntilRead(double seconds) override {
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::unique_lock lock(mutex_);
    while (!read_ && !refused_ && Clock::now() < deadline) settled_.wait_until(lock, deadline);
    return read_;
  }

  uint64_t lateReads() const override {
    std::lock_guard lock(mutex_);
    return lateReads_;
  }

  uint64_t revision() const override { return revision_.load(std::memory_order_acquire); }

  void HoldWritesAfterLateRead() override {
    std::lock_guard lock(mutex_);
    holdAfterLateRead_ = true;
  }

  void ReleaseLateRead() override {
    std::lock_guard lock(mutex_);
    if (!holding_) return;
    holding_ = false;
    DropSetsOverStoredKeys();
    if (!queued_.empty() || !pending_.empty() || !queuedWork_.empty() || !pendingWork_.empty()) {
      Queue();
      wantNow_ = true;
    }
    wake_.notify_all();
  }

  std::vector<std::string> TakeNotices() override {
    std::lock_guard lock(mutex_);
    return std::exchange(notices_, {});
  }

  void EditTables(TableWork work) override {
    std::lock_guard lock(mutex_);
    pendingWork_.push_back(std::move(work));
  }

  bool ReadTables(const std::function<bool(sqlite3*)>& read) override {
    if (path_.empty()) {
      std::lock_guard lock(mutex_);
      sqlite3* db = MemoryDb();
      return db && read(db);
    }
    // Asked first without the file's lock: with no connection there is nothing to wait for.
    auto usable = [this] {
      std::lock_guard lock(mutex_);
      return read_ && !refused_ && connection_.db;
    };
    if (!usable()) return false;
    std::lock_guard io(ioMutex_);
    if (!usable()) return false;
    sqlite3_busy_timeout(connection_.db, kSaveBusyMs);
    return read(connection_.db);
  }

  std::string saveProblem() const override {
    std::lock_guard lock(mutex_);
    if (path_.empty()) return {};
    if (refused_ || !read_)
      return readProblem_.empty() ? std::string("the settings file could not be read") : readProblem_;
    if (readOnly_) return "the settings file is read-only";
    if (damaged_) return "the settings file is damaged (" + damage_ + ")";
    return lastFailure_;
  }

  uint64_t serial() const override { return serial_; }

  const fs::path& path() const override { return path_; }

  bool readOnly() const override {
    std::lock_guard lock(mutex_);
    return readOnly_;
  }

 private:
  // The in-memory store's own database for the tables of higher layers (mutex_ held).
  sqlite3* MemoryDb() {
    if (!memoryDb_ &&
        sqlite3_open_v2(":memory:", &memoryDb_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      sqlite3_close_v2(memoryDb_);
      memoryDb_ = nullptr;
    }
    return memoryDb_;
  }

  // --- memory (mutex_ held) ---

  const Value* Find(std::string_view key) const {
    for (const Changes* layer : {&pending_, &queued_, &inFlight_}) {
      if (auto p = layer->find(key); p != layer->end()) return p->second.view ? &*p->second.view : nullptr;
    }
    auto s = saved_.find(key);
    return s != saved_.end() ? &s->second : nullptr;
  }

  Change& Entry(std::string_view key) {
    auto p = pending_.find(key);
    if (p == pending_.end()) p = pending_.emplace(std::string(key), Change{}).first;
    return p->second;
  }

  void Put(std::string_view key, std::optional<Value> value) {
    std::lock_guard lock(mutex_);
    Change& c = Entry(key);
    c.replaces = true;
    c.edits.clear();
    c.view = value;
    c.value = std::move(value);
    ++revision_;
  }

  bool AllSaved() const {
    return pending_.empty() && queued_.empty() && inFlight_.empty() && pendingWork_.empty() && queuedWork_.empty() &&
           inFlightWork_.empty();
  }

  void ApplyInMemory() {
    for (auto& [key, c] : pending_) Assign(saved_, key, std::move(c.view));
    pending_.clear();
    if (pendingWork_.empty()) return;
    Works works = std::exchange(pendingWork_, {});
    sqlite3* db = MemoryDb();
    if (!db) return;
    std::string error;
    if (!RunWorks(db, works, error)) Log::Error("Preferences: tables in memory not changed: " + error);
  }

  // Runs every work in one transaction; false (rolled back) on the first that fails.
  static bool RunWorks(sqlite3* db, const Works& works, std::string& error, bool ownTransaction = true) {
    if (ownTransaction && Exec(db, "BEGIN IMMEDIATE") != SQLITE_OK) {
      error = sqlite3_errmsg(db);
      return false;
    }
    for (const TableWork& work : works) {
      if (!work(db, error)) {
        if (ownTransaction) Exec(db, "ROLLBACK");
        return false;
      }
    }
    if (ownTransaction && Exec(db, "COMMIT") != SQLITE_OK) {
      error = sqlite3_errmsg(db);
      if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
      return false;
    }
    return true;
  }

  // Puts the `newer` changes on top of the `older` ones, into `older`.
  static void Stack(Changes& older, Changes&& newer) {
    for (auto& [key, c] : newer) {
      auto o = older.find(key);
      if (o == older.end() || c.replaces) {
        older.insert_or_assign(key, std::move(c));
      } else {
        o->second.edits.insert(o->second.edits.end(), c.edits.begin(), c.edits.end());
        o->second.view = std::move(c.view);
      }
    }
    newer.clear();
  }

  // What was written up to now goes to the writer as one whole: a save never holds half of a
  // group of changes made together (a book without its chapter and verse).
  void Queue() {
    Stack(queued_, std::move(pending_));
    for (TableWork& w : pendingWork_) queuedWork_.push_back(std::move(w));
    pendingWork_.clear();
  }

  static void Assign(Table& table, const std::string& key, std::optional<Value> value) {
    if (value) {
      table.insert_or_assign(key, std::move(*value));
    } else if (auto s = table.find(key); s != table.end()) {
      table.erase(s);
    }
  }

  // Edits not yet saved show on top of the values the file gave back.
  void RefreshViews() {
    ++revision_;
    for (auto& [key, c] : queued_) {
      if (c.replaces) continue;
      auto s = saved_.find(key);
      c.view = ApplyEdits(s != saved_.end() ? std::optional<Value>(s->second) : std::nullopt, c.edits);
    }
    for (auto& [key, c] : pending_) {
      if (c.replaces) continue;
      std::optional<Value> base;
      if (auto q = queued_.find(key); q != queued_.end()) {
        base = q->second.view;
      } else if (auto s = saved_.find(key); s != saved_.end()) {
        base = s->second;
      }
      c.view = ApplyEdits(std::move(base), c.edits);
    }
  }

  // A failed write: its changes go back beneath the ones queued since.
  void PutBack() {
    Stack(inFlight_, std::move(queued_));
    queued_ = std::move(inFlight_);
    inFlight_.clear();
    for (TableWork& w : queuedWork_) inFlightWork_.push_back(std::move(w));
    queuedWork_ = std::exchange(inFlightWork_, {});
  }

  // Values set over keys the file holds are dropped: they were set on defaults, not on what
  // the file holds. Edits stay and apply to the stored texts.
  void DropSetsOverStoredKeys() {
    for (Changes* layer : {&queued_, &pending_}) {
      for (auto it = layer->begin(); it != layer->end();) {
        Change& c = it->second;
        if (c.replaces && saved_.count(it->first)) {
          c.replaces = false;
          c.value.reset();
        }
        if (!c.replaces && c.edits.empty()) {
          it = layer->erase(it);
        } else {
          ++it;
        }
      }
    }
    RefreshViews();
  }

  // The stored values, read late: they win over values set without having been read; edits
  // made meanwhile apply to them.
  void TakeLateRead(Table rows) {
    saved_ = std::move(rows);
    DropSetsOverStoredKeys();
    holding_ = holdAfterLateRead_;
    read_ = true;
    readProblem_.clear();
    ++lateReads_;
    notices_.push_back("Your settings and marks could be read after all.");
    Log::Info("Preferences at " + path_.string() + " read after all");
    if (!queued_.empty() || !queuedWork_.empty()) wantNow_ = true;
    settled_.notify_all();
  }

  // Before ioMutex_ is taken: a save waiting for the check must not keep the marks from being read.
  void WaitForCheck() {
    std::unique_lock lock(mutex_);
    settled_.wait(lock, [this] { return !checking_; });
  }

  void CheckWholeFile() {
    sqlite3* db = nullptr;
    ConnectResult checked = Failure(Outcome::Failed, "cannot open");
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_extended_result_codes(db, 1);
      sqlite3_busy_timeout(db, kSaveBusyMs);
      checked = RunCheck(db, kWholeCheck);
    }
    sqlite3_close_v2(db);
    if (checked.outcome == Outcome::Ok) PutCheckedMark(path_);
    std::lock_guard lock(mutex_);
    checking_ = false;
    if (checked.outcome == Outcome::NotAStore) {
      damaged_ = true;
      damage_ = checked.reason;
      Log::Error("Preferences file " + path_.string() + " is damaged (" + damage_ +
                 "); nothing more is saved to it, and it is moved aside at the next start");
      notices_.push_back("Your settings file is damaged (" + damage_ +
                         "). Changes are no longer saved; Lectio sets the file aside when it starts again.");
    } else if (checked.outcome != Outcome::Ok) {
      // Unchecked: the next start checks it whole before reading it.
      Log::Warning("Preferences file " + path_.string() + " could not be checked (" + checked.reason + ")");
    }
    settled_.notify_all();
    wake_.notify_all();
  }

  // --- the file (ioMutex_ held) ---

  // True once the stored values are known; a store that cannot read them tries once more.
  bool ReadIfUnread(int busyMs) {
    {
      std::lock_guard lock(mutex_);
      if (read_) return true;
      if (refused_) return false;
    }
    ConnectResult r = Connect(path_, busyMs, true);
    std::lock_guard lock(mutex_);
    if (r.outcome == Outcome::Foreign) {
      refused_ = true;
      readProblem_ = r.reason;
      settled_.notify_all();
      return false;
    }
    if (!r.read) {
      readProblem_ = r.reason;
      return false;
    }
    connection_ = std::move(r.connection);
    readOnly_ = r.readOnly;
    TakeLateRead(std::move(r.rows));
    return true;
  }

  // The file could not be opened for writing earlier (full, unreachable); try once more.
  bool Reconnect() {
    ConnectResult r = Connect(path_, kWriterBusyMs, false);
    if (r.outcome != Outcome::Ok) {
      std::lock_guard lock(mutex_);
      ReportFailure(r.reason);
      return false;
    }
    std::lock_guard lock(mutex_);
    connection_ = std::move(r.connection);
    readOnly_ = r.readOnly;
    // What the file holds now, with our changes still on top.
    saved_ = std::move(r.rows);
    RefreshViews();
    return true;
  }

  // One line per failure, not per save: a full disk fails every save until space comes back.
  void ReportFailure(const std::string& error) {
    if (error == lastFailure_) return;
    lastFailure_ = error;
    Log::Error("Preferences not saved to " + path_.string() + ": " + error +
               "; the changes are kept for the next save");
  }

  // Everything pending in one transaction: the file holds all of it or none of it.
  bool Commit(int busyMs) {
    {
      std::unique_lock lock(mutex_);
      if (queued_.empty() && queuedWork_.empty()) return true;
      settled_.wait(lock, [this] { return !checking_; });
      if (refused_ || holding_ || damaged_) return false;
      if (readOnly_) {
        // Once: every later save would say the same, and no retry can change it.
        if (!readOnlyReported_) {
          readOnlyReported_ = true;
          Log::Error("Preferences file " + path_.string() +
                     " is read-only; changes are kept until the reader ends but not saved");
          notices_.push_back(kReadOnlyNotice);
        }
        return false;
      }
    }
    if (!connection_.db && !Reconnect()) return false;
    Changes writing;
    Works works;
    {
      std::lock_guard lock(mutex_);
      inFlight_ = std::move(queued_);
      queued_.clear();
      writing = inFlight_;  // the edits are shared functions; the copy is cheap
      inFlightWork_ = std::move(queuedWork_);
      queuedWork_.clear();
      works = inFlightWork_;
    }
    sqlite3_busy_timeout(connection_.db, busyMs);
    Table written;
    std::vector<std::string> deleted;
    std::string error;
    const bool ok = Write(writing, works, written, deleted, error);
    std::lock_guard lock(mutex_);
    if (!ok) {
      PutBack();
      ReportFailure(error);
      return false;
    }
    for (auto& [key, value] : written) saved_.insert_or_assign(key, std::move(value));
    for (const auto& key : deleted) saved_.erase(key);
    inFlight_.clear();
    inFlightWork_.clear();
    RefreshViews();
    lastCommit_ = Clock::now();
    if (!lastFailure_.empty()) {
      lastFailure_.clear();
      Log::Info("Preferences saved to " + path_.string() + " again, with every change kept meanwhile");
    }
    settled_.notify_all();
    return true;
  }

  // The stored value of `key` inside the transaction.
  std::optional<Value> Stored(const std::string& key, int* rc) {
    sqlite3_stmt* s = connection_.selectOne.get();
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    std::optional<Value> value;
    *rc = sqlite3_step(s);
    if (*rc == SQLITE_ROW) {
      value = ReadValue(s, 0, key);
      *rc = SQLITE_DONE;
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return value;
  }

  bool Write(const Changes& changes, const Works& works, Table& written, std::vector<std::string>& deleted,
             std::string& error) {
    sqlite3* db = connection_.db;
    int rc = Exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
      error = Message(db, rc);
      return false;
    }
    auto fail = [&](const std::string& key) {
      error = "\"" + key + "\": " + Message(db, rc);
      Exec(db, "ROLLBACK");
      return false;
    };
    for (const auto& [key, c] : changes) {
      std::optional<Value> value = c.value;
      if (!c.edits.empty()) {
        // Read again inside the transaction: another process may have changed it since.
        if (!c.replaces) {
          value = Stored(key, &rc);
          if (rc != SQLITE_DONE) return fail(key);
        }
        value = ApplyEdits(std::move(value), c.edits);
      }
      sqlite3_stmt* s = value ? connection_.upsert.get() : connection_.erase.get();
      sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (value) {
        if (const auto* i = std::get_if<int32_t>(&*value)) {
          sqlite3_bind_int(s, 2, *i);
          sqlite3_bind_null(s, 3);
        } else {
          const auto& text = std::get<std::string>(*value);
          sqlite3_bind_null(s, 2);
          sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
      }
      rc = sqlite3_step(s);
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
      if (rc != SQLITE_DONE) return fail(key);
      if (value) {
        written.insert_or_assign(key, std::move(*value));
      } else {
        deleted.push_back(key);
      }
    }
    if (!RunWorks(db, works, error, false)) {
      Exec(db, "ROLLBACK");
      return false;
    }
    rc = Exec(db, "COMMIT");
    if (rc != SQLITE_OK) {
      error = Message(db, rc);
      if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
      return false;
    }
    return true;
  }

  // --- the writer thread ---

  void StartWriterLocked() {
    if (writer_.joinable() || stop_) return;
    try {
      writer_ = std::thread([this] { WriterLoop(); });
    } catch (const std::system_error& e) {
      Log::Error(std::string("Preferences: no writer thread (") + e.what() + "); changes are saved at the end");
    }
  }

  bool WorkDue(Clock::time_point now) const {
    if (holding_) return false;   // until the reader shows the stored values
    if (checking_) return false;  // woken when the check ends
    if (now < retryAt_) return false;
    if (!read_ && !refused_) return true;
    return wantNow_ || (wantSoon_ && now >= soonDue_);
  }

  Clock::time_point NextWork() const {
    if (holding_ || checking_) return Clock::time_point::max();
    if (!read_ && !refused_) return retryAt_;
    if (wantNow_) return retryAt_;
    if (wantSoon_) return std::max(retryAt_, soonDue_);
    return Clock::time_point::max();
  }

  void WriterLoop() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      const auto now = Clock::now();
      if (!WorkDue(now)) {
        const auto next = NextWork();
        if (next == Clock::time_point::max()) {
          wake_.wait(lock);
        } else {
          wake_.wait_until(lock, next);
        }
        continue;
      }
      const bool urgent = wantNow_;
      const bool soon = wantSoon_;
      wantNow_ = wantSoon_ = false;
      lock.unlock();
      bool ok;
      {
        std::lock_guard io(ioMutex_);
        ok = ReadIfUnread(kWriterBusyMs) && Commit(kWriterBusyMs);
      }
      lock.lock();
      if (ok) {
        retryDelay_ = kFirstRetry;
        retryAt_ = Clock::time_point::min();
        if (markNoticeShown_) {
          markNoticeShown_ = false;
          notices_.push_back("Your marks are saved now.");
        }
        continue;
      }
      if (refused_ || readOnly_ || damaged_) {
        // Trying again will not help: the changes stay in memory, said once by Commit.
        settled_.notify_all();
        continue;
      }
      // Keep trying, a little less often each time.
      wantNow_ = wantNow_ || urgent;
      wantSoon_ = wantSoon_ || soon;
      retryAt_ = Clock::now() + retryDelay_;
      retryDelay_ = std::min<Clock::duration>(retryDelay_ * 2, kMaxRetry);
      if (urgent && read_ && !markNoticeShown_) {
        markNoticeShown_ = true;
        notices_.push_back("A mark could not be saved yet (" +
                           (lastFailure_.empty() ? std::string("the settings file is busy") : lastFailure_) +
                           "). Lectio keeps trying.");
      }
    }
  }

  mutable std::mutex mutex_;  // the values in memory and the writer's schedule
  std::mutex ioMutex_;        // the connection and the file; taken before mutex_, never inside it
  std::condition_variable wake_;
  std::condition_variable settled_;  // a save or a read ended
  fs::path path_;
  Connection connection_;
  Table saved_;                                    // what the file held at the last read or commit
  Changes inFlight_;                               // being written now
  Changes queued_;                                 // handed to the writer, waiting
  Changes pending_;                                // made since the last save was asked for
  Works inFlightWork_, queuedWork_, pendingWork_;  // the same layers for the tables of higher layers
  sqlite3* memoryDb_ = nullptr;                    // an in-memory store's tables
  const uint64_t serial_ = ++g_serials;
  std::string lastFailure_;  // the error of the last failed save, until one succeeds
  std::string readProblem_;
  std::vector<std::string> notices_;
  bool read_ = true;
  bool refused_ = false;
  bool readOnly_ = false;
  bool readOnlyReported_ = false;
  bool markNoticeShown_ = false;
  bool holdAfterLateRead_ = false;
  bool holding_ = false;   // read late, and the reader does not show the stored values yet
  bool checking_ = false;  // the whole file is being checked beside; saves wait for it
  bool damaged_ = false;   // that check found damage: nothing is saved any more
  std::string damage_;
  std::thread checker_;
  uint64_t lateReads_ = 0;
  std::atomic<uint64_t> revision_{0};

  std::thread writer_;
  bool stop_ = false;
  bool wantNow_ = false;
  bool wantSoon_ = false;
  Clock::time_point soonDue_{};
  Clock::time_point lastCommit_{};
  Clock::time_point retryAt_ = Clock::time_point::min();
  Clock::duration retryDelay_ = kFirstRetry;
};

fs::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  std::string buf(16384, '\0');
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir) return found->pw_dir;
  return {};
}

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const fs::path& requested, OnDamage onDamage) {
  std::error_code ec;
  fs::path path = fs::absolute(requested, ec);
  if (ec) path = requested;
  auto store = std::make_unique<Store>(path);
  const bool existed = fs::exists(path, ec);
  const bool checkedBefore = existed && TakeCheckedMark(path);
  ConnectResult r = Connect(path, kOpenBusyMs, true, !checkedBefore);
  if (r.outcome == Outcome::Foreign) {
    Log::Error("Preferences file " + path.string() + " is a database of another program (" + r.reason +
               "); it is left untouched, starting with defaults, changes will not be saved");
    store->Refuse("it is a database of another program");
    return store;
  }
  if (r.outcome == Outcome::NotAStore && onDamage == OnDamage::LeaveAside) {
    Log::Error("Preferences file " + path.string() + " is not a readable store (" + r.reason +
               "); it is left as it is, changes will not be saved");
    store->Refuse("it is damaged (" + r.reason + "); Lectio moves it aside when it starts");
    return store;
  }
  if (r.outcome == Outcome::NotAStore) {
    r.connection.Close();
    std::string error;
    if (auto aside = MoveAside(path, error)) {
      Log::Warning("Preferences file " + path.string() + " is not a readable store (" + r.reason + "); moved to " +
                   aside->string() + ", starting with defaults");
      r = Connect(path, kOpenBusyMs, false);
    } else {
      Log::Error("Preferences file " + path.string() + " is not a readable store (" + r.reason +
                 ") and could not be moved aside (" + error + "); starting with defaults, changes will not be saved");
      store->Refuse("it is damaged and could not be moved aside");
      return store;
    }
  }
  if (r.outcome == Outcome::Ok || (r.read && r.readOnly)) {
    // A read-only file read from a copy has no connection: saving is refused without one.
    // Read from a copy, or checked whole at open: nothing is left to check.
    const bool partlyChecked = checkedBefore && r.connection.db;
    store->Attach(std::move(r));
    if (partlyChecked) {
      store->StartCheck();
    } else if (!store->readOnly()) {
      PutCheckedMark(path);
    }
  } else if (r.read) {
    // Read, but not open for writing: saving tries the file again.
    Log::Error("Preferences at " + path.string() + " were read but cannot be written now (" + r.reason + ")");
    r.connection.Close();
    store->Attach(std::move(r));
  } else if (r.outcome == Outcome::Busy || existed) {
    Log::Error("Preferences at " + path.string() + " could not be read (" + r.reason +
               "); starting with defaults, nothing is saved until they are read");
    store->Unread(r.outcome == Outcome::Busy ? "another program holds the settings file" : r.reason);
  } else {
    // Nothing stored yet and no file can be made now: nothing to lose, so saving tries again.
    Log::Error("Preferences at " + path.string() + " could not be opened (" + r.reason + "); starting with defaults");
  }
  return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() { return std::make_unique<Store>(fs::path()); }

fs::path PreferenceStore::DefaultPath() {
  if (const char* own = std::getenv("LECTIO_PREFS"); own && *own) return own;
  fs::path base;
  // Relative values are invalid by the XDG rules and are ignored.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    base = HomeFolder() / ".config";
  }
  return base / "lectio" / "prefs.sqlite";
}

}  // namespace lectio::prefs
