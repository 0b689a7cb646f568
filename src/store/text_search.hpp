#pragma once
// What a reader types into the search field, and finding it in a list of texts.
//
// The query: words separated by blanks find the texts holding every one of them, in any order;
// a "quoted phrase" finds its words together and in order. A term is found where a word begins
// (Unicode word boundaries; in scripts written without spaces at every character), as a whole
// word, or anywhere at all. Without matchCase both sides are compared in their search-folded
// form (case, accents, width; see search_fold.hpp); with it, exactly.
// The texts are searched through one joined corpus per form (exact, folded), built on first use,
// so this knows nothing of how the store keeps its verses: any list of texts (a reader's notes
// too) is searched by the same rules.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lectio {

// Where in a word a term may be found.
enum class WordMatch {
  Start,    // at the start of a word: "love" finds loved and lovely, not glove
  Whole,    // a word from its start to its end: "love" finds love alone
  AnyPart,  // anywhere, inside words too
};

struct TextQuery {
  // Each term is a word or a phrase (its words joined by one space), folded unless matchCase.
  std::vector<std::string> terms;
  bool matchCase = false;
  WordMatch words = WordMatch::AnyPart;

  bool empty() const { return terms.empty(); }
};

TextQuery ParseTextQuery(std::string_view typed, bool matchCase, WordMatch words = WordMatch::AnyPart);

// Whether the term found at [at, at + size) of `text` stands where `words` allows.
bool TermFitsWords(std::string_view text, size_t at, size_t size, WordMatch words);

// The byte ranges [first, second) of `text` where the query's terms occur, sorted and merged;
// under folding a range covers whole characters of the original text.
std::vector<std::pair<size_t, size_t>> TermRanges(std::string_view text, const TextQuery& query);

class TextSearch {
 public:
  // `texts` must outlive the search (the store's verse texts in row order).
  explicit TextSearch(std::vector<std::string_view> texts);
  ~TextSearch();

  size_t size() const { return texts_.size(); }
  // A folded corpus made ahead (a decoded store keeps one), used instead of folding every text
  // on first use: each text folded and followed by a NUL, starts[i] where row i begins, plus
  // the end. `keep` holds the text alive. Call before any search.
  void UseFoldedCorpus(std::string_view text, std::vector<size_t> starts, std::shared_ptr<const void> keep);
  // Calls onMatch with every row holding all terms, in row order, until it returns false. An
  // empty query matches every row.
  void ForEachMatch(const TextQuery& query, const std::function<bool(int)>& onMatch) const;
  // Calls onMatch with every row whose text holds `needle` byte for byte, in row order, until
  // it returns false. `needle` is not empty and holds no NUL.
  void ForEachSubstring(std::string_view needle, const std::function<bool(int)>& onMatch) const;

 private:
  struct Corpus {
    std::string_view text;       // every text, each followed by a NUL
    std::vector<size_t> starts;  // where each row begins, plus one end entry
    std::string joined;          // the text, when it was joined here
    std::shared_ptr<const void> keep;
  };
  const Corpus& CorpusFor(bool matchCase) const;

  std::vector<std::string_view> texts_;
  mutable std::once_flag exactOnce_, foldedOnce_;
  mutable std::unique_ptr<Corpus> exact_, folded_;
};

}  // namespace lectio
