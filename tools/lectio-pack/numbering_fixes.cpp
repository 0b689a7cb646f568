/*
 * Expands a table of verse pairs into one fix for each module verse, and turns a fix into the
 * reference code for its KJV places. LoadNumberingFixes reads both sides of a pair with ParseSpan,
 * checks that their shapes fit together and appends the fixes in table order. One malformed pair
 * rejects the whole table, so a caller never works with half of it.
 */
#include "numbering_fixes.hpp"

#include <charconv>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "books.hpp"
#include "store/verse_identity.hpp"

namespace lectio::pack {
namespace {

struct Span {
  int book = 0, chapter = 0, first = 0, last = 0;
};

// The whole text must be a number: "4a" and an empty text both fail.
bool ParseInt(std::string_view text, int* value) {
  const auto [at, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return ec == std::errc() && at == text.data() + text.size();
}

// "Job 39:4-30" or "Job 39:30".
std::optional<Span> ParseSpan(std::string_view text) {
  // In "Job 39:4-30" the space is at 3 and the colon at 6, so the chapter is "39" and the verses
  // are "4-30".
  const size_t space = text.find(' '), colon = text.find(':');
  if (space == std::string_view::npos || colon == std::string_view::npos || colon < space) return std::nullopt;
  const CanonBook* book = FindCanonBook(text.substr(0, space));
  if (!book) return std::nullopt;
  Span span{book->number};
  const std::string_view verses = text.substr(colon + 1);
  const size_t dash = verses.find('-');
  if (!ParseInt(text.substr(space + 1, colon - space - 1), &span.chapter) ||
      !ParseInt(verses.substr(0, dash), &span.first)) {
    return std::nullopt;
  }
  span.last = span.first;
  if (dash != std::string_view::npos && !ParseInt(verses.substr(dash + 1), &span.last)) return std::nullopt;
  // Verse 0 is let through because a pair may name a psalm's title. Bounding `last` by 255 bounds
  // `first` too, as it is never greater.
  if (span.chapter < 1 || span.first < 0 || span.last < span.first || span.last > 255) return std::nullopt;
  return span;
}

}  // namespace

int FixedReference(const NumberingFix& fix) {
  if (fix.kjv.empty()) return kNoReference;
  const auto [chapter, verse] = fix.kjv.front();
  if (fix.kjv.size() == 1 && chapter == fix.chapter && verse == fix.verse) return kOwnReference;
  // Only the first place and the count are packed, so the places must be consecutive verses of one
  // chapter: 38:39 and 38:40 become chapter 38, verse 39, count 2.
  return PackReference(chapter, verse, static_cast<int>(fix.kjv.size()));
}

std::filesystem::path NumberingFixesFile(const std::filesystem::path& config) {
  return config.parent_path() / "numbering.json";
}

std::optional<NumberingFixes> LoadNumberingFixes(const std::filesystem::path& file, std::string* error) {
  NumberingFixes fixes;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return fixes;
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, bad JSON gives a discarded value, which is no object and so fails the
  // check below.
  const nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
  auto fail = [&](const std::string& why) -> std::optional<NumberingFixes> {
    *error = file.string() + ": " + why;
    return std::nullopt;
  };
  if (!in || !root.is_object()) return fail("not a JSON object of modules");
  for (const auto& [module, pairs] : root.items()) {
    if (!pairs.is_array()) return fail(module + " must list pairs of verses");
    for (const nlohmann::json& pair : pairs) {
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
        return fail(module + ": each entry is [\"OSIS C:V\", \"OSIS C:V\"]");
      const std::optional<Span> from = ParseSpan(pair[0].get<std::string>());
      const std::optional<Span> to = ParseSpan(pair[1].get<std::string>());
      // A range may only face a single starting verse, and verse 0 may only face a single verse,
      // alone.
      if (!from || !to || from->book != to->book || (from->first != from->last && to->first != to->last) ||
          (to->first == 0 && (from->first != from->last || to->last != 0)))
        return fail(module + ": " + pair.dump() + " is no pair of verses of one book");
      // Verse 0 is a psalm's title, which the KJV leaves unnumbered: no place.
      const bool title = to->last == 0;
      for (int v = from->first; v <= from->last; ++v) {
        NumberingFix fix{from->book, from->chapter, v, {}};
        if (from->first != from->last) {
          // Job 39:1-3 paired with 38:39 gives 38:39, 38:40 and 38:41, one to each verse.
          fix.kjv.push_back({to->chapter, to->first + (v - from->first)});
        } else {
          // For a title the list stays empty, which FixedReference turns into kNoReference.
          for (int k = to->first; k <= to->last && !title; ++k) fix.kjv.push_back({to->chapter, k});
        }
        fixes[module].push_back(std::move(fix));
      }
    }
  }
  return fixes;
}

}  // namespace lectio::pack
