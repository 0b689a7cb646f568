// Archives and the record tables in them, up to the text store a data set sets up.
// The first byte picks what the rest is:
//   0  an archive file as it stands
//   1  an archive file whose header (magic, version, body size, checksum) is made right, so
//      the index (its declared sizes against the archive's budget) and the compressed assets
//      are what gets tested
//   2  a record table; when it decodes as an English data set, a text store is set up with it
//      and every navigation query is checked against the plain pass over the lists
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "platform/archives/archive.hpp"
#include "platform/prefs/preference_store.hpp"
#include "store/db_bible.hpp"
#include "store/records.hpp"
#include "store/store_files.hpp"

using namespace lectio;
using archives::Archive;
using archives::FieldType;
using archives::RecordTable;

namespace {

// 64-bit FNV-1a. Passing an earlier result as hash carries the sum on over a second range, which
// is how mode 1 leaves the checksum field out of its own sum. An empty range gives hash back
// unchanged.
uint64_t Fnv1a64(std::span<const uint8_t> bytes, uint64_t hash = 0xcbf29ce484222325ull) {
  for (uint8_t b : bytes) {
    hash ^= b;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// Writes the low size bytes of v, lowest first: 0x0102 with size 4 becomes 02 01 00 00. The size
// may be at most 8, as a wider shift of a 64-bit value is undefined, and the caller makes sure
// that p has the room.
void PutLe(uint8_t* p, uint64_t v, int size) {
  for (int i = 0; i < size; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A record table stays the same through its encoded form.
void CheckTable(const RecordTable& t) {
  for (size_t f = 0; f < t.fields().size(); ++f) {
    const int i = static_cast<int>(f);
    const size_t n = t.fields()[f].type == FieldType::Int32 ? t.IntColumn(i).size() : t.StringColumn(i).size();
    FUZZ_CHECK(n == t.RowCount());
    // Holds only while field names are unique, so a table that decodes with a repeated name fails
    // here.
    FUZZ_CHECK(t.FieldIndex(t.fields()[f].name) == i);
  }
  (void)t.IntAt(t.RowCount(), 0);
  (void)t.StringAt(t.RowCount(), static_cast<int>(t.fields().size()));
  // Two encodings are compared, not an encoding with the input, so the input itself need not be in
  // the form Encode writes.
  const std::vector<uint8_t> bytes = t.Encode();
  std::string error;
  auto again = RecordTable::Decode(bytes, &error);
  FUZZ_CHECK(again && again->Encode() == bytes);
}

void OpenArchive(std::span<const uint8_t> file) {
  std::string error;
  auto archive = Archive::FromBytes(file, &error);
  if (!archive) {
    // A refused archive has to say why.
    FUZZ_CHECK(!error.empty());
    return;
  }
  uint64_t unpacked = 0;
  for (const std::string& name : archive->AssetNames()) {
    const std::vector<uint8_t>* bytes = archive->Find(name);
    // The two ways to read an asset, a pointer from Find and the value from Load, must agree for
    // each listed name.
    FUZZ_CHECK(bytes && archive->Load(name) == *bytes);
    unpacked += bytes->size();
    // The declared sizes were held to one budget before anything was unpacked.
    FUZZ_CHECK(unpacked <= archives::kMaxArchiveBytes);
    // An asset that is no record table gives nothing here and is passed over; that is not a
    // failure.
    if (auto table = archive->LoadTable(name, &error)) CheckTable(*table);
  }
}

// The rows must fit the fields in number, order and type. A failed check in here points to the
// target's own sample data, not to the fuzzed input.
std::shared_ptr<Data> MadeUpSet(std::string className, std::vector<archives::Field> fields,
                                std::vector<std::vector<RecordTable::Value>> rows) {
  auto table = std::make_shared<RecordTable>(std::move(className), std::move(fields));
  for (auto& row : rows) FUZZ_CHECK(table->AddRow(std::move(row)));
  std::string error;
  auto set = DecodeAnyDataSet(std::move(table), &error);
  FUZZ_CHECK(set);
  return set;
}

// Small made-up English sets to stand beside the one the input gives.
struct EnglishSets {
  std::shared_ptr<Data> menus, bible, names;
};
const EnglishSets& Defaults() {
  // Built on the first call and then shared by all later inputs, so callers must not change the
  // sets behind the pointers. Book 1 has two chapters, of two verses and one, and book 2 has a
  // single verse, so counts differ by book and by chapter.
  static const EnglishSets sets{
      MadeUpSet("Data_Bible_Menus_English", {{"index", FieldType::Int32}, {"menu_name", FieldType::String}},
                {{1, std::string("Menu one")}, {2, std::string("Menu two")}}),
      MadeUpSet("Data_Bible_English",
                {{"book", FieldType::Int32},
                 {"chapter", FieldType::Int32},
                 {"verse", FieldType::Int32},
                 {"text", FieldType::String}},
                {{1, 1, 1, std::string("alpha [b]one[/b]")},
                 {1, 1, 2, std::string("beta two")},
                 {1, 2, 1, std::string("gamma three")},
                 {2, 1, 1, std::string("delta four")}}),
      MadeUpSet("Data_Bible_BookName_English",
                {{"book", FieldType::Int32},
                 {"book_name", FieldType::String},
                 {"testament", FieldType::String},
                 {"composition", FieldType::String}},
                {{1, std::string("First"), std::string("O"), std::string("x")},
                 {2, std::string("Second"), std::string("N"), std::string("y")}}),
  };
  return sets;
}

// Takes any three numbers, whether or not such a verse exists: for a missing one the store and the
// plain pass must still give the same answer.
void CheckQueries(const DBBible::Info& info, int b, int c, int v) {
  namespace ref = DBBible::reference;
  const DBBible::Data& d = info.dataList();
  FUZZ_CHECK(info.GetIndex_ForJumpToIndex(b, c, v) == ref::GetIndex_ForJumpToIndex(d, b, c, v));
  FUZZ_CHECK(info.GetBookName(b) == ref::GetBookName(d, b));
  FUZZ_CHECK(info.GetMenuName(b) == ref::GetMenuName(d, b));
  FUZZ_CHECK(info.GetCurBookCount(b, c, v) == ref::GetCurBookCount(d, b, c, v));
  FUZZ_CHECK(info.GetBookCount(b) == ref::GetBookCount(d, b));
  FUZZ_CHECK(info.GetCurChapterCount(b, c) == ref::GetCurChapterCount(d, b, c));
  FUZZ_CHECK(info.GetCurJustChapterCount(b, c) == ref::GetCurJustChapterCount(d, b, c));
  FUZZ_CHECK(info.GetJustChapterCount(b) == ref::GetJustChapterCount(d, b));
  FUZZ_CHECK(info.GetChapterCountByBook(b) == ref::GetChapterCountByBook(d, b));
  FUZZ_CHECK(info.GetVerseCountByBookWithChapter(b, c) == ref::GetVerseCountByBookWithChapter(d, b, c));
  // Checked by range instead of against a reference: the result is a valid row index, or 0 when
  // there are no rows.
  const int near = info.GetNearestIndex(b, c, v);
  FUZZ_CHECK(near >= 0 && (near < info.GetCount_ByBible() || (near == 0 && info.GetCount_ByBible() == 0)));
  (void)info.GetChpaterContent(b, c);
}

void CheckStore(const std::shared_ptr<Data>& set) {
  // Copies the three pointers, so putting the input's set in place of one leaves the shared
  // defaults as they are.
  EnglishSets sets = Defaults();
  if (std::dynamic_pointer_cast<const Data_Bible_English>(set)) sets.bible = set;
  else if (std::dynamic_pointer_cast<const Data_Bible_BookName_English>(set)) sets.names = set;
  else if (std::dynamic_pointer_cast<const Data_Bible_Menus_English>(set)) sets.menus = set;
  else return;
  DBBible::Info info;
  // A set that decoded must also set up, even when its books do not match those of the two default
  // sets beside it.
  FUZZ_CHECK(SetupLanguage(info, "English", sets.menus, sets.bible, sets.names));
  FUZZ_CHECK(info.GetChapterCount() == DBBible::reference::GetChapterCount(info.dataList()));
  const int rows = info.GetCount_ByBible();
  const auto& verses = info.dataList().bibleList;
  // Forty rows at most, which bounds the time one input takes, since each row runs every query
  // twice.
  for (int i = 0; i < rows && i < 40; ++i) {
    const DBBible::Bible& r = verses[static_cast<size_t>(i)];
    CheckQueries(info, r.book, r.chapter, r.verse);
    // Neighbours, where sums and differences of stored numbers go past the int range.
    CheckQueries(info, r.book + (r.book < INT_MAX), r.chapter - (r.chapter > INT_MIN), r.verse);
    (void)info.GetText(i);
    (void)info.GetText2(i);
    (void)info.GetRealText(i);
  }
  for (int x : {INT_MIN, -1, 0, 1, INT_MAX}) CheckQueries(info, x, x, x);
  (void)info.GetText(rows);
  (void)info.GetText2(-1);
  // The cut counts bytes, so the keyword may end inside a multi-byte character, and it is empty
  // when the first verse has no text.
  const std::string keyword = rows > 0 ? std::string(verses[0].text.substr(0, 3)) : std::string("a");
  const int matches = info.GetCountBySearchKeyword(keyword);
  FUZZ_CHECK(matches >= 0 && matches <= rows);
  // Asking for 30 entries from 0 gives 30 when 45 rows match and 7 when 7 do.
  FUZZ_CHECK(info.GetEntriesBySearchKeyword(0, 30, keyword).size() == static_cast<size_t>(std::min(matches, 30)));
  (void)info.GetStringByBookMarkList(0, 30);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Runs once before the first input and keeps preferences in memory for the whole run.
  prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0] % 3;
  // A copy, because mode 1 writes into it and the fuzzer's own buffer must stay unchanged.
  std::vector<uint8_t> rest(data + 1, data + size);
  if (mode == 0) {
    OpenArchive(rest);
  } else if (mode == 1) {
    // The header takes 32 bytes; with fewer, the writes below would pass the end and the body size
    // would wrap around.
    if (rest.size() < 32) return 0;
    std::memcpy(rest.data(), "LECTIOAR", 8);
    PutLe(rest.data() + 8, archives::kFormatVersion, 4);
    // The body is what follows the header: 100 bytes in all give 68. Bytes 12 to 15 stay as the
    // input has them.
    PutLe(rest.data() + 16, rest.size() - 32, 8);
    const std::span<const uint8_t> bytes(rest);
    // Has to come last: the sum covers bytes 0 to 23, with the version and size just written, then
    // the body from byte 32, skipping the checksum's own place at 24 to 31.
    PutLe(rest.data() + 24, Fnv1a64(bytes.subspan(32), Fnv1a64(bytes.first(24))), 8);
    OpenArchive(rest);
  } else {
    std::string error;
    auto table = RecordTable::Decode(rest, &error);
    if (!table) return 0;
    CheckTable(*table);
    // The table is moved from here on, so CheckTable has to run before this. A sound table that is
    // no known data set gives null and ends the run quietly.
    auto set = DecodeAnyDataSet(std::make_shared<const RecordTable>(std::move(*table)), &error);
    if (set) CheckStore(set);
  }
  return 0;
}
