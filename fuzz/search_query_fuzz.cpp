// What a reader types into the search field: the query (words, phrases, folding, word
// boundaries), the hits marked in a verse, and typed references and passages.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "fuzz_support.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/ui/markup.hpp"
#include "store/db_bible.hpp"
#include "store/search_fold.hpp"
#include "store/text_search.hpp"
#include "store/verse_reference.hpp"

using namespace lectio;

namespace {

bool ValidUtf8(const std::string& s) { return ui::EncodeUtf8(ui::DecodeUtf8(s)) == s; }

bool CharacterStart(const std::string& s, size_t at) {
  return at >= s.size() || (static_cast<unsigned char>(s[at]) & 0xC0) != 0x80;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const bool matchCase = in.ConsumeBool();
  const WordMatch words = in.PickValueInArray({WordMatch::Start, WordMatch::Whole, WordMatch::AnyPart});
  const std::string typed = in.ConsumeRandomLengthString(256);
  const std::string text = in.ConsumeRemainingBytesAsString();

  std::string folded;
  std::vector<uint32_t> origin;
  SearchFoldedWithOrigin(text, folded, origin);
  FUZZ_CHECK(origin.size() == folded.size() + 1);
  FUZZ_CHECK(origin.back() == text.size());
  for (size_t i = 1; i < origin.size(); ++i) FUZZ_CHECK(origin[i - 1] <= origin[i]);
  FUZZ_CHECK(folded == SearchFolded(text));

  const TextQuery query = ParseTextQuery(typed, matchCase, words);
  size_t last = 0;
  const bool valid = ValidUtf8(text) && ValidUtf8(typed);  // the store refuses other queries
  for (const auto& [first, end] : TermRanges(text, query)) {
    FUZZ_CHECK(first >= last && first < end && end <= text.size());
    // Marks fall between whole characters (where both sides are UTF-8).
    if (valid) FUZZ_CHECK(CharacterStart(text, first) && CharacterStart(text, end));
    last = end;
  }

  static DBBible::Info store;  // no verses: every name is of a book the text lacks
  static const ReferenceNames names = [] {
    ReferenceNames n;
    for (const auto& [name, book] : ParseReferenceTable("1: Genesis, Gen\n43: John, Jn, Joh, 요\n65: Jude\n"))
      n.Add(name, book);
    return n;
  }();
  const VerseReference ref = ResolveReference(typed, store, names);
  FUZZ_CHECK(!ref.found());
  if (ref.isReference()) FUZZ_CHECK(ref.book > 0);
  return 0;
}
