/*
 * Reads a compiled gettext catalog into a sorted map from key to text. Load gathers the file's
 * bytes and passes them to Parse, which settles the byte order from the first word, checks the
 * header, and then walks the key table and the text table in step. Reader bounds-checks each
 * access, and the first failure discards the whole catalog, so a caller never sees a partly filled
 * one.
 */
#include "store/message_catalog.hpp"

#include <cstdint>
#include <fstream>

namespace lectio {
namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kMagicSwapped = 0xde120495;

// Returning nullopt_t lets a caller record the reason and leave in one statement; a null `error`
// drops the reason.
std::nullopt_t Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return std::nullopt;
}

struct Reader {
  std::string_view bytes;
  bool swapped = false;

  bool Word(std::size_t at, std::uint32_t* out) const {
    // Subtracting after the first test keeps the check from wrapping, as at + 4 could for a huge
    // offset.
    if (at > bytes.size() || bytes.size() - at < 4) return false;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
      // Unswapped, the first byte is the lowest: DE 12 04 95 reads as 0x950412de on any host.
      v |= swapped ? byte << (8 * (3 - i)) : byte << (8 * i);
    }
    *out = v;
    return true;
  }

  // Entry `i` of the string table at `table`: a length and an offset, the string NUL-ended.
  bool String(std::uint32_t table, std::uint32_t i, std::string_view* out) const {
    std::uint32_t length = 0, offset = 0;
    const std::size_t at = static_cast<std::size_t>(table) + std::size_t{8} * i;
    if (!Word(at, &length) || !Word(at + 4, &offset)) return false;
    // The `<=` leaves room for the closing NUL: with 100 bytes, offset 90 allows length 9, whose
    // NUL is byte 99, but not length 10.
    if (offset > bytes.size() || bytes.size() - offset <= length || bytes[offset + length] != '\0') return false;
    *out = bytes.substr(offset, length);
    return true;
  }
};

}  // namespace

std::string ContextKey(std::string_view context, std::string_view key) {
  std::string out(context);
  out += '\4';
  out += key;
  return out;
}

std::optional<MessageCatalog> MessageCatalog::Parse(std::string_view bytes, std::string* error) {
  if (bytes.size() > kMaxBytes) return Fail(error, "catalog too large");
  Reader r{bytes};
  std::uint32_t magic = 0, revision = 0, count = 0, originals = 0, translations = 0;
  if (!r.Word(0, &magic)) return Fail(error, "too short for a catalog");
  // The magic is read unswapped; a match with its reversed form turns swapping on for every later
  // word.
  if (magic == kMagicSwapped) {
    r.swapped = true;
  } else if (magic != kMagic) {
    return Fail(error, "not a compiled gettext catalog");
  }
  if (!r.Word(4, &revision) || !r.Word(8, &count) || !r.Word(12, &originals) || !r.Word(16, &translations))
    return Fail(error, "header cut short");
  if ((revision >> 16) > 1) return Fail(error, "unknown catalog revision");
  // Each entry takes 8 bytes in both tables; a count the file cannot hold is refused before use.
  if (count > bytes.size() / 16) return Fail(error, "entry count larger than the file");

  MessageCatalog catalog;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string_view key, text;
    if (!r.String(originals, i, &key) || !r.String(translations, i, &text))
      return Fail(error, "string outside the file");
    // A plural entry holds its forms NUL-separated; the first (singular) form is the one shown.
    key = key.substr(0, key.find('\0'));
    text = text.substr(0, text.find('\0'));
    if (key.empty()) continue;  // the header, or an entry without a key
    // A repeated key keeps the text of its last entry.
    catalog.entries_.insert_or_assign(std::string(key), std::string(text));
  }
  return catalog;
}

std::optional<MessageCatalog> MessageCatalog::Load(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail(error, "cannot be read");
  std::string bytes;
  char buffer[16384];
  // The last, short block makes read() fail but still leaves a count in gcount(), so it is
  // appended before the loop ends.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxBytes) return Fail(error, "catalog too large");
  }
  return Parse(bytes, error);
}

const std::string* MessageCatalog::Find(std::string_view key) const {
  auto it = entries_.find(key);
  if (it == entries_.end() || it->second.empty()) return nullptr;
  return &it->second;
}

const std::string* MessageCatalog::Find(std::string_view context, std::string_view key) const {
  return Find(ContextKey(context, key));
}

}  // namespace lectio
