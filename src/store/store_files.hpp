#pragma once
// Builds a text store straight from archive files, without the engine: for command-line tools,
// tests and benchmarks. The reader itself loads through LoadAssets.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/language_code.hpp"
#include "store/db_bible.hpp"
#include "store/decoded_store.hpp"
#include "store/records.hpp"

namespace lectio {

// Reads one data set (the asset named `assetName` from its own archive in `archiveDir`).
// Null with one line in `error` when the archive or the asset is missing or unreadable.
std::shared_ptr<Data> ReadDataSet(const std::filesystem::path& archiveDir, std::string_view assetName,
                                  std::string* error);

// Calls the set-up of `language` (a class-name suffix, "Chinese_S") with three data sets; false
// when one is missing or of another class (the set-up stops there, as it does in the reader).
bool SetupLanguage(DBBible::Info& info, std::string_view language, const std::shared_ptr<Data>& menus,
                   const std::shared_ptr<Data>& bible, const std::shared_ptr<Data>& bibleName);

// Loads the three data sets of `code` from `archiveDir` and sets up `info`.
bool LoadStore(const std::filesystem::path& archiveDir, LanguageCode code, DBBible::Info& info, std::string* error);

// Where the decoded store of `code`'s texts in `archiveDir` is looked for, in order: beside the
// archives, then in the user's cache folder ($XDG_CACHE_HOME/lectio, else ~/.cache/lectio) for
// archives in a folder the user cannot write.
std::vector<std::filesystem::path> DecodedStoreCandidates(const std::filesystem::path& archiveDir, LanguageCode code);

// LoadStore for the tools: from the decoded store when one of the candidates is sound and
// current; otherwise from the archives, writing the decoded store for the next run into the
// first candidate that takes it. `forSearch` also hands the search the store's folded texts.
// `note`, when given, says which way it went and why. With `onlyChapter` (and not `forSearch`)
// a mapped store may set up that chapter's verses alone: enough to print the chapter or one of
// its verses, the same text as from the whole store (OpenDecodedStore).
bool LoadStoreMapped(const std::filesystem::path& archiveDir, LanguageCode code, DBBible::Info& info,
                     std::string* error, std::string* note = nullptr, bool forSearch = false,
                     const std::optional<ChapterKey>& onlyChapter = std::nullopt);

// The three data sets LoadStoreMapped sets up, the same way (mapped, else decoded and written);
// nullopt with one line in `error` when an archive is missing or unreadable.
std::optional<DecodedSets> ReadSetsMapped(const std::filesystem::path& archiveDir, LanguageCode code,
                                          std::string* error, std::string* note = nullptr, bool forSearch = false,
                                          const std::optional<ChapterKey>& onlyChapter = std::nullopt,
                                          const FoldedRowPick& pick = {});

// Page `startPage` of a search of `code`'s texts for the tools, as Info::GetSearchPage gives it
// over the whole store. A folded search of the whole text scans the mapped store's folded texts
// and sets up only the verse rows the page shows; any other search sets up the whole store.
// nullopt with one line in `error` as for LoadStoreMapped.
std::optional<DBBible::SearchPage> SearchStoreMapped(const std::filesystem::path& archiveDir, LanguageCode code,
                                                     const DBBible::SearchRequest& request, int startPage,
                                                     int pageCount, std::string* error, std::string* note = nullptr);

}  // namespace lectio
