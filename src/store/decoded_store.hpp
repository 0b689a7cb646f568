#pragma once
// A language's three data sets, decoded once and kept in a file the tools map in place: a run
// that prints one verse then reads a few pages instead of decompressing, checksumming and
// decoding the whole archives.
//
// The file records the stamp (format version, checksum, body size) of each archive it was
// decoded from and a checksum of each block of its own content; a run checks the blocks it reads. It is refused when it is damaged (its
// checksum), truncated (its recorded size), foreign (not such a file, another format version, or
// other data sets) or stale (an archive changed since); the caller then decodes the archives and
// writes it again.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archives/archive.hpp"
#include "platform/archives/record_table.hpp"
#include "store/records.hpp"

namespace lectio {

inline constexpr uint32_t kDecodedStoreVersion = 6;
// The bytes each of the store's checksums covers.
inline constexpr size_t kDecodedStoreBlock = 64 * 1024;
inline constexpr std::string_view kDecodedStoreExtension = ".lds";

// The three data sets of a language, in this order: menus, verses, book names.
using DataSetNames = std::array<std::string_view, 3>;
using ArchiveStamps = std::array<archives::ArchiveStamp, 3>;

struct DecodedSets {
  std::shared_ptr<Data> menus, verses, bookNames;
  // The verse texts search-folded (search_fold.hpp), each followed by a NUL, and where each verse
  // begins (plus the end); `mapping` holds the text alive (see Info::UseFoldedVerseCorpus).
  std::string_view foldedVerses;
  std::vector<size_t> foldedStarts;
  std::shared_ptr<const void> mapping;
};

// The checksum the store keeps of each of its blocks.
uint64_t DecodedStoreChecksum(std::span<const uint8_t> bytes);

// Appends the block checksums of a store's bytes (its header, stamps, tables and folded texts)
// and fills in the header's size and the checksums' place and own checksum: the last step of
// writing one (fuzzing makes headers right with it).
void SealDecodedStore(std::vector<uint8_t>& bytes);

// "english.lds" for the sets of "English".
std::string DecodedStoreName(std::string_view language);

// Writes the store of three decoded tables (in DataSetNames order) and the stamps of their
// archives, through a temporary file renamed into place, so a reader never maps a partial one.
bool WriteDecodedStore(const std::filesystem::path& file, const std::array<const archives::RecordTable*, 3>& tables,
                       const ArchiveStamps& stamps, std::string* error);

// A chapter whose verses alone a run needs.
struct ChapterKey {
  int32_t book = 0, chapter = 0;
};

// A run of the verse table's rows.
struct RowRange {
  size_t first = 0, count = 0;
};

// Given the folded verse texts and where each row begins (plus the end), the rows a search
// run sets up: those it shows; nullopt for all of them.
using FoldedRowPick =
    std::function<std::optional<RowRange>(std::string_view folded, const std::vector<size_t>& starts)>;

// Maps the store and decodes its sets; nullopt with one line in `why` when it is missing,
// damaged, truncated, foreign (`names` are the sets it must hold) or stale (`stamps` differ
// from those recorded). The folded texts are checked and handed out `withFolded` only, so a
// run that searches nothing does not read them. With `onlyChapter` the verse set holds that
// chapter's verses alone when they lie together in the store (as they do in every text), else
// all of them: a run that prints one chapter or verse then decodes a few records, not 31,000.
// With `pick` (and `withFolded`) the verse set holds the rows it picks, and the folded texts
// are theirs.
std::optional<DecodedSets> OpenDecodedStore(const std::filesystem::path& file, const DataSetNames& names,
                                            const ArchiveStamps& stamps, bool withFolded, std::string* why,
                                            const std::optional<ChapterKey>& onlyChapter = std::nullopt,
                                            const FoldedRowPick& pick = {});

}  // namespace lectio
