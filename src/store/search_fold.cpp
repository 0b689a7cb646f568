#include "store/search_fold.hpp"

#include <utf8proc.h>

namespace lectio {
namespace {

constexpr utf8proc_option_t kDecompose =
    static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT | UTF8PROC_CASEFOLD | UTF8PROC_IGNORE);

bool IsMarkCategory(utf8proc_category_t c) {
  return c == UTF8PROC_CATEGORY_MN || c == UTF8PROC_CATEGORY_MC || c == UTF8PROC_CATEGORY_ME;
}

// The half-width voicing marks are letters by category but belong to the kana before them.
bool IsHalfWidthVoicing(char32_t cp) { return cp == 0xFF9E || cp == 0xFF9F; }

// Belongs to the character before it (a combining mark of any kind).
bool IsAttached(char32_t cp) {
  if (cp < 0x300) return false;
  if (IsHalfWidthVoicing(cp)) return true;
  const utf8proc_property_t* p = utf8proc_get_property(static_cast<utf8proc_int32_t>(cp));
  return p->combining_class != 0 || IsMarkCategory(static_cast<utf8proc_category_t>(p->category));
}

bool IsHangulSyllable(char32_t cp) { return cp >= 0xAC00 && cp <= 0xD7A3; }

// A mark that makes a letter of its own and so stays: the kana voicing marks, and the breve of
// the Cyrillic short i after its base.
bool KeepsMark(char32_t mark, char32_t base) {
  return mark == 0x3099 || mark == 0x309A || (mark == 0x0306 && base == 0x0438);
}

// UTF-8 of one code point, as utf8proc writes it.
void Encode(std::string& out, char32_t cp) {
  utf8proc_uint8_t bytes[4];
  const utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(cp), bytes);
  out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
}

// Folds the piece at `i` (a character and the marks attached to it) onto `out`; returns its
// byte length. `buf` is scratch space kept between calls.
size_t AppendPiece(std::string& out, std::string_view s, size_t i, std::vector<utf8proc_int32_t>& buf) {
  const auto b = static_cast<unsigned char>(s[i]);
  // Most text: a plain letter not followed by a mark.
  const bool nextPlain = i + 1 >= s.size() || static_cast<unsigned char>(s[i + 1]) < 0xCC;
  if (b < 0x80 && nextPlain) {
    out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
    return 1;
  }
  size_t len = 0;
  const char32_t first = DecodeUtf8At(s, i, &len);
  if (len == 1 && b >= 0x80) {  // not UTF-8: passes through
    out += static_cast<char>(b);
    return 1;
  }
  size_t end = i + len;
  while (end < s.size()) {
    size_t n = 0;
    const char32_t cp = DecodeUtf8At(s, end, &n);
    if (n == 1 && static_cast<unsigned char>(s[end]) >= 0x80) break;
    if (!IsAttached(cp)) break;
    end += n;
  }
  if (end == i + len) {
    // One character alone: most of every script has nothing to fold.
    if (b < 0x80) {
      out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
      return 1;
    }
    if (IsHangulSyllable(first)) {
      out.append(s.data() + i, len);
      return len;
    }
    const utf8proc_property_t* p = utf8proc_get_property(static_cast<utf8proc_int32_t>(first));
    if (p->decomp_seqindex == UINT16_MAX && p->casefold_seqindex == UINT16_MAX && !p->ignorable &&
        !IsMarkCategory(static_cast<utf8proc_category_t>(p->category))) {
      out.append(s.data() + i, len);
      return len;
    }
  }
  buf.clear();
  for (size_t k = i; k < end;) {
    size_t n = 0;
    const char32_t cp = DecodeUtf8At(s, k, &n);
    k += n;
    int boundclass = 0;
    const size_t at = buf.size();
    buf.resize(at + 32);
    utf8proc_ssize_t got =
        utf8proc_decompose_char(static_cast<utf8proc_int32_t>(cp), buf.data() + at, 32, kDecompose, &boundclass);
    if (got > 32) {  // a long compatibility form: again with room enough
      buf.resize(at + static_cast<size_t>(got));
      got = utf8proc_decompose_char(static_cast<utf8proc_int32_t>(cp), buf.data() + at, got, kDecompose, &boundclass);
    }
    if (got < 0) {  // not a character utf8proc knows: kept as it is
      buf.resize(at);
      buf.push_back(static_cast<utf8proc_int32_t>(cp));
    } else {
      buf.resize(at + static_cast<size_t>(got));
    }
  }
  // Marks go, except those that make a letter of their own.
  size_t kept = 0;
  char32_t base = 0;
  for (const utf8proc_int32_t cp : buf) {
    const auto c = static_cast<char32_t>(cp);
    const utf8proc_property_t* p = utf8proc_get_property(cp);
    if (IsMarkCategory(static_cast<utf8proc_category_t>(p->category)) && !KeepsMark(c, base)) continue;
    if (!IsMarkCategory(static_cast<utf8proc_category_t>(p->category))) base = c;
    buf[kept++] = cp;
  }
  const utf8proc_ssize_t n =
      kept ? utf8proc_normalize_utf32(buf.data(), static_cast<utf8proc_ssize_t>(kept), UTF8PROC_COMPOSE) : 0;
  for (utf8proc_ssize_t k = 0; k < n; ++k) Encode(out, static_cast<char32_t>(buf[static_cast<size_t>(k)]));
  return end - i;
}

}  // namespace

char32_t DecodeUtf8At(std::string_view s, size_t i, size_t* len) {
  const auto b = static_cast<unsigned char>(s[i]);
  *len = 1;
  if (b < 0x80) return b;
  const size_t n = (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return b;
  char32_t cp = b & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return b;
    cp = (cp << 6) | (c & 0x3F);
  }
  *len = n;
  return cp;
}

bool IsCharacterWordScript(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x2FDF) ||  // radicals
         (cp >= 0x3005 && cp <= 0x3007) ||  // 々 〆 〇
         (cp >= 0x3040 && cp <= 0x30FF) ||  // hiragana, katakana
         (cp >= 0x31F0 && cp <= 0x31FF) ||  // katakana extensions
         (cp >= 0x3400 && cp <= 0x4DBF) ||  // CJK extension A
         (cp >= 0x4E00 && cp <= 0x9FFF) ||  // CJK ideographs
         (cp >= 0xF900 && cp <= 0xFAFF) ||  // compatibility ideographs
         (cp >= 0xFF66 && cp <= 0xFF9F) ||  // half-width katakana
         (cp >= 0x20000 && cp <= 0x3FFFF);  // supplementary ideographs
}

void AppendSearchFolded(std::string& out, std::string_view utf8) {
  out.reserve(out.size() + utf8.size());
  std::vector<utf8proc_int32_t> buf;
  for (size_t i = 0; i < utf8.size();) i += AppendPiece(out, utf8, i, buf);
}

std::string SearchFolded(std::string_view utf8) {
  std::string out;
  AppendSearchFolded(out, utf8);
  return out;
}

void SearchFoldedWithOrigin(std::string_view utf8, std::string& out, std::vector<uint32_t>& origin) {
  out.clear();
  origin.clear();
  out.reserve(utf8.size());
  origin.reserve(utf8.size() + 1);
  std::vector<utf8proc_int32_t> buf;
  for (size_t i = 0; i < utf8.size();) {
    const size_t before = out.size();
    const size_t len = AppendPiece(out, utf8, i, buf);
    origin.insert(origin.end(), out.size() - before, static_cast<uint32_t>(i));
    i += len;
  }
  origin.push_back(static_cast<uint32_t>(utf8.size()));
}

}  // namespace lectio
