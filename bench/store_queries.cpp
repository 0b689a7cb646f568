// Navigation queries, caption refresh, verse formatting and mark-list reads on the English store.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/prefs/preference_store.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "store/verse_marks.hpp"
#include "store_common.hpp"

namespace lectio {
namespace {

struct Args {
  // Book, chapter and verse, copied from a store row by Sample. Books count from 1 here, which is
  // why the GetBookName query passes b - 1.
  int b, c, v;
};

// Positions spread over the whole store, a few past its ends.
const std::vector<Args>& Sample(const DBBible::Info& info) {
  // Built once from the first store passed in; later calls ignore their argument. That works
  // because EnglishStore hands out the same store for the whole process.
  static const std::vector<Args> sample = [&] {
    std::vector<Args> out;
    // The fixed seed makes repeated runs walk the same positions, so their timings can be
    // compared.
    std::mt19937 rng(7);
    const auto& list = info.dataList().bibleList;
    // Both bounds are inclusive, hence the - 1. The list must not be empty, or the unsigned
    // subtraction would wrap around.
    std::uniform_int_distribution<size_t> pick(0, list.size() - 1);
    // The count has to stay a power of two and agree with the 1023 mask in RunQuery.
    for (int i = 0; i < 1024; ++i) {
      const auto& r = list[pick(rng)];
      // Sixteen entries (i = 0, 64, ... 960) keep a real book and chapter but ask for verse 999,
      // so lookups that miss are timed too.
      out.push_back(i % 64 == 0 ? Args{r.book, r.chapter, 999} : Args{r.book, r.chapter, r.verse});
    }
    return out;
  }();
  return sample;
}

// 99 highlights and 99 underlines, some of them in Psalm 119 and Genesis 1.
void FillMarks() {
  static bool done = false;
  if (done) return;
  done = true;
  std::vector<std::string> high, under;
  for (int i = 1; i <= 99; ++i) {
    // Keys read book|chapter|verse. i = 30 gives 19|119|150, and i = 31 gives 40|4|31.
    high.push_back(i <= 30 ? "19|119|" + std::to_string(i * 5)
                           : "40|" + std::to_string(i % 28 + 1) + "|" + std::to_string(i));
    // i = 21 to 99 become verses 61 to 139 of Psalm 119, so the multiples of 5 from 65 to 135
    // carry both a highlight and an underline.
    under.push_back(i <= 20 ? "1|1|" + std::to_string(i) : "19|119|" + std::to_string(i + 40));
  }
  StringArrayPrefs::SetStringArray(kKeyForHightLight, high);
  StringArrayPrefs::SetStringArray(kKeyForUnderLine, under);
  // Bookmarks reuse the highlight keys, which gives BM_BookMarkPage 99 entries to page through.
  StringArrayPrefs::SetStringArray(kKeyForBookMark, high);
}

// The query is a template parameter rather than a std::function, so the compiler can inline it and
// the loop times little besides the query.
template <typename Query>
void RunQuery(benchmark::State& state, Query q) {
  const DBBible::Info* info = storebench::EnglishStore(state);
  if (!info) return;
  const auto& sample = Sample(*info);
  size_t i = 0;
  for (auto _ : state) {
    // The mask wraps 1023 back to 0 without a division in the timed loop. It would read past the
    // end if Sample returned fewer than 1024 entries.
    const Args& a = sample[i++ & 1023];
    benchmark::DoNotOptimize(q(*info, a));
  }
}

// The expression is pasted into a lambda, so it must call the store `s` and the position `a`.
// Commas inside call parentheses do not split the macro's arguments.
#define QUERY(name, expr)                                                        \
  void BM_##name(benchmark::State& state) {                                      \
    RunQuery(state, [](const DBBible::Info& s, const Args& a) { return expr; }); \
  }                                                                              \
  BENCHMARK(BM_##name);

QUERY(GetIndex_ForJumpToIndex, s.GetIndex_ForJumpToIndex(a.b, a.c, a.v))
QUERY(GetCurBookCount, s.GetCurBookCount(a.b, a.c, a.v))
QUERY(GetBookCount, s.GetBookCount(a.b))
QUERY(GetCurChapterCount, s.GetCurChapterCount(a.b, a.c))
QUERY(GetCurJustChapterCount, s.GetCurJustChapterCount(a.b, a.c))
QUERY(GetChapterCount, s.GetChapterCount() + a.b)
QUERY(GetJustChapterCount, s.GetJustChapterCount(a.b))
QUERY(GetChapterCountByBook, s.GetChapterCountByBook(a.b))
QUERY(GetVerseCountByBookWithChapter, s.GetVerseCountByBookWithChapter(a.b, a.c))
QUERY(GetBookName, s.GetBookName(a.b - 1))
QUERY(GetMenuName, s.GetMenuName(a.b % 4))
// What the main screen asks whenever its row changes: the row of the stored position and the
// six counts of its two position lines.
QUERY(CaptionRefresh, s.GetIndex_ForJumpToIndex(a.b, a.c, a.v) + s.GetCurBookCount(a.b, a.c, a.v) +
                          s.GetBookCount(a.b) + s.GetCurJustChapterCount(a.b, a.c) + s.GetJustChapterCount(a.b) +
                          s.GetCurChapterCount(a.b, a.c) + s.GetChapterCount())
#undef QUERY

void BM_GetText(benchmark::State& state) {
  FillMarks();
  RunQuery(state, [](const DBBible::Info& s, const Args& a) {
    // The clamp holds the row at the last one if a position resolves past the end, as the verse
    // 999 entries might.
    return s.GetText(std::min(s.GetIndex_ForJumpToIndex(a.b, a.c, a.v), s.GetCount_ByBible() - 1)).size();
  });
}
BENCHMARK(BM_GetText);

// Every row in reading order (the recycling list's fill pattern).
void BM_GetText_Sequential(benchmark::State& state) {
  const DBBible::Info* info = storebench::EnglishStore(state);
  if (!info) return;
  FillMarks();
  int row = 0;
  const int n = info->GetCount_ByBible();
  for (auto _ : state) {
    benchmark::DoNotOptimize(info->GetText(row).size());
    // The row carries over between iterations and returns to 0 after n - 1, so the run may be
    // longer than the store.
    if (++row == n) row = 0;
  }
}
BENCHMARK(BM_GetText_Sequential);

void BM_GetChpaterContent_Psalm119(benchmark::State& state) {
  const DBBible::Info* info = storebench::EnglishStore(state);
  if (!info) return;
  FillMarks();
  // FillMarks puts 30 highlights and 79 underlines in this chapter.
  for (auto _ : state) benchmark::DoNotOptimize(info->GetChpaterContent(19, 119).size());
}
BENCHMARK(BM_GetChpaterContent_Psalm119)->Unit(benchmark::kMicrosecond);

// Needs only the stored marks, not the Bible store. Read it against BM_DecodeMarkList99: the gap
// between the two is what caching saves.
void BM_ReadMarkList99(benchmark::State& state) {
  FillMarks();
  for (auto _ : state) benchmark::DoNotOptimize(TextUI::GetHighLightList().size());
}
BENCHMARK(BM_ReadMarkList99);

// The same read with every cache bypassed: decode the stored value afresh.
void BM_DecodeMarkList99(benchmark::State& state) {
  FillMarks();
  for (auto _ : state) benchmark::DoNotOptimize(StringArrayPrefs::GetStringArray(kKeyForHightLight).size());
}
BENCHMARK(BM_DecodeMarkList99);

void BM_BookMarkPage(benchmark::State& state) {
  const DBBible::Info* info = storebench::EnglishStore(state);
  if (!info) return;
  FillMarks();
  for (auto _ : state) benchmark::DoNotOptimize(info->GetStringByBookMarkList(0, 30).size());
}
BENCHMARK(BM_BookMarkPage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lectio
