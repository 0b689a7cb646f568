/*
 * Copies label text to plain text in one pass from left to right, dropping each bracketed run that
 * passes the tag test and keeping every other byte.
 */
#include "store/markup.hpp"

#include <cctype>

namespace lectio {
namespace {

bool IsHex(std::string_view s) {
  for (char ch : s)
    if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
  return true;
}

// Length of the tag starting at text[i] (a "["), or 0 when it is not a tag.
size_t TagLength(std::string_view text, size_t i) {
  const size_t close = text.find(']', i + 1);
  if (close == std::string_view::npos) return 0;
  const std::string_view inner = text.substr(i + 1, close - i - 1);
  const size_t len = close - i + 1;
  // Hex of any other length is text, so "[1234]" stays.
  if ((inner.size() == 6 || inner.size() == 8) && IsHex(inner)) return len;
  if (inner.rfind("url=", 0) == 0) return len;
  for (std::string_view tag :
       {"-", "b", "/b", "i", "/i", "u", "/u", "s", "/s", "c", "/c", "sub", "/sub", "sup", "/sup", "/url"})
    if (inner == tag) return len;
  return 0;
}

}  // namespace

std::string StripMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '[') {
      // A length of 0 falls through to the copy, so an unclosed "[" is kept.
      if (const size_t n = TagLength(text, i)) {
        i += n;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

}  // namespace lectio
