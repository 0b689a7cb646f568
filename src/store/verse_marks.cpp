/*
 * Turns string lists into single preference values and back, and serves decoded mark lists from a
 * cache. Writing measures each entry in UTF-16 units, packs the type and lengths into Base64 and
 * appends the raw text; reading walks the text by those same lengths, with one character-stepping
 * helper behind both. Edits run inside the store's own edit callback, so they apply to whatever
 * value it hands over. The cache is shared by all callers under one mutex and is checked against
 * the stored text on each read.
 */
#include "store/verse_marks.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "platform/engine/log.hpp"
#include "platform/prefs/preference_store.hpp"

namespace lectio {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Padding '=' also gives -1, so Base64Decode has to deal with it before calling this.
int Base64Value(char ch) {
  if (ch >= 'A' && ch <= 'Z') return ch - 'A';
  if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
  if (ch >= '0' && ch <= '9') return ch - '0' + 52;
  if (ch == '+') return 62;
  if (ch == '/') return 63;
  return -1;
}

// Length in bytes of the UTF-8 sequence starting at s[i] and its UTF-16 length; an invalid
// byte is one byte and one unit.
void NextChar(std::string_view s, size_t i, size_t* bytes, size_t* units) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  // The high bits of the lead byte give the length; a stray continuation byte matches no pattern
  // and gives 0. Four-byte sequences lie outside the BMP and take a surrogate pair, hence two
  // units.
  size_t n = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) {
    *bytes = 1;
    *units = 1;
    return;
  }
  for (size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) {
      *bytes = 1;
      *units = 1;
      return;
    }
  }
  *bytes = n;
  *units = n == 4 ? 2 : 1;
}

// An empty key means a quiet read, which is how DecodeReadable avoids logging.
void LogCorrupt(std::string_view key) {
  if (!key.empty()) engine::Log::Error("Corrupt preference file for " + std::string(key));
}

// Decodes a stored string array into *out (may be null: check and log only). False, logged and
// *out left empty when the value is not a well-formed string array.
bool Decode(std::string_view key, std::string_view value, std::vector<std::string>* out, bool keepReadable = false) {
  std::vector<std::string> scratch;
  if (!out) out = &scratch;
  out->clear();
  // '|' is not in the Base64 alphabet, so the first one is the separator and later ones belong to
  // the entries. The shortest header is one Base64 group, hence at least 4 characters before it.
  const size_t bar = value.find('|');
  if (bar == std::string_view::npos || bar < 4) {
    LogCorrupt(key);
    return false;
  }
  std::vector<uint8_t> bytes;
  if (!Base64Decode(value.substr(0, bar), &bytes) || bytes.empty()) {
    LogCorrupt(key);
    return false;
  }
  if (bytes[0] != static_cast<uint8_t>(PrefsArrayType::String)) {
    if (!key.empty()) engine::Log::Error(std::string(key) + " is not a string array");
    return false;
  }
  out->reserve(bytes.size() - 1);
  size_t pos = bar + 1;
  // Byte 0 is the type; each later byte is the length of one entry. For "AwU=|1|1|1" the bytes are
  // 3 and 5, so the only entry runs from offset 5 to 10 and is "1|1|1".
  for (size_t e = 1; e < bytes.size(); ++e) {
    const size_t want = bytes[e];
    size_t units = 0;
    size_t end = pos;
    while (units < want) {
      if (end >= value.size()) {
        LogCorrupt(key);
        // With keepReadable the entries decoded before the damage stay in *out; otherwise a
        // failure leaves it empty.
        if (!keepReadable) out->clear();
        return false;
      }
      size_t nb, nu;
      NextChar(value, end, &nb, &nu);
      end += nb;
      units += nu;
    }
    // For example, a length of 1 in front of a four-byte character steps units from 0 to 2.
    if (units != want) {  // the run would end inside a surrogate pair
      LogCorrupt(key);
      if (!keepReadable) out->clear();
      return false;
    }
    out->emplace_back(value.substr(pos, end - pos));
    pos = end;
  }
  return true;
}

// Decoded lists by key, each remembered with the stored text it was decoded from.
struct CacheEntry {
  // Tells an absent key from a stored empty string, since raw is empty for both.
  bool present = false;
  bool failed = false;  // the value is not a readable string array (logged at every read)
  std::string raw;
  std::shared_ptr<const MarkList> list;
};
std::mutex g_cacheMutex;
// The transparent comparator lets MarkSnapshot look up a string_view without building a string.
std::map<std::string, CacheEntry, std::less<>> g_cache;

}  // namespace

std::string Base64Encode(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One or two bytes are left over. A single byte 3 gives v = 0x030000, whose top two sextets are
  // 0 and 48, so the output is "Aw==".
  if (const size_t rest = bytes.size() - i; rest > 0) {
    const uint32_t v = (uint32_t{bytes[i]} << 16) | (rest == 2 ? uint32_t{bytes[i + 1]} << 8 : 0);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool Base64Decode(std::string_view text, std::vector<uint8_t>* out) {
  out->clear();
  // Empty text passes and decodes to no bytes; Decode rejects that case itself because the type
  // byte is then missing.
  if (text.size() % 4 != 0) return false;
  out->reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char ch = text[i + static_cast<size_t>(k)];
      // Padding is accepted only in the last two places of the final group; anywhere else '='
      // falls through to Base64Value and fails.
      if (ch == '=' && last && k >= 2) {
        v[k] = 0;
        ++pad;
        continue;
      }
      if (pad > 0) return false;  // data after padding
      v[k] = Base64Value(ch);
      if (v[k] < 0) return false;
    }
    const uint32_t n = (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12) | (uint32_t(v[2]) << 6) | uint32_t(v[3]);
    out->push_back(static_cast<uint8_t>(n >> 16));
    // Each '=' stands for one byte fewer: "Aw==" yields one byte, "AwU=" two.
    if (pad < 2) out->push_back(static_cast<uint8_t>(n >> 8));
    if (pad < 1) out->push_back(static_cast<uint8_t>(n));
  }
  return true;
}

size_t Utf16Length(std::string_view utf8) {
  size_t units = 0;
  for (size_t i = 0; i < utf8.size();) {
    size_t nb, nu;
    NextChar(utf8, i, &nb, &nu);
    i += nb;
    units += nu;
  }
  return units;
}

bool StringArrayPrefs::SetStringArray(std::string_view key, const std::vector<std::string>& stringArray) {
  return SetStringArray(prefs::PlayerPrefs::Store(), key, stringArray);
}

bool DecodeReadable(std::string_view value, std::vector<std::string>* out) { return Decode({}, value, out, true); }

namespace {

// The stored text of a list; nullopt (logged) when an entry is too long.
std::optional<std::string> Encode(std::string_view key, const std::vector<std::string>& stringArray) {
  std::vector<uint8_t> bytes;
  bytes.reserve(stringArray.size() + 1);
  bytes.push_back(static_cast<uint8_t>(PrefsArrayType::String));
  size_t total = 0;
  for (const std::string& entry : stringArray) {
    const size_t units = Utf16Length(entry);
    // The length is stored in a single byte, so 255 is the largest that survives the cast below.
    if (units >= 256) {
      engine::Log::Error("Strings cannot be longer than 255 characters when setting " + std::string(key));
      return std::nullopt;
    }
    bytes.push_back(static_cast<uint8_t>(units));
    total += entry.size();
  }
  std::string value = Base64Encode(bytes);
  value.reserve(value.size() + 1 + total);
  value += '|';
  for (const std::string& entry : stringArray) value += entry;
  return value;
}

}  // namespace

std::optional<std::string> EncodeStringArray(std::string_view key, const std::vector<std::string>& list) {
  return Encode(key, list);
}

bool StringArrayPrefs::SetStringArray(prefs::PreferenceStore& store, std::string_view key,
                                      const std::vector<std::string>& stringArray) {
  std::optional<std::string> value = Encode(key, stringArray);
  if (!value) return false;
  store.SetString(key, *value);
  return true;
}

// The edit runs on more than one list: a copy here, then the value the store passes in. It must
// therefore give a sensible result on any list and not count on running once.
bool StringArrayPrefs::EditStringArray(prefs::PreferenceStore& store, std::string_view key,
                                       std::function<void(std::vector<std::string>&)> edit) {
  // Checked on the list as it is now, so a change that cannot be stored is refused at once.
  std::vector<std::string> now = GetStringArray(store, key);
  edit(now);
  // Only the success of this encoding matters; its text is discarded, because the stored value is
  // built in the callback.
  if (!Encode(key, now)) return false;
  // The closure owns copies of the key and the edit, so it does not depend on the caller's
  // string_view staying valid.
  store.EditString(key, [key = std::string(key), edit = std::move(edit)](std::optional<std::string> current) {
    std::vector<std::string> list;
    // What the file holds but cannot be read is never written over.
    if (current && !Decode(key, *current, &list)) return current;
    edit(list);
    std::optional<std::string> value = Encode(key, list);
    // The list here may differ from the one checked above, so encoding can still fail; the current
    // value is then kept.
    return value ? value : current;
  });
  return true;
}

bool StringArrayPrefs::EditStringArray(std::string_view key, std::function<void(std::vector<std::string>&)> edit) {
  return EditStringArray(prefs::PlayerPrefs::Store(), key, std::move(edit));
}

std::vector<std::string> StringArrayPrefs::GetStringArray(std::string_view key) {
  return GetStringArray(prefs::PlayerPrefs::Store(), key);
}

std::vector<std::string> StringArrayPrefs::GetStringArray(const prefs::PreferenceStore& store, std::string_view key) {
  std::vector<std::string> out;
  // Without the HasKey test, an absent key read as an empty string would be logged as corrupt.
  if (store.HasKey(key)) Decode(key, store.GetString(key), &out);
  return out;
}

MarkList::MarkList(std::vector<std::string> entries) : entries_(std::move(entries)) {
  // The sorted views point into the strings of entries_, so entries_ must not change after this.
  // Sorting views leaves the stored order intact for entries() while Contains can use binary
  // search.
  sorted_.assign(entries_.begin(), entries_.end());
  std::sort(sorted_.begin(), sorted_.end());
}

bool MarkList::Contains(std::string_view key) const { return std::binary_search(sorted_.begin(), sorted_.end(), key); }

std::shared_ptr<const MarkList> MarkSnapshot(std::string_view key) {
  prefs::PreferenceStore& store = prefs::PlayerPrefs::Store();
  const bool present = store.HasKey(key);
  std::string raw = present ? store.GetString(key) : std::string();
  std::lock_guard lock(g_cacheMutex);
  auto it = g_cache.find(key);
  // Comparing the stored text itself means no writer has to invalidate the cache; a changed value
  // simply fails to match.
  if (it != g_cache.end() && it->second.present == present && it->second.raw == raw) {
    // A corrupt value logs at every read, cached or not.
    if (it->second.failed) Decode(key, raw, nullptr);
    return it->second.list;
  }
  std::vector<std::string> entries;
  const bool failed = present && !Decode(key, raw, &entries);
  // A fresh list replaces the cached one instead of altering it, so callers holding the earlier
  // pointer keep an unchanged list. After a failed decode, entries is empty and so is the list.
  auto list = std::make_shared<const MarkList>(std::move(entries));
  CacheEntry& e = g_cache[std::string(key)];
  e.present = present;
  e.failed = failed;
  e.raw = std::move(raw);
  e.list = list;
  return list;
}

// Lists already handed out survive this, since their holders share ownership.
void ClearMarkCache() {
  std::lock_guard lock(g_cacheMutex);
  g_cache.clear();
}

}  // namespace lectio
