#pragma once
// The three verse mark lists (highlight, underline, bookmark), each a list of verse keys kept in
// the preference store under one key as a string array, oldest first, at most 99 entries.
//
// String-array value: Base64(type byte 3, then one length byte per entry, in UTF-16 code units)
// + "|" + the entries concatenated. E.g. the empty list is "Aw==|", ["1|1|1"] is "AwU=|1|1|1".
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lectio {

namespace prefs {
class PreferenceStore;
}

inline constexpr std::string_view kKeyForHightLight = "KeyForHightLight";
inline constexpr std::string_view kKeyForUnderLine = "KeyForUnderLine";
inline constexpr std::string_view kKeyForBookMark = "KeyForBookMark";
inline constexpr size_t kMaxMarks = 99;

// Array type numbering of the stored array values.
enum class PrefsArrayType : uint8_t {
  Float = 0,
  Int32 = 1,
  Bool = 2,
  String = 3,
  Vector2 = 4,
  Vector3 = 5,
  Quaternion = 6,
  Color = 7
};

// RFC 4648 Base64 with padding. Decode is strict (alphabet, length, padding) and gives false on
// anything else.
std::string Base64Encode(std::span<const uint8_t> bytes);
bool Base64Decode(std::string_view text, std::vector<uint8_t>* out);
// Length of a UTF-8 text in UTF-16 code units (a byte that is not valid UTF-8 counts as one).
size_t Utf16Length(std::string_view utf8);

// String arrays over a preference store (the process-wide one unless given).
class StringArrayPrefs {
 public:
  // Stores the list under `key` (not forced to disk). False, logged and nothing stored when an
  // entry is longer than 255 UTF-16 code units.
  static bool SetStringArray(std::string_view key, const std::vector<std::string>& stringArray);
  static bool SetStringArray(prefs::PreferenceStore& store, std::string_view key,
                             const std::vector<std::string>& stringArray);
  // Changes the list under `key` by `edit`, applied to the list in memory now and again to the
  // list the file holds when it is saved (a mark another reader stored meanwhile stays). False,
  // logged and nothing changed when the edited list holds an entry too long to store.
  static bool EditStringArray(std::string_view key, std::function<void(std::vector<std::string>&)> edit);
  static bool EditStringArray(prefs::PreferenceStore& store, std::string_view key,
                              std::function<void(std::vector<std::string>&)> edit);
  // The list under `key`; empty when absent, or (logged) when the value is not a well-formed
  // string array.
  static std::vector<std::string> GetStringArray(std::string_view key);
  static std::vector<std::string> GetStringArray(const prefs::PreferenceStore& store, std::string_view key);
};

// Reads a stored string array as far as it can be read: the entries before the first damaged
// one go to *out. True when the whole value was readable. Logs nothing.
bool DecodeReadable(std::string_view value, std::vector<std::string>* out);
// The stored form of a list; nullopt (logged under `key`) when an entry is too long.
std::optional<std::string> EncodeStringArray(std::string_view key, const std::vector<std::string>& list);

// A decoded mark list with a membership test; shared, immutable.
class MarkList {
 public:
  explicit MarkList(std::vector<std::string> entries);
  const std::vector<std::string>& entries() const { return entries_; }
  bool Contains(std::string_view key) const;

 private:
  std::vector<std::string> entries_;
  std::vector<std::string_view> sorted_;
};

// The stored list under a mark key, decoded (empty when absent or unreadable, logged at every
// read). Every read sees the stored value: decoded lists are cached by their stored text, so a
// read after any change of the preference store decodes afresh. The mark operations themselves
// are TextUI's (the verse action panel).
std::shared_ptr<const MarkList> MarkSnapshot(std::string_view key);
// Clears the decoded-list cache (tests replacing the preference store).
void ClearMarkCache();

}  // namespace lectio
