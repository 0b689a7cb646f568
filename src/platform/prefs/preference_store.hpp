#pragma once
// Key-value preferences: integers and texts by key. Writes stay in memory until Save()
// forces them to disk in one transaction, so a killed process never leaves a torn store.
// A key holds either an integer or a text; reading it as the other kind gives the default.
// Every method may be called from any thread.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lectio::prefs {

class PreferenceStore {
 public:
  // Opens (or creates, with its folder) the store at `path` and reads every key into memory.
  // A damaged file is logged, moved aside under a dated name (prefs.sqlite.corrupt-YYYYMMDD-HHMMSS),
  // and a fresh empty store is used instead. A sound database of another program is logged and
  // left untouched: the store starts empty and never saves. A read-only file is read as it is;
  // saving then fails, logged once. Any other failure is logged and leaves an empty store whose
  // Save() retries the file. Never null.
  static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& path);
  // An in-memory store that never touches disk (Save() is a no-op that succeeds).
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
  // Forces every pending write to disk in one transaction. False (and logged) on failure;
  // the pending writes are kept for the next try. Reads see pending writes before Save().
  // Nothing is saved implicitly on destruction.
  virtual bool Save() = 0;

  virtual const std::filesystem::path& path() const = 0;
};

// The process-wide store the application reads and writes, opened on first use at DefaultPath().
class PlayerPrefs {
 public:
  static PreferenceStore& Store();
  // Replaces the process-wide store (tests, tools); the old one is saved and closed first.
  // Null makes the next use open DefaultPath() again. References from Store() die with the old one.
  static void Use(std::unique_ptr<PreferenceStore> store);

  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0) { return Store().GetInt(key, defaultValue); }
  // Like GetInt, but a stored value outside [min, max] or of the other kind reads as the default,
  // with one warning line per key and bad value (not one per read).
  static int32_t GetIntInRange(std::string_view key, int32_t defaultValue, int32_t min, int32_t max);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
    return Store().GetString(key, defaultValue);
  }
  static void SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
  static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
  static bool Save() { return Store().Save(); }
};

}  // namespace lectio::prefs
