// The Bible version key table (a database result set as JSON).
#include <string>

#include "import/bible_version_key.hpp"
#include "json_round_trip.hpp"

using namespace lectio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto base = fuzz::ReadAndRoundTrip<DBJson::BibleVersionKeyBase>(text);
  if (!base) return 0;
  DBJson::BibleVersionKeyInfo info;
  info.Setup(*base);
  FUZZ_CHECK(info.bibleVersionKeyDic.size() <= info.bibleVersionKeyList.size());
  // The table keeps the last row of each id.
  for (const DBJson::BibleVersionKeyData& row : info.bibleVersionKeyList) {
    FUZZ_CHECK(info.bibleVersionKeyDic.count(row.id) == 1);
  }
  if (!info.bibleVersionKeyList.empty()) {
    const DBJson::BibleVersionKeyData& last = info.bibleVersionKeyList.back();
    FUZZ_CHECK(info.bibleVersionKeyDic.at(last.id) == last);
  }
  return 0;
}
