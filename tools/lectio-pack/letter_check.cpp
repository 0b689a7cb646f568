#include "letter_check.hpp"

#include <cstdint>
#include <cstdio>
#include <span>

namespace lectio::pack {
namespace {

struct Range {
  char32_t first, last;
};

// The letters a language cannot be written without, and the share of all letters they make at
// the least in any real text of it (well below what whole Bibles show: German about 1.6%,
// French and Portuguese 3%, Spanish 4%; scripts of their own nearly all).
struct OwnLetters {
  std::string_view language;
  std::string_view named;  // for the message
  std::span<const Range> ranges;
  double minShare;
};

constexpr Range kGerman[] = {{U'ä', U'ä'}, {U'ö', U'ö'}, {U'ü', U'ü'}, {U'ß', U'ß'},
                             {U'Ä', U'Ä'}, {U'Ö', U'Ö'}, {U'Ü', U'Ü'}};
// Accented Latin letters: what French, Spanish, Portuguese and Italian add to the ASCII ones.
constexpr Range kAccented[] = {{0x00C0, 0x00D6}, {0x00D8, 0x00F6}, {0x00F8, 0x00FF}, {0x0152, 0x0153}};
constexpr Range kCyrillic[] = {{0x0400, 0x04FF}};
constexpr Range kHangul[] = {{0xAC00, 0xD7AF}, {0x1100, 0x11FF}, {0x3130, 0x318F}};
constexpr Range kKana[] = {{0x3040, 0x30FF}};
constexpr Range kHan[] = {{0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}};
constexpr Range kArabic[] = {{0x0600, 0x06FF}, {0x0750, 0x077F}};

constexpr OwnLetters kChecks[] = {
    {"German", "ä, ö, ü and ß", kGerman, 0.008},
    {"French", "accented letters", kAccented, 0.01},
    {"Spanish", "accented letters", kAccented, 0.01},
    {"Portuguese", "accented letters", kAccented, 0.01},
    {"Italian", "accented letters", kAccented, 0.002},
    {"Russian", "Cyrillic letters", kCyrillic, 0.9},
    {"Korean", "Hangul", kHangul, 0.5},
    {"Japanese", "kana", kKana, 0.3},
    {"Chinese_S", "Chinese characters", kHan, 0.9},
    {"Chinese_T", "Chinese characters", kHan, 0.9},
    {"Arabic", "Arabic letters", kArabic, 0.9},
};

constexpr Range kLetters[] = {{'A', 'Z'},       {'a', 'z'},       {0x00C0, 0x00D6}, {0x00D8, 0x00F6},
                              {0x00F8, 0x024F}, {0x0370, 0x052F}, {0x0590, 0x05FF}, {0x0600, 0x06FF},
                              {0x0750, 0x077F}, {0x1100, 0x11FF}, {0x3040, 0x30FF}, {0x3130, 0x318F},
                              {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7AF}, {0xF900, 0xFAFF}};

bool In(std::span<const Range> ranges, char32_t c) {
  for (const Range& r : ranges) {
    if (c >= r.first && c <= r.last) return true;
  }
  return false;
}

// Calls `f` with every code point of well-formed UTF-8; stray bytes are skipped.
template <typename F>
void ForEachCodePoint(std::string_view text, F&& f) {
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
      ++i;
      continue;
    }
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    f(c);
    i += length;
  }
}

}  // namespace

std::optional<std::string> LostLetters(std::string_view language, const std::vector<VerseRecord>& verses) {
  const OwnLetters* check = nullptr;
  for (const OwnLetters& c : kChecks) {
    if (c.language == language) check = &c;
  }
  if (!check) return std::nullopt;
  long letters = 0, own = 0;
  for (const VerseRecord& verse : verses) {
    ForEachCodePoint(verse.text, [&](char32_t c) {
      if (!In(kLetters, c)) return;
      ++letters;
      if (In(check->ranges, c)) ++own;
    });
  }
  if (letters < kMinLettersToJudge) return std::nullopt;
  const double share = static_cast<double>(own) / static_cast<double>(letters);
  if (share >= check->minShare) return std::nullopt;
  char line[200];
  std::snprintf(line, sizeof line, "%s make %.2f%% of its %ld letters, and %.*s text needs at least %.1f%%",
                std::string(check->named).c_str(), share * 100, letters, static_cast<int>(language.size()),
                language.data(), check->minShare * 100);
  return std::string(line);
}

}  // namespace lectio::pack
