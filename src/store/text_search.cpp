#include "store/text_search.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>

#include <wordbreak.h>

#include "store/byte_search.hpp"
#include "store/search_fold.hpp"

namespace lectio {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The words of `s` joined by single spaces.
std::string JoinWords(std::string_view s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    const size_t start = i;
    while (i < s.size() && !IsBlank(s[i])) ++i;
    if (i > start) {
      if (!out.empty()) out += ' ';
      out.append(s.substr(start, i - start));
    }
  }
  return out;
}

// Typographic quotes count as the plain one.
size_t QuoteAt(std::string_view s, size_t i) {
  if (s[i] == '"') return 1;
  for (std::string_view q : {"\u201C", "\u201D", "\u201E", "\u00AB", "\u00BB", "\u300C", "\u300D"})
    if (s.substr(i, q.size()) == q) return q.size();
  return 0;
}

// An apostrophe, plain or typographic, at or just before `at`.
size_t ApostropheAt(std::string_view s, size_t at) {
  if (at < s.size() && s[at] == '\'') return 1;
  return s.compare(at, 3, "\u2019") == 0 ? 3 : 0;
}
bool ApostropheBefore(std::string_view s, size_t at) {
  return (at >= 1 && s[at - 1] == '\'') || (at >= 3 && s.compare(at - 3, 3, "\u2019") == 0);
}

// Whether a Unicode word boundary lies at byte `at` of `text` (the start of a character). The
// rules look at a few characters either side (two letters around an apostrophe or a point, a
// digit around a comma), so the library reads a window of those rather than the whole text.
bool WordBoundaryAt(std::string_view text, size_t at) {
  if (at == 0 || at >= text.size()) return true;
  // Most of what a search meets, where the two characters alone decide: letters and digits
  // hold together, a space parts what follows it.
  const auto before = static_cast<unsigned char>(text[at - 1]), after = static_cast<unsigned char>(text[at]);
  auto alnum = [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  if (alnum(before) && alnum(after)) return false;
  if (before == ' ' && after != ' ' && after < 0x80) return true;
  constexpr int kBack = 4, kAhead = 3;
  size_t from = at, to = at;
  // A character is at most four bytes long, whatever bytes that are not UTF-8 seem to say.
  auto continuation = [&](size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
  for (int k = 0; k < kBack && from > 0; ++k) {
    --from;
    for (int b = 0; b < 3 && from > 0 && continuation(from); ++b) --from;
  }
  for (int k = 0; k < kAhead && to < text.size(); ++k) {
    ++to;
    for (int b = 0; b < 3 && to < text.size() && continuation(to); ++b) ++to;
  }
  static std::once_flag once;
  std::call_once(once, [] { init_wordbreak(); });
  // Decoded here, so the library sees characters only: it stops at U+FFFF and gives up on bytes
  // that are not UTF-8 and on a flag's halves, which stand in as U+FFFD and a letter.
  utf32_t chars[(kBack + kAhead) * 4];  // bytes that are not UTF-8 are a character each
  size_t starts[std::size(chars)];
  size_t n = 0;
  for (size_t i = from; i < to && n < std::size(chars);) {
    size_t len = 0;
    char32_t c = DecodeUtf8At(text, i, &len);
    if (len == 1 && c >= 0x80) c = 0xFFFD;
    if (c == 0xFFFF) c = 0xFFFD;
    if (c >= 0x1F1E6 && c <= 0x1F1FF) c = U'A';
    starts[n] = i;
    chars[n++] = c;
    i += len;
  }
  char brks[std::size(chars)];
  set_wordbreaks_utf32(chars, n, nullptr, brks);
  for (size_t k = 1; k < n; ++k)
    if (starts[k] == at) return brks[k - 1] == WORDBREAK_BREAK;
  return false;  // inside a character
}

// Where words begin and end in one text. An apostrophe between letters also parts words here:
// "amour" begins a word in "l’amour", "love" is a whole word in "love’s".
class WordBreaks {
 public:
  explicit WordBreaks(std::string_view text) : text_(text) {}

  // A word begins at byte `at` (the start of a character).
  bool StartsAt(size_t at) const {
    if (at == 0 || ApostropheBefore(text_, at)) return true;
    size_t len = 0;
    if (IsCharacterWordScript(DecodeUtf8At(text_, at, &len))) return true;
    return WordBoundaryAt(text_, at);
  }
  // A word ends at byte `at` (the end of a character).
  bool EndsAt(size_t at) const {
    if (at >= text_.size() || ApostropheAt(text_, at)) return true;
    size_t k = at - 1;
    while (k > 0 && (static_cast<unsigned char>(text_[k]) & 0xC0) == 0x80) --k;
    size_t len = 0;
    if (IsCharacterWordScript(DecodeUtf8At(text_, k, &len))) return true;
    return WordBoundaryAt(text_, at);
  }
  bool Fits(size_t at, size_t size, WordMatch words) const {
    if (words == WordMatch::AnyPart) return true;
    return StartsAt(at) && (words == WordMatch::Start || EndsAt(at + size));
  }

 private:
  std::string_view text_;
};

// Whether `term` occurs in `text` from `from` on where `words` allows.
bool OccursFitting(std::string_view text, std::string_view term, size_t from, WordMatch words,
                   const WordBreaks& breaks) {
  for (size_t at = text.find(term, from); at != std::string_view::npos; at = text.find(term, at + 1))
    if (breaks.Fits(at, term.size(), words)) return true;
  return false;
}

// `inner` adds nothing to what `outer` matches under `words`.
bool Implied(const std::string& inner, const std::string& outer, WordMatch words) {
  switch (words) {
    case WordMatch::AnyPart: return outer.find(inner) != std::string::npos;
    case WordMatch::Start: return outer.starts_with(inner) || outer.find(" " + inner) != std::string::npos;
    case WordMatch::Whole: return (" " + outer + " ").find(" " + inner + " ") != std::string::npos;
  }
  return false;
}

}  // namespace

bool TermFitsWords(std::string_view text, size_t at, size_t size, WordMatch words) {
  WordBreaks breaks(text);
  return breaks.Fits(at, size, words);
}

TextQuery ParseTextQuery(std::string_view typed, bool matchCase, WordMatch words) {
  TextQuery q;
  q.matchCase = matchCase;
  q.words = words;
  auto add = [&](std::string_view term) {
    std::string t = JoinWords(term);
    if (t.empty()) return;
    if (!matchCase) t = SearchFolded(t);
    if (t.empty()) return;  // only characters folding leaves out (a zero-width space)
    if (std::find(q.terms.begin(), q.terms.end(), t) == q.terms.end()) q.terms.push_back(std::move(t));
  };
  size_t i = 0;
  while (i < typed.size()) {
    if (IsBlank(typed[i])) {
      ++i;
      continue;
    }
    if (const size_t open = QuoteAt(typed, i)) {
      // A phrase runs to the next quote, or to the end when it is not closed yet.
      size_t j = i + open, close = 0;
      while (j < typed.size() && (close = QuoteAt(typed, j)) == 0) ++j;
      add(typed.substr(i + open, j - i - open));
      i = j < typed.size() ? j + close : j;
      continue;
    }
    size_t j = i;
    while (j < typed.size() && !IsBlank(typed[j]) && QuoteAt(typed, j) == 0) ++j;
    add(typed.substr(i, j - i));
    i = j;
  }
  // A term inside another term adds nothing to what matches: keep the longer one only, so the
  // rarest term leads and marks do not nest.
  std::vector<std::string> kept;
  for (const std::string& t : q.terms) {
    bool inside = false;
    for (const std::string& o : q.terms)
      if (&o != &t && o.size() > t.size() && Implied(t, o, words)) inside = true;
    if (!inside) kept.push_back(t);
  }
  q.terms = std::move(kept);
  return q;
}

std::vector<std::pair<size_t, size_t>> TermRanges(std::string_view text, const TextQuery& query) {
  std::vector<std::pair<size_t, size_t>> ranges;
  if (query.empty()) return ranges;
  std::string folded;
  std::vector<uint32_t> origin;
  std::string_view hay = text;
  if (!query.matchCase) {
    SearchFoldedWithOrigin(text, folded, origin);
    hay = folded;
  }
  WordBreaks breaks(hay);
  for (const std::string& term : query.terms) {
    for (size_t at = hay.find(term); at != std::string_view::npos; at = hay.find(term, at + 1)) {
      if (!breaks.Fits(at, term.size(), query.words)) continue;
      size_t first = at, last = at + term.size();
      if (!query.matchCase) {
        first = origin[first];
        // The end of the original character the term's last byte came from.
        const uint32_t lastChar = origin[last - 1];
        size_t k = last;
        while (k < origin.size() - 1 && origin[k] == lastChar) ++k;
        last = origin[k];
      }
      ranges.emplace_back(first, last);
    }
  }
  std::sort(ranges.begin(), ranges.end());
  std::vector<std::pair<size_t, size_t>> merged;
  for (const auto& r : ranges) {
    if (!merged.empty() && r.first <= merged.back().second)
      merged.back().second = std::max(merged.back().second, r.second);
    else merged.push_back(r);
  }
  return merged;
}

TextSearch::TextSearch(std::vector<std::string_view> texts) : texts_(std::move(texts)) {}
TextSearch::~TextSearch() = default;

void TextSearch::UseFoldedCorpus(std::string_view text, std::vector<size_t> starts, std::shared_ptr<const void> keep) {
  std::call_once(foldedOnce_, [&] {
    folded_ = std::make_unique<Corpus>();
    folded_->text = text;
    folded_->starts = std::move(starts);
    folded_->keep = std::move(keep);
  });
}

const TextSearch::Corpus& TextSearch::CorpusFor(bool matchCase) const {
  auto build = [&](std::unique_ptr<Corpus>& c, bool fold) {
    c = std::make_unique<Corpus>();
    c->starts.reserve(texts_.size() + 1);
    // Texts that already lie one after another, each followed by a NUL (a mapped store), are
    // their own exact corpus. The byte after the last is only read once every earlier text sat
    // in the same block.
    bool inPlace = !fold && texts_.size() > 1;
    for (size_t i = 0; inPlace && i + 1 < texts_.size(); ++i)
      inPlace =
          texts_[i + 1].data() == texts_[i].data() + texts_[i].size() + 1 && texts_[i].data()[texts_[i].size()] == '\0';
    if (inPlace && texts_.back().data()[texts_.back().size()] == '\0') {
      const char* base = texts_.front().data();
      for (std::string_view t : texts_) c->starts.push_back(static_cast<size_t>(t.data() - base));
      c->starts.push_back(c->starts.back() + texts_.back().size() + 1);
      c->text = std::string_view(base, c->starts.back());
      return;
    }
    size_t total = 0;
    for (std::string_view t : texts_) total += t.size() + 1;
    c->joined.reserve(total + total / 16);
    for (std::string_view t : texts_) {
      c->starts.push_back(c->joined.size());
      if (fold) AppendSearchFolded(c->joined, t);
      else c->joined.append(t);
      c->joined += '\0';
    }
    c->starts.push_back(c->joined.size());
    c->text = c->joined;
  };
  if (matchCase) {
    std::call_once(exactOnce_, [&] { build(exact_, false); });
    return *exact_;
  }
  std::call_once(foldedOnce_, [&] { build(folded_, true); });
  return *folded_;
}

void TextSearch::ForEachMatch(const TextQuery& query, const std::function<bool(int)>& onMatch) const {
  const int n = static_cast<int>(texts_.size());
  if (query.empty()) {
    for (int row = 0; row < n; ++row)
      if (!onMatch(row)) return;
    return;
  }
  const Corpus& c = CorpusFor(query.matchCase);
  // The longest term leads the scan (it is the likeliest to be rare); the others are looked for
  // in each row it finds. A term holding a NUL could span rows: it matches nothing.
  std::vector<const std::string*> terms;
  for (const std::string& t : query.terms) {
    if (t.find('\0') != std::string::npos) return;
    terms.push_back(&t);
  }
  std::stable_sort(terms.begin(), terms.end(),
                   [](const std::string* a, const std::string* b) { return a->size() > b->size(); });
  const std::string& lead = *terms.front();
  const char* const begin = c.text.data();
  const char* const endOfText = begin + c.text.size();
  const char* from = begin;
  auto next = c.starts.begin();
  while (from < endOfText) {
    const char* hit = FindBytes(from, static_cast<size_t>(endOfText - from), lead);
    if (!hit) return;
    const size_t at = static_cast<size_t>(hit - begin);
    if (next + 8 < c.starts.end() && *(next + 8) <= at) next = std::upper_bound(next, c.starts.end(), at);
    else
      while (*next <= at) ++next;
    const int row = static_cast<int>(next - c.starts.begin()) - 1;
    const size_t rowBegin = *(next - 1), rowEnd = *next - 1;  // without its NUL
    bool all = true;
    if (query.words == WordMatch::AnyPart) {
      for (size_t k = 1; k < terms.size() && all; ++k)
        all = FindBytes(begin + rowBegin, rowEnd - rowBegin, *terms[k]) != nullptr;
    } else {
      const std::string_view rowText(begin + rowBegin, rowEnd - rowBegin);
      WordBreaks breaks(rowText);
      all = OccursFitting(rowText, lead, at - rowBegin, query.words, breaks);
      for (size_t k = 1; k < terms.size() && all; ++k) all = OccursFitting(rowText, *terms[k], 0, query.words, breaks);
    }
    if (all && !onMatch(row)) return;
    from = begin + *next;
  }
}

void TextSearch::ForEachSubstring(std::string_view needle, const std::function<bool(int)>& onMatch) const {
  const Corpus& c = CorpusFor(true);
  const char* const begin = c.text.data();
  const char* const endOfText = begin + c.text.size();
  const char* from = begin;
  auto next = c.starts.begin();
  while (from < endOfText) {
    const char* hit = FindBytes(from, static_cast<size_t>(endOfText - from), needle);
    if (!hit) return;
    const size_t at = static_cast<size_t>(hit - begin);
    // Matches move forward, so the row is found from the previous one (a binary search over the
    // rest when it lies far ahead).
    if (next + 8 < c.starts.end() && *(next + 8) <= at) next = std::upper_bound(next, c.starts.end(), at);
    else
      while (*next <= at) ++next;
    if (!onMatch(static_cast<int>(next - c.starts.begin()) - 1)) return;
    from = begin + *next;
  }
}

}  // namespace lectio
