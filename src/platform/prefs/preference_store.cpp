#include "platform/prefs/preference_store.hpp"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>
#include <variant>

#include "platform/engine/log.hpp"

namespace lectio::prefs {
namespace {

namespace fs = std::filesystem;
using engine::Log;

using Value = std::variant<int32_t, std::string>;
using Table = std::map<std::string, Value, std::less<>>;
// A pending entry without a value is a delete.
using Pending = std::map<std::string, std::optional<Value>, std::less<>>;

// A key holds exactly one of the two columns; STRICT keeps int_value an integer.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT,"
    " CHECK ((int_value IS NULL) <> (text_value IS NULL))) STRICT";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, int_value, text_value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET int_value = excluded.int_value, text_value = excluded.text_value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr int kBusyTimeoutMs = 5000;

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
      : db(std::exchange(other.db, nullptr)), upsert(std::move(other.upsert)), erase(std::move(other.erase)) {}
  Connection& operator=(Connection&& other) noexcept {
    Close();
    db = std::exchange(other.db, nullptr);
    upsert = std::move(other.upsert);
    erase = std::move(other.erase);
    return *this;
  }
  ~Connection() { Close(); }

  void Close() {
    upsert = {};
    erase = {};
    sqlite3_close_v2(db);
    db = nullptr;
  }

  sqlite3* db = nullptr;
  Statement upsert;
  Statement erase;
};

// NotAStore: damaged bytes, moved aside. Foreign: a sound database of another program, left
// untouched.
enum class Outcome { Ok, NotAStore, Foreign, Failed };

struct ConnectResult {
  Outcome outcome = Outcome::Failed;
  std::string reason;
  bool readOnly = false;  // the file can be read but not written
  Connection connection;
  Table rows;
};

std::string Message(sqlite3* db, int rc) {
  return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// Damaged or foreign bytes, as opposed to a store that is merely locked or unreachable right now.
bool IsDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

ConnectResult Failure(Outcome outcome, std::string reason) {
  ConnectResult r;
  r.outcome = outcome;
  r.reason = std::move(reason);
  return r;
}

ConnectResult FromCode(sqlite3* db, int rc, std::string_view what) {
  return Failure(IsDamage(rc) ? Outcome::NotAStore : Outcome::Failed, std::string(what) + ": " + Message(db, rc));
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
    if (sqlite3_column_type(s, 1) == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(s, 1);
      if (v >= INT32_MIN && v <= INT32_MAX) {
        rows.insert_or_assign(std::move(key), static_cast<int32_t>(v));
        continue;
      }
    } else if (sqlite3_column_type(s, 2) == SQLITE_TEXT) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
      rows.insert_or_assign(std::move(key), std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 2))));
      continue;
    }
    Log::Warning("Preference \"" + key + "\" holds a value of an unknown kind; it is ignored");
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

ConnectResult Connect(const fs::path& path) {
  std::error_code ec;
  if (path.has_parent_path()) {
    fs::create_directories(path.parent_path(), ec);
    if (ec) return Failure(Outcome::Failed, "cannot create folder " + path.parent_path().string() + ": " + ec.message());
  }
  ConnectResult r;
  Connection& c = r.connection;
  // No SQLITE_OPEN_URI: the path is always a plain file name, whatever text it holds.
  int rc = sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return FromCode(c.db, rc, "cannot open");
  sqlite3_extended_result_codes(c.db, 1);
  sqlite3_busy_timeout(c.db, kBusyTimeoutMs);

  // A truncated or scribbled file can still open; a full page walk is cheap on a store this small.
  Statement check;
  rc = check.Prepare(c.db, "PRAGMA quick_check");
  if (rc != SQLITE_OK) return FromCode(c.db, rc, "cannot read");
  while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
    auto* line = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    if (!line || std::string_view(line) != "ok") {
      return Failure(Outcome::NotAStore, std::string("damaged: ") + (line ? line : "?"));
    }
  }
  if (rc != SQLITE_DONE) return FromCode(c.db, rc, "cannot read");
  check = {};

  Statement tables;
  rc = tables.Prepare(c.db, "SELECT count(*), count(*) FILTER (WHERE name = 'prefs') FROM sqlite_schema");
  if (rc != SQLITE_OK || (rc = sqlite3_step(tables.get())) != SQLITE_ROW) return FromCode(c.db, rc, "cannot read");
  bool empty = sqlite3_column_int(tables.get(), 0) == 0;
  bool hasPrefs = sqlite3_column_int(tables.get(), 1) > 0;
  tables = {};
  if (!hasPrefs && !empty) return Failure(Outcome::Foreign, "it holds other tables but no preferences");
  r.readOnly = sqlite3_db_readonly(c.db, "main") == 1;

  // Preparing the writes also proves the table has the columns and key constraint they need. Done
  // before anything is written, so a file that is not ours is left (or moved aside) as it was.
  auto loadAndPrepare = [&]() -> std::optional<ConnectResult> {
    if ((rc = LoadRows(c.db, r.rows)) == SQLITE_OK && (rc = c.upsert.Prepare(c.db, kUpsert)) == SQLITE_OK &&
        (rc = c.erase.Prepare(c.db, kDelete)) == SQLITE_OK) {
      return std::nullopt;
    }
    if ((rc & 0xff) == SQLITE_ERROR) {
      return Failure(Outcome::Foreign, "its preference table has another layout: " + Message(c.db, rc));
    }
    return FromCode(c.db, rc, "cannot read");
  };
  if (hasPrefs) {
    if (auto bad = loadAndPrepare()) return std::move(*bad);
  }
  // Readable but not writable: what it holds is shown, and only saving fails.
  if (r.readOnly) {
    if (!hasPrefs) return Failure(Outcome::Failed, "it is read-only and holds no preferences yet");
    r.outcome = Outcome::Ok;
    return r;
  }

  // WAL: a commit is one atomic append, readers in other processes keep their snapshot meanwhile.
  if ((rc = Exec(c.db, "PRAGMA journal_mode = WAL")) != SQLITE_OK) return FromCode(c.db, rc, "cannot set journal mode");
  if ((rc = Exec(c.db, "PRAGMA synchronous = FULL")) != SQLITE_OK) return FromCode(c.db, rc, "cannot set sync mode");

  if (!hasPrefs) {
    // IF NOT EXISTS: another process may create it between our look and now.
    if ((rc = Exec(c.db, kCreateTable)) != SQLITE_OK) return FromCode(c.db, rc, "cannot create table");
    if (auto bad = loadAndPrepare()) return std::move(*bad);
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
  for (int n = 2; fs::exists(fs::symlink_status(target, ec)) || fs::exists(fs::symlink_status(target.string() + "-wal", ec));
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

class Store final : public PreferenceStore {
 public:
  // A store without a path never touches disk.
  explicit Store(fs::path path) : path_(std::move(path)) {}

  void Attach(ConnectResult&& r) {
    connection_ = std::move(r.connection);
    saved_ = std::move(r.rows);
    readOnly_ = r.readOnly;
  }

  // Saves stay off a file that is not ours; said once, when the file is opened.
  void Refuse() { refused_ = true; }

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

  bool HasKey(std::string_view key) const override {
    std::lock_guard lock(mutex_);
    return Find(key) != nullptr;
  }

  bool Save() override {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) return true;
    if (path_.empty()) {
      Apply();
      return true;
    }
    if (refused_) return false;
    if (!connection_.db && !Reconnect()) return false;
    if (readOnly_) {
      // Once: every later save would say the same.
      if (!readOnlyReported_) {
        readOnlyReported_ = true;
        Log::Error("Preferences file " + path_.string() + " is read-only; changes are kept until the reader ends but not saved");
      }
      return false;
    }
    std::string error;
    if (!Write(error)) {
      ReportFailure(error);
      return false;
    }
    if (!lastFailure_.empty()) {
      lastFailure_.clear();
      Log::Info("Preferences saved to " + path_.string() + " again, with every change kept meanwhile");
    }
    Apply();
    return true;
  }

  const fs::path& path() const override { return path_; }

 private:
  const Value* Find(std::string_view key) const {
    if (auto p = pending_.find(key); p != pending_.end()) return p->second ? &*p->second : nullptr;
    auto s = saved_.find(key);
    return s != saved_.end() ? &s->second : nullptr;
  }

  void Put(std::string_view key, std::optional<Value> value) {
    std::lock_guard lock(mutex_);
    if (auto p = pending_.find(key); p != pending_.end()) {
      p->second = std::move(value);
    } else {
      pending_.emplace(std::string(key), std::move(value));
    }
  }

  // The file could not be opened earlier (locked, unreachable); try once more before giving up.
  bool Reconnect() {
    ConnectResult r = Connect(path_);
    if (r.outcome != Outcome::Ok) {
      ReportFailure(r.reason);
      return false;
    }
    Attach(std::move(r));
    return true;
  }

  // One line per failure, not per save: a full disk fails every save until space comes back.
  void ReportFailure(const std::string& error) {
    if (error == lastFailure_) return;
    lastFailure_ = error;
    Log::Error("Preferences not saved to " + path_.string() + ": " + error + "; the changes are kept for the next save");
  }

  // Everything pending in one transaction: the file holds all of it or none of it.
  bool Write(std::string& error) {
    sqlite3* db = connection_.db;
    int rc = Exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
      error = Message(db, rc);
      return false;
    }
    for (const auto& [key, value] : pending_) {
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
      if (rc != SQLITE_DONE) {
        error = "\"" + key + "\": " + Message(db, rc);
        Exec(db, "ROLLBACK");
        return false;
      }
    }
    rc = Exec(db, "COMMIT");
    if (rc != SQLITE_OK) {
      error = Message(db, rc);
      if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
      return false;
    }
    return true;
  }

  void Apply() {
    for (auto& [key, value] : pending_) {
      if (value) {
        saved_.insert_or_assign(key, std::move(*value));
      } else if (auto s = saved_.find(key); s != saved_.end()) {
        saved_.erase(s);
      }
    }
    pending_.clear();
  }

  mutable std::mutex mutex_;
  fs::path path_;
  Connection connection_;
  Table saved_;
  Pending pending_;
  std::string lastFailure_;  // the error of the last failed save, until one succeeds
  bool refused_ = false;
  bool readOnly_ = false;
  bool readOnlyReported_ = false;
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

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const fs::path& requested) {
  std::error_code ec;
  fs::path path = fs::absolute(requested, ec);
  if (ec) path = requested;
  auto store = std::make_unique<Store>(path);
  ConnectResult r = Connect(path);
  if (r.outcome == Outcome::Foreign) {
    Log::Error("Preferences file " + path.string() + " is a database of another program (" + r.reason +
               "); it is left untouched, starting with defaults, changes will not be saved");
    store->Refuse();
    return store;
  }
  if (r.outcome == Outcome::NotAStore) {
    r.connection.Close();
    std::string error;
    if (auto aside = MoveAside(path, error)) {
      Log::Warning("Preferences file " + path.string() + " is not a readable store (" + r.reason + "); moved to " +
                   aside->string() + ", starting with defaults");
      r = Connect(path);
    } else {
      Log::Error("Preferences file " + path.string() + " is not a readable store (" + r.reason +
                 ") and could not be moved aside (" + error + "); starting with defaults, changes will not be saved");
      return store;
    }
  }
  if (r.outcome == Outcome::Ok) {
    store->Attach(std::move(r));
  } else {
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
