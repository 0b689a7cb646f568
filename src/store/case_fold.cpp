/*
 * Lower-cases ASCII directly and sends other characters through decoding, a table lookup and
 * re-encoding, one character per step. A block map and then a binary search decide whether a code
 * point has a folding; without one the original bytes are copied unchanged. The string functions
 * share the same step, so the plain form and the one that records origins give identical text.
 */
#include "store/case_fold.hpp"

#include <algorithm>
#include <array>

namespace lectio {
namespace {

// Unused places in `to` are zero, and readers skip zeros. `from` must ascend through the table,
// since the binary search and kLastFolded both depend on it.
struct Fold {
  uint32_t from;
  uint32_t to[3];
};

constexpr Fold kFolds[] = {
#include "store/case_fold_table.inc"
};

constexpr uint32_t kLastFolded = kFolds[std::size(kFolds) - 1].from;

// Which 256-code-point blocks hold any folding: most text (CJK, Hangul, plain lower case)
// never reaches the table's search.
constexpr auto kBlocks = [] {
  std::array<bool, (kLastFolded >> 8) + 1> blocks{};
  for (const Fold& f : kFolds) blocks[f.from >> 8] = true;
  return blocks;
}();

// One character of `s` at `i`: its code point and byte length; an invalid byte reads as itself,
// one byte long, with `valid` false.
char32_t Decode(std::string_view s, size_t i, size_t* len, bool* valid) {
  const auto b = static_cast<unsigned char>(s[i]);
  *valid = true;
  if (b < 0x80) {
    *len = 1;
    return b;
  }
  // The lead byte gives the length: 0xC3 means 2, 0xE4 means 3, and a stray continuation byte
  // gives 0. The mask below then keeps its payload bits, 0x1F for length 2.
  const size_t n = (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) {
    *len = 1;
    *valid = false;
    return b;
  }
  char32_t cp = b & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) {
      *len = 1;
      *valid = false;
      return b;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  *len = n;
  return cp;
}

void Encode(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

const Fold* Find(char32_t cp) {
  // The range test comes first because kBlocks ends at the last folded block; a larger code point
  // could index past it.
  if (cp > kLastFolded || !kBlocks[cp >> 8]) return nullptr;
  const Fold* it =
      std::lower_bound(std::begin(kFolds), std::end(kFolds), cp, [](const Fold& f, char32_t c) { return f.from < c; });
  return it != std::end(kFolds) && it->from == cp ? it : nullptr;
}

// Appends the folding of the character at `i` and returns its byte length.
size_t AppendOne(std::string& out, std::string_view s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
    return 1;
  }
  size_t len;
  bool valid;
  const char32_t cp = Decode(s, i, &len, &valid);
  const Fold* f = valid ? Find(cp) : nullptr;
  if (!f) {
    out.append(s.data() + i, len);
    return len;
  }
  for (uint32_t to : f->to)
    if (to) Encode(out, to);
  return len;
}

}  // namespace

int FoldCodePoint(char32_t cp, char32_t to[3]) {
  const Fold* f = Find(cp);
  if (!f) {
    to[0] = cp;
    return 1;
  }
  int n = 0;
  for (uint32_t t : f->to)
    if (t) to[n++] = t;
  return n;
}

void AppendCaseFolded(std::string& out, std::string_view utf8) {
  out.reserve(out.size() + utf8.size());
  for (size_t i = 0; i < utf8.size();) i += AppendOne(out, utf8, i);
}

std::string CaseFolded(std::string_view utf8) {
  std::string out;
  AppendCaseFolded(out, utf8);
  return out;
}

void CaseFoldedWithOrigin(std::string_view utf8, std::string& out, std::vector<uint32_t>& origin) {
  out.clear();
  origin.clear();
  out.reserve(utf8.size());
  origin.reserve(utf8.size() + 1);
  for (size_t i = 0; i < utf8.size();) {
    const size_t before = out.size();
    const size_t len = AppendOne(out, utf8, i);
    // A character may fold to more or fewer bytes than it had, so the growth of `out` sets the
    // number of entries: "Éa" gives three bytes with origins 0, 0, 2, and then the closing 3.
    origin.insert(origin.end(), out.size() - before, static_cast<uint32_t>(i));
    i += len;
  }
  origin.push_back(static_cast<uint32_t>(utf8.size()));
}

}  // namespace lectio
