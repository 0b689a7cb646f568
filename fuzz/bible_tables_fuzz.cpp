// The six JSON Bible tables; the first byte picks the table the rest is read as.
#include <string>

#include "import/db_json_tables.hpp"
#include "json_round_trip.hpp"

using namespace lectio;

namespace {

// Text the reader refuses ends the run quietly. Accepted text has already passed the round trip
// when Setup builds the table from it.
template <typename BaseData, typename Info>
void ReadTable(std::string_view text) {
  const auto base = fuzz::ReadAndRoundTrip<BaseData>(text);
  if (!base) return;
  Info info;
  info.Setup(*base);
}

void ReadAsv(std::string_view text) {
  const auto base = fuzz::ReadAndRoundTrip<DBJsonTable_ASV::BaseData>(text);
  if (!base) return;
  DBJsonTable_ASV::Info info;
  info.Setup(*base);
  const int rows = static_cast<int>(info.dataList.size());
  for (const DBJsonTable_ASV::Data& r : info.dataList) {
    // Each row is looked up by its own book, chapter and verse. Only the range of the index is
    // checked, not that it is this very row, so rows that repeat a reference pass too.
    const int at = info.GetJumpToIndex(r.b, r.c, r.v);
    FUZZ_CHECK(at >= 0 && at < rows);
    FUZZ_CHECK(info.GetCurBookCount(r.b, r.c, r.v) <= info.GetBookCount(r.b));
    // The row being looked up counts itself, so neither count can be 0.
    FUZZ_CHECK(info.GetVerseCountByBookWithChapter(r.b, r.c) >= 1);
    FUZZ_CHECK(info.GetChapterCountByBook(r.b) >= 1);
  }
}

void ReadKey(std::string_view text) {
  const auto base = fuzz::ReadAndRoundTrip<DBJsonKeyEnglish::BaseData>(text);
  if (!base) return;
  DBJsonKeyEnglish::Info info;
  info.Setup(*base);
  for (const DBJsonKeyEnglish::Data& r : info.dataList) (void)info.GetBookName(r.b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Without this return, data[0] would be read past the end and size - 1 would wrap round.
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The remainder gives every byte value a table: 7 % 6 is 1, the key table.
  switch (data[0] % 6) {
    case 0: ReadAsv(text); break;
    case 1: ReadKey(text); break;
    case 2: ReadTable<DBJsonBibleKorean::BaseData, DBJsonBibleKorean::Info>(text); break;
    case 3: ReadTable<DBJsonBibleJapanese::BaseData, DBJsonBibleJapanese::Info>(text); break;
    case 4: ReadTable<DBJsonBibleNameKorean::BaseData, DBJsonBibleNameKorean::Info>(text); break;
    case 5: ReadTable<DBJsonBibleNameJapanese::BaseData, DBJsonBibleNameJapanese::Info>(text); break;
  }
  return 0;
}
