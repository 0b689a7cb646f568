#pragma once
// Key-value preferences: integers and texts by key. Writes stay in memory until they are saved
// in one transaction, so a killed process never leaves a torn store. A key holds either an
// integer or a text; reading it as the other kind gives the default.
//
// Saving never has to wait for the disk: SaveInBackground hands the writes to the store's own
// writer thread, which retries a file that is locked or full until it takes them (not one that is
// read-only: that is said once and the changes stay in memory). Save() is the
// blocking form (tools, tests, the end of a run).
//
// Nothing is written over values that were never read: while the stored file cannot be read
// (another process holds it locked), the store shows defaults, saves nothing and keeps trying
// to read it in the background. When it finally reads it, the stored values win over what was
// set meanwhile; text edits (EditString) made meanwhile are applied to the stored texts.
// Every method may be called from any thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace lectio::prefs {

class PreferenceStore {
 public:
  // Opens (or creates, with its folder) the store at `path` and reads every key into memory.
  // A damaged file is logged, moved aside under a dated name (prefs.sqlite.corrupt-YYYYMMDD-HHMMSS),
  // and a fresh empty store is used instead. A sound database of another program is logged and
  // left untouched: the store starts empty and never saves. A file that can be read but not
  // written (read-only, on a read-only mount, or on a full disk) is read as it is; saving then
  // fails, logged once. A file locked by another process is read in the background as soon as
  // the lock ends (see readProblem()). Never null.
  // Damage outside the key table may be found only after Open (the whole file is checked beside
  // when the last run checked it cleanly): saving then stops, said once, and the next Open
  // moves the file aside.
  // LeaveAside: a damaged file stays where it is and as it is (the store is refused, its
  // readProblem() says so); for tools that only ask, as moving the file aside is the reader's job.
  enum class OnDamage { MoveAside, LeaveAside };
  static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& path,
                                               OnDamage onDamage = OnDamage::MoveAside);
  // An in-memory store that never touches disk (saving is a no-op that succeeds).
  static std::unique_ptr<PreferenceStore> InMemory();
  // $LECTIO_PREFS, else $XDG_CONFIG_HOME/lectio/prefs.sqlite, else ~/.config/lectio/prefs.sqlite.
  static std::filesystem::path DefaultPath();

  virtual ~PreferenceStore() = default;

  virtual int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;

  // A change of a text computed from its current value. It runs at once on the value in memory
  // and again, inside the saving transaction, on the value the file holds then, so a change
  // another process made to the same key meanwhile is kept. Gets nullopt for an absent key (or
  // one holding an integer); gives nullopt to delete the key. Runs on the writer's thread too.
  using TextEdit = std::function<std::optional<std::string>(std::optional<std::string> current)>;
  virtual void EditString(std::string_view key, TextEdit edit) = 0;

  // Forces every pending write to disk in one transaction, waiting for a locked file up to a few
  // seconds. False (and logged) on failure; the pending writes are kept for the next try. Reads
  // see pending writes before any save. Nothing is saved implicitly on destruction.
  virtual bool Save() = 0;

  // Saves on the writer thread and returns at once. Now: as soon as the file takes it (marks).
  // Soon: within half a second, so a run of changes (a reader stepping verse by verse) costs one
  // commit, not one each. A failed save is retried until it succeeds.
  enum class Urgency { Soon, Now };
  virtual void SaveInBackground(Urgency urgency) = 0;
  // Saves what is pending and waits up to `seconds` for it (the writer keeps retrying a locked
  // file meanwhile). True when nothing is left unsaved.
  virtual bool Flush(double seconds) = 0;

  // Why the stored values are not known: the file is locked, unreadable or another program's.
  // Empty when they were read (or there was no file).
  virtual std::string readProblem() const = 0;
  // Waits up to `seconds` for the stored values to be read; true once they are.
  virtual bool WaitUntilRead(double seconds) = 0;
  // Counts the reads of the stored values that came late (after Open, once a lock ended); a
  // reader that showed defaults meanwhile shows the stored values again when it changes.
  virtual uint64_t lateReads() const = 0;
  // Counts the changes of the values as read: every set, delete or edit, and values the file gave
  // back (a late read, another process's save). Cheap, lock-free: a reader that keeps its own copy
  // of some values checks it once a frame instead of reading them.
  virtual uint64_t revision() const = 0;
  // A reader that shows defaults while the file is unread asks for this: after a late read,
  // nothing is written until ReleaseLateRead(), and then every value set meanwhile over a key the
  // file holds is dropped (it was set on defaults); edits still apply to the stored texts.
  virtual void HoldWritesAfterLateRead() = 0;
  // The reader shows the stored values now (it started again from them): writing resumes.
  virtual void ReleaseLateRead() = 0;
  // Lines for the user about the store, each said once: the settings could not be read, a mark
  // could not be stored yet, and when it was after all. Taken, they are gone.
  virtual std::vector<std::string> TakeNotices() = 0;

  // Tables of a higher layer kept in the same file (the store itself keeps only its key table).
  // `work` runs on the file's connection inside the transaction of the next save, after that
  // save's key changes: the file holds both or neither. False (with `error`) rolls the save
  // back; the work is then run again at the next try, so it must give the same result again.
  // An in-memory store runs it on a database in memory of its own.
  using TableWork = std::function<bool(sqlite3* db, std::string& error)>;
  virtual void EditTables(TableWork work) = 0;
  // Runs `read` on the file's connection (the stored tables as last committed). False, and
  // `read` not run, when there is none: the values are unread, the file is not ours, or it was
  // read from a copy.
  virtual bool ReadTables(const std::function<bool(sqlite3* db)>& read) = 0;
  // Why a save cannot succeed now (the file is read-only, or not ours, or unread); empty when
  // saving is expected to work.
  virtual std::string saveProblem() const = 0;
  // Tells stores apart: each store made in this process has its own number.
  virtual uint64_t serial() const = 0;
  // The file can be read but this user cannot write it (mode 444, a read-only folder or mount):
  // nothing is saved, no save is retried, and Flush returns at once.
  virtual bool readOnly() const = 0;

  virtual const std::filesystem::path& path() const = 0;
};

// The process-wide store the application reads and writes, opened on first use at DefaultPath().
class PlayerPrefs {
 public:
  static PreferenceStore& Store();
  // Replaces the process-wide store (tests, tools); the old one is saved and closed first.
  // Null makes the next use open DefaultPath() again. References from Store() die with the old one.
  static void Use(std::unique_ptr<PreferenceStore> store);
  // How the store opened on first use treats a damaged file (the reader moves it aside; tools
  // leave it). Set before the first use.
  static void OpenWith(PreferenceStore::OnDamage onDamage);

  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0) { return Store().GetInt(key, defaultValue); }
  // Like GetInt, but a stored value outside [min, max] or of the other kind reads as the default,
  // with one warning line per key and bad value (not one per read).
  static int32_t GetIntInRange(std::string_view key, int32_t defaultValue, int32_t min, int32_t max);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
    return Store().GetString(key, defaultValue);
  }
  static void SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
  static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
  static void EditString(std::string_view key, PreferenceStore::TextEdit edit) {
    Store().EditString(key, std::move(edit));
  }
  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
  static bool Save() { return Store().Save(); }
  static void SaveInBackground(PreferenceStore::Urgency urgency) { Store().SaveInBackground(urgency); }
};

}  // namespace lectio::prefs
