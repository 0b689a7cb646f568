// The tools' decoded store as a file, read the way a tool maps it, up to the text store its
// sets set up and a search over its folded texts. The first byte picks how the rest is read:
//   bit 0  as it stands, or with its header made right (magic, format version, size, section
//          offsets, the block checksums), so the tables and the folded texts are what gets tested
//   bit 1  with the folded texts (a search run) or without (a lookup)
//   bit 2  the verses of one chapter alone (lookups only)
// The archive stamps asked for are the ones the file records, so a file is never merely stale.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "platform/prefs/preference_store.hpp"
#include "store/db_bible.hpp"
#include "store/decoded_store.hpp"
#include "store/store_files.hpp"

using namespace lectio;

namespace {

constexpr size_t kHeader = 48, kTables = 120;

uint64_t Get(const std::vector<uint8_t>& b, size_t at) {
  uint64_t v = 0;
  std::memcpy(&v, b.data() + at, 8);
  return v;
}
void Put(std::vector<uint8_t>& b, size_t at, uint64_t v, size_t n) { std::memcpy(b.data() + at, &v, n); }

void MakeHeaderRight(std::vector<uint8_t>& b) {
  std::memcpy(b.data(), "LECTIODS", 8);
  Put(b, 8, kDecodedStoreVersion, 4);
  Put(b, 12, 0, 4);
  // The block checksums are made again over what stands before them.
  uint64_t sums = Get(b, 40);
  if (sums < kTables || sums > b.size()) sums = b.size();
  b.resize(sums & ~uint64_t{3});
  uint64_t folded = Get(b, 24);
  if (folded < kTables || folded > b.size() || folded % 4) folded = b.size();
  Put(b, 24, folded, 8);
  SealDecodedStore(b);
}

// One file the target rewrites for every input; in memory, never on a disk.
const std::string& StoreFile() {
  static const std::string path = [] {
    const int fd = ::memfd_create("decoded_store", MFD_CLOEXEC);
    FUZZ_CHECK(fd >= 0);
    return "/proc/self/fd/" + std::to_string(fd);
  }();
  return path;
}

void Check(const DecodedSets& sets, bool withFolded) {
  DBBible::Info info;
  if (!SetupLanguage(info, "English", sets.menus, sets.verses, sets.bookNames)) return;
  if (withFolded) {
    FUZZ_CHECK(!sets.foldedStarts.empty() && sets.foldedStarts.back() == sets.foldedVerses.size());
    info.UseFoldedVerseCorpus(sets.foldedVerses, sets.foldedStarts, sets.mapping);
  }
  const int rows = info.GetCount_ByBible();
  for (int i = 0; i < rows && i < 20; ++i) {
    (void)info.GetText(i);
    (void)info.GetRealText(i);
  }
  for (const char* query : {"a", "LAMP", "\"the lamp\"", "ab cd"}) {
    DBBible::SearchRequest request;
    request.query = query;
    const DBBible::SearchPage page = info.GetSearchPage(request, 0, 30);
    FUZZ_CHECK(page.count >= 0 && page.count <= rows);
    FUZZ_CHECK(page.entries.size() <= 30);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  std::vector<uint8_t> bytes(data + 1, data + size);
  if ((mode & 1) && bytes.size() >= kTables) MakeHeaderRight(bytes);
  ArchiveStamps stamps;
  if (bytes.size() >= kTables) {
    for (size_t i = 0; i < 3; ++i) {
      const size_t at = kHeader + 24 * i;
      std::memcpy(&stamps[i].version, bytes.data() + at, 4);
      std::memcpy(&stamps[i].checksum, bytes.data() + at + 8, 8);
      std::memcpy(&stamps[i].bodySize, bytes.data() + at + 16, 8);
    }
  }
  const int fd = std::stoi(StoreFile().substr(std::strlen("/proc/self/fd/")));
  FUZZ_CHECK(::ftruncate(fd, 0) == 0);
  FUZZ_CHECK(::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()));
  const bool withFolded = mode & 2;
  std::optional<ChapterKey> chapter;
  if ((mode & 4) && !withFolded) chapter = ChapterKey{1, 1};
  const DataSetNames names{"Data_Bible_Menus_English", "Data_Bible_English", "Data_Bible_BookName_English"};
  std::string why;
  auto sets = OpenDecodedStore(StoreFile(), names, stamps, withFolded, &why, chapter);
  if (!sets) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  Check(*sets, withFolded);
  return 0;
}
