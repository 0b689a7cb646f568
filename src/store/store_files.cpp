/*
 * Turns the archives of a language into a filled DBBible::Info, or answers one page of a search. A
 * load takes three data sets in a fixed order, menus, verses, book names, and SetupLanguage casts
 * them to the language's own types. LoadStore decodes the archives each time; the mapped path
 * first tries a decoded store whose stamps stand for the archives, and otherwise decodes them and
 * tries to leave such a store for the next run. SearchStoreMapped builds on the mapped path and
 * can narrow the rows set up to those around the wanted page.
 */
#include "store/store_files.hpp"

#include <cstdlib>
#include <limits>

#include "platform/archives/archive.hpp"
#include "store/base_loader.hpp"
#include "store/decoded_store.hpp"
#include "store/language_sets.hpp"
#include "store/text_search.hpp"

namespace lectio {

std::shared_ptr<Data> ReadDataSet(const std::filesystem::path& archiveDir, std::string_view assetName,
                                  std::string* error) {
  std::string why;
  auto archive = archives::Archive::FromFile(archiveDir / BaseLoader::ArchiveNameOf(assetName), &why);
  if (!archive) {
    if (error) *error = why;
    return nullptr;
  }
  auto decoded = archive->DecodeTable(assetName, &why);
  if (!decoded) {
    if (error) *error = std::string(assetName) + ": " + why;
    return nullptr;
  }
  // The table is shared because the decoded records go on viewing its texts after this function
  // returns. It is held non-const so that it can be trimmed once decoding has succeeded.
  auto table = std::make_shared<archives::RecordTable>(std::move(*decoded));
  auto set = DecodeAnyDataSet(table, &why);
  if (!set && error) *error = why;
  // The records hold the numbers now; the table stays only for the texts they view.
  if (set) table->KeepOnlyTexts();
  return set;
}

// A set of another type than the language expects turns into a null pointer in the cast and
// reaches the Setup call as null. A language not listed here returns false with `info` untouched.
bool SetupLanguage(DBBible::Info& info, std::string_view language, const std::shared_ptr<Data>& menus,
                   const std::shared_ptr<Data>& bible, const std::shared_ptr<Data>& bibleName) {
  using std::dynamic_pointer_cast;
  // Korean stands apart because its menus have a type of their own; the other languages share the
  // English menus type.
  if (language == "Korean")
    return info.Setup_Korean(dynamic_pointer_cast<const Data_Bible_Menus_Korean>(menus),
                             dynamic_pointer_cast<const Data_Bible_Korean>(bible),
                             dynamic_pointer_cast<const Data_Bible_BookName_Korean>(bibleName));
  auto englishMenus = dynamic_pointer_cast<const Data_Bible_Menus_English>(menus);
// The name serves both as text and as part of identifiers: LECTIO_SETUP(German) compares with
// "German", then calls Setup_German with Data_Bible_German and Data_Bible_BookName_German. The
// spelling must therefore match the language string exactly.
#define LECTIO_SETUP(Lang)                                                                       \
  if (language == #Lang)                                                                         \
    return info.Setup_##Lang(englishMenus, dynamic_pointer_cast<const Data_Bible_##Lang>(bible), \
                             dynamic_pointer_cast<const Data_Bible_BookName_##Lang>(bibleName));
  LECTIO_SETUP(English)
  LECTIO_SETUP(Japanese)
  LECTIO_SETUP(German)
  LECTIO_SETUP(French)
  LECTIO_SETUP(Russian)
  LECTIO_SETUP(Spanish)
  LECTIO_SETUP(Chinese_S)
  LECTIO_SETUP(Chinese_T)
  LECTIO_SETUP(Italian)
  LECTIO_SETUP(Portuguese)
  LECTIO_SETUP(Arabic)
#undef LECTIO_SETUP
  return false;
}

bool LoadStore(const std::filesystem::path& archiveDir, LanguageCode code, DBBible::Info& info, std::string* error) {
  const LanguageSets& sets = LanguageSetsFor(code);
  std::shared_ptr<Data> loaded[3];
  std::string_view names[3] = {sets.menuSet, sets.verseSet, sets.bookNameSet};
  for (int i = 0; i < 3; ++i) {
    loaded[i] = ReadDataSet(archiveDir, names[i], error);
    if (!loaded[i]) return false;
  }
  return SetupLanguage(info, sets.language, loaded[0], loaded[1], loaded[2]);
}

// Places for the decoded store in order of preference: beside the archives, then one cache
// directory. A cache variable counts only as an absolute path, so an empty or relative
// XDG_CACHE_HOME falls back to HOME, and with neither usable the archive directory is the sole
// candidate.
std::vector<std::filesystem::path> DecodedStoreCandidates(const std::filesystem::path& archiveDir, LanguageCode code) {
  const std::string name = DecodedStoreName(LanguageSetsFor(code).language);
  std::vector<std::filesystem::path> out{archiveDir / name};
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  if (cache && *cache == '/') out.push_back(std::filesystem::path(cache) / "lectio" / name);
  else if (home && *home == '/') out.push_back(std::filesystem::path(home) / ".cache" / "lectio" / name);
  return out;
}

std::optional<DecodedSets> ReadSetsMapped(const std::filesystem::path& archiveDir, LanguageCode code,
                                          std::string* error, std::string* note, bool forSearch,
                                          const std::optional<ChapterKey>& onlyChapter, const FoldedRowPick& pick) {
  const LanguageSets& sets = LanguageSetsFor(code);
  const DataSetNames names{sets.menuSet, sets.verseSet, sets.bookNameSet};
  ArchiveStamps stamps;
  bool stamped = true;
  // One missing stamp ends the loop and rules out both opening and writing a store, since there is
  // nothing complete to compare it with. The reason is dropped here because reading the archive
  // below gives its own.
  for (size_t i = 0; i < 3 && stamped; ++i) {
    auto stamp = archives::ReadArchiveStamp(archiveDir / BaseLoader::ArchiveNameOf(names[i]), nullptr);
    if (stamp) stamps[i] = *stamp;
    stamped = stamp.has_value();
  }
  std::string why;
  const auto candidates = DecodedStoreCandidates(archiveDir, code);
  for (size_t c = 0; stamped && c < candidates.size(); ++c) {
    std::string refused;
    if (auto mapped = OpenDecodedStore(candidates[c], names, stamps, forSearch, &refused, onlyChapter, pick)) {
      if (note) *note = "mapped " + candidates[c].string();
      return mapped;
    }
    // The first refusal is the one kept for the note, that of the preferred place.
    if (why.empty()) why = candidates[c].string() + ": " + refused;
  }

  std::shared_ptr<const archives::RecordTable> tables[3];
  DecodedSets out;
  // Lets one loop fill the three named members; the order must stay that of `names`, `stamps` and
  // `tables`.
  std::shared_ptr<Data>* loaded[3] = {&out.menus, &out.verses, &out.bookNames};
  for (size_t i = 0; i < 3; ++i) {
    std::string reason;
    auto archive = archives::Archive::FromFile(archiveDir / BaseLoader::ArchiveNameOf(names[i]), &reason);
    if (archive) tables[i] = archive->LoadTable(names[i], &reason);
    if (archive && !tables[i]) reason = std::string(names[i]) + ": " + reason;
    if (tables[i]) *loaded[i] = DecodeAnyDataSet(tables[i], &reason);
    // One check covers a failed open, a failed table and a failed decode, as each leaves the set
    // null and `reason` filled by the step that failed. The tables stay untrimmed because
    // WriteDecodedStore takes them afterwards.
    if (!*loaded[i]) {
      if (error) *error = reason;
      return std::nullopt;
    }
  }
  // An archive without a readable stamp was read above all the same (its own error when it
  // is not whole); no store is written for it.
  std::string written = "not written";
  // The first place that accepts the store ends the loop. Failing everywhere does not fail the
  // load: the reasons are strung together for the note and the decoded sets are returned.
  for (size_t c = 0; stamped && c < candidates.size(); ++c) {
    std::string failed;
    if (WriteDecodedStore(candidates[c], {tables[0].get(), tables[1].get(), tables[2].get()}, stamps, &failed)) {
      written = "written to " + candidates[c].string();
      break;
    }
    written += "; " + failed;
  }
  if (note) *note = "decoded the archives (" + why + "); " + written;
  return out;
}

bool LoadStoreMapped(const std::filesystem::path& archiveDir, LanguageCode code, DBBible::Info& info,
                     std::string* error, std::string* note, bool forSearch,
                     const std::optional<ChapterKey>& onlyChapter) {
  auto decoded = ReadSetsMapped(archiveDir, code, error, note, forSearch, onlyChapter);
  if (!decoded) return false;
  if (!SetupLanguage(info, LanguageSetsFor(code).language, decoded->menus, decoded->verses, decoded->bookNames))
    return false;
  // Sets decoded from the archives come without a mapping, and then no folded corpus is attached.
  if (forSearch && decoded->mapping)
    info.UseFoldedVerseCorpus(decoded->foldedVerses, std::move(decoded->foldedStarts), decoded->mapping);
  return true;
}

std::optional<DBBible::SearchPage> SearchStoreMapped(const std::filesystem::path& archiveDir, LanguageCode code,
                                                     const DBBible::SearchRequest& request, int startPage,
                                                     int pageCount, std::string* error, std::string* note) {
  const TextQuery query = ParseTextQuery(request.query, request.matchCase, request.words);
  // The folded texts answer a folded search of the whole text; any other is the whole store's.
  const bool scanFolded = !request.matchCase && request.scope == DBBible::SearchScope::Bible && startPage >= 0 &&
                          pageCount > 0 && DBBible::IsValidUtf8(request.query);
  long count = 0;
  bool scanned = false;
  FoldedRowPick pick;
  if (scanFolded)
    pick = [&](std::string_view folded, const std::vector<size_t>& starts) -> std::optional<RowRange> {
      // `starts` has one entry more than there are rows, hence the minus one. The row texts can be
      // empty views because the folded corpus is what gets searched.
      TextSearch search(std::vector<std::string_view>(starts.size() - 1));
      search.UseFoldedCorpus(folded, starts, nullptr);
      // Page 2 of 20 takes matches 40 to 59, counted from zero: `low` is the row of match 40 and
      // `high` one past the row of match 59. This relies on rows arriving in ascending order. A
      // page beyond the last match leaves both at 0, an empty range.
      const long first = static_cast<long>(startPage) * pageCount, end = first + pageCount;
      size_t low = 0, high = 0;
      search.ForEachMatch(query, [&](int row) {
        if (count >= first && count < end) {
          if (count == first) low = static_cast<size_t>(row);
          high = static_cast<size_t>(row) + 1;
        }
        // Counting goes on past the page's end, since the total is reported with the page.
        ++count;
        return true;
      });
      scanned = true;
      return RowRange{low, high - low};
    };
  auto decoded = ReadSetsMapped(archiveDir, code, error, note, true, std::nullopt, pick);
  if (!decoded) return std::nullopt;
  DBBible::Info info;
  if (!SetupLanguage(info, LanguageSetsFor(code).language, decoded->menus, decoded->verses, decoded->bookNames)) {
    if (error) *error = "the data sets do not set up the texts";
    return std::nullopt;
  }
  if (decoded->mapping)
    info.UseFoldedVerseCorpus(decoded->foldedVerses, std::move(decoded->foldedStarts), decoded->mapping);
  // Without a scan, as when the archives were decoded, all verses are set up and the page is taken
  // by its real number. After a scan the range starts at the page's first match, so the page is
  // number 0 there; rows in between that do not match are sifted out by this second search.
  if (!scanned) return info.GetSearchPage(request, startPage, pageCount);
  // The verses set up are the page's matches and no others.
  DBBible::SearchPage page = info.GetSearchPage(request, 0, pageCount);
  // The search above saw just the picked rows, so its count is replaced by the scan's total,
  // capped at what an int holds.
  page.count = static_cast<int>(std::min<long>(count, std::numeric_limits<int>::max()));
  return page;
}

}  // namespace lectio
