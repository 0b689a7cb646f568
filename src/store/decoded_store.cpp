// Decoded store layout (integers little-endian; every part starts 4-aligned):
//
//   offset  size  field
//   0       8     magic "LECTIODS"
//   8       4     format version (kDecodedStoreVersion)
//   12      4     0
//   16      8     file size
//   24      8     where the folded texts begin (F)
//   32      8     checksum over the block checksums
//   40      8     where the block checksums begin (B)
//   48      72    per archive (menus, verses, book names): u32 format version, u32 0,
//                 u64 checksum, u64 body size, as its header gives them
//   120           three tables in the same order, each:
//                   u32 class-name length, the name, padding
//                   u32 field count; per field: u32 type, u32 name length, the name, padding
//                   u32 row count
//                   per field, Int32: row count i32; String: u32 text bytes, row count + 1 u32
//                   offsets into the texts, the texts each followed by a NUL, padding
//   F             the verses' texts search-folded, laid out as a String column of
//                 the verse table's rows
//   B             a u64 checksum of each 64 KiB block of bytes [48, F), then of [F, B) (each
//                 part's last block shorter)
// A run checks the blocks it reads and no others: one that prints a verse reads its chapter's
// few blocks, not the whole store, and a lookup never the folded texts.
//
// Mapped, the Int32 columns and offsets are read in place and each text is a view of the file.
#include "store/decoded_store.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "platform/archives/safe_file.hpp"
#include "store/mapped_table.hpp"
#include "store/search_fold.hpp"

namespace lectio {
namespace {

static_assert(std::endian::native == std::endian::little, "the decoded store is read in place");

constexpr char kMagic[8] = {'L', 'E', 'C', 'T', 'I', 'O', 'D', 'S'};
constexpr size_t kHeaderSize = 48;
constexpr size_t kStampSize = 24;
constexpr size_t kTablesFrom = kHeaderSize + 3 * kStampSize;

// A fast 64-bit checksum, not for security: it tells a damaged file from a sound one. Eight
// independent lanes take 64 bytes a round (the processor runs them side by side); each word is
// added to the lane beside its own, and the product of its two halves, mixed with a key, to its
// own (the scheme of XXH3's inner loop). Any one changed word changes a lane by exactly its
// difference; the lanes and the length are mixed at the end.
uint64_t Checksum(std::span<const uint8_t> bytes) {
  constexpr uint64_t kKey[8] = {0x9E3779B185EBCA87ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                                0x85EBCA77C2B2AE63ull, 0x27D4EB2F165667C5ull, 0x94D049BB133111EBull,
                                0xBF58476D1CE4E5B9ull, 0xD6E8FEB86659FD93ull};
  uint64_t lane[8] = {kKey[0], kKey[1], kKey[2], kKey[3], kKey[4], kKey[5], kKey[6], kKey[7]};
  const uint8_t* p = bytes.data();
  size_t n = bytes.size();
  for (; n >= 64; p += 64, n -= 64) {
    uint64_t w[8];
    std::memcpy(w, p, 64);
    for (int i = 0; i < 8; ++i) {
      const uint64_t k = w[i] ^ kKey[i];
      lane[i ^ 1] += w[i];
      lane[i] += (k & 0xFFFFFFFFu) * (k >> 32);
    }
  }
  uint64_t h = bytes.size() * kKey[0];
  for (int i = 0; i < 8; ++i) h = std::rotl(h ^ (lane[i] * kKey[(i + 3) % 8]), 27) * kKey[1];
  for (; n > 0; --n, ++p) h = std::rotl(h ^ (*p * kKey[0]), 11) * kKey[1];
  h ^= h >> 33;
  h *= kKey[1];
  h ^= h >> 29;
  return h;
}

}  // namespace

uint64_t DecodedStoreChecksum(std::span<const uint8_t> bytes) { return Checksum(bytes); }

namespace {

void Pad(std::vector<uint8_t>& out) {
  while (out.size() % 4) out.push_back(0);
}
template <typename T>
void Put(std::vector<uint8_t>& out, T v) {
  const size_t at = out.size();
  out.resize(at + sizeof(T));
  std::memcpy(out.data() + at, &v, sizeof(T));
}
void PutText(std::vector<uint8_t>& out, std::string_view text) {
  Put<uint32_t>(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
  Pad(out);
}

// Reads the layout back; every read checks the bytes left.
class Cursor {
 public:
  explicit Cursor(std::span<const uint8_t> bytes, size_t pos) : bytes_(bytes), pos_(pos) {}
  const uint8_t* At() const { return bytes_.data() + pos_; }
  bool U32(uint32_t* v) {
    if (bytes_.size() - pos_ < 4) return false;
    std::memcpy(v, bytes_.data() + pos_, 4);
    pos_ += 4;
    return true;
  }
  // `n` bytes in place, the cursor moved past them and their padding.
  const uint8_t* Take(size_t n) {
    const size_t padded = (n + 3) & ~size_t{3};
    if (n > bytes_.size() - pos_ || padded > bytes_.size() - pos_) return nullptr;
    const uint8_t* at = bytes_.data() + pos_;
    pos_ += padded;
    return at;
  }
  bool Text(std::string* s) {
    uint32_t n;
    const uint8_t* at = U32(&n) ? Take(n) : nullptr;
    if (!at) return false;
    s->assign(reinterpret_cast<const char*>(at), n);
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_;
};

// A table as laid out in the store: its columns in place, and where its bytes lie. Nothing in
// it is checked yet but that every part lies inside the file (CheckRows checks the rows a run
// takes).
struct StoredTable {
  MappedTable table;
  const uint8_t* head = nullptr;  // from the class name up to the first column
  size_t headSize = 0;
  std::vector<uint32_t> blobSizes;  // per column (0 for Int32 ones)
};

std::optional<StoredTable> ReadTable(Cursor& in, const std::shared_ptr<const MappedFile>& file, std::string* why) {
  auto fail = [&](const char* reason) -> std::optional<StoredTable> {
    *why = reason;
    return std::nullopt;
  };
  const uint8_t* head = in.At();
  std::string className;
  uint32_t fieldCount = 0;
  if (!in.Text(&className) || !in.U32(&fieldCount) || fieldCount > 64) return fail("malformed table header");
  std::vector<archives::Field> fields(fieldCount);
  for (auto& f : fields) {
    uint32_t type = 0;
    if (!in.U32(&type) || !in.Text(&f.name)) return fail("malformed field");
    if (type != static_cast<uint32_t>(archives::FieldType::Int32) &&
        type != static_cast<uint32_t>(archives::FieldType::String))
      return fail("unknown field type");
    f.type = static_cast<archives::FieldType>(type);
  }
  uint32_t rows = 0;
  if (!in.U32(&rows) || rows > kMaxDataSetRows) return fail("malformed row count");
  const size_t headSize = static_cast<size_t>(in.At() - head);
  std::vector<MappedTable::Column> columns(fieldCount);
  std::vector<uint32_t> blobSizes(fieldCount, 0);
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].type == archives::FieldType::Int32) {
      const uint8_t* at = in.Take(size_t{4} * rows);
      if (!at) return fail("a column runs past the end");
      columns[i].ints = reinterpret_cast<const int32_t*>(at);
      continue;
    }
    const uint8_t* offsets = in.U32(&blobSizes[i]) ? in.Take(size_t{4} * (rows + size_t{1})) : nullptr;
    const uint8_t* blob = offsets ? in.Take(blobSizes[i]) : nullptr;
    if (!blob) return fail("a column runs past the end");
    columns[i].texts = {reinterpret_cast<const uint32_t*>(offsets), reinterpret_cast<const char*>(blob), rows};
  }
  return StoredTable{MappedTable(file, std::move(className), std::move(fields), std::move(columns), rows), head,
                     headSize, std::move(blobSizes)};
}

// The checksum blocks: the tables' bytes [48, F) and the folded texts' [F, B) each in 64 KiB
// blocks of their own, so a run that reads one part never checks the other.
struct BlockLayout {
  size_t foldedFrom, sumsFrom;
  size_t tableBlocks() const { return (foldedFrom - kHeaderSize + kDecodedStoreBlock - 1) / kDecodedStoreBlock; }
  size_t count() const { return tableBlocks() + (sumsFrom - foldedFrom + kDecodedStoreBlock - 1) / kDecodedStoreBlock; }
  // The block holding byte `at` (in [48, B)).
  size_t Of(size_t at) const {
    return at < foldedFrom ? (at - kHeaderSize) / kDecodedStoreBlock
                           : tableBlocks() + (at - foldedFrom) / kDecodedStoreBlock;
  }
  // Block `b`'s bytes: where they begin and how many.
  std::pair<size_t, size_t> Span(size_t b) const {
    const size_t t = tableBlocks();
    const size_t begin = b < t ? kHeaderSize + b * kDecodedStoreBlock : foldedFrom + (b - t) * kDecodedStoreBlock;
    return {begin, std::min(kDecodedStoreBlock, (b < t ? foldedFrom : sumsFrom) - begin)};
  }
};

// The store's block checksums: each block is checked once, the first time a run reads from it.
class BlockCheck {
 public:
  BlockCheck(std::span<const uint8_t> bytes, BlockLayout layout)
      : bytes_(bytes), layout_(layout), checked_(layout.count(), false) {}
  // Whether every block holding [at, at + n) is sound.
  bool Cover(const void* at, size_t n) {
    if (n == 0) return true;
    const size_t from = static_cast<size_t>(static_cast<const uint8_t*>(at) - bytes_.data());
    if (from < kHeaderSize || from + n > layout_.sumsFrom) return false;
    for (size_t b = layout_.Of(from); b <= layout_.Of(from + n - 1); ++b) {
      if (checked_[b]) continue;
      const auto [begin, size] = layout_.Span(b);
      uint64_t sum;
      std::memcpy(&sum, bytes_.data() + layout_.sumsFrom + 8 * b, 8);
      if (Checksum(bytes_.subspan(begin, size)) != sum) return false;
      checked_[b] = true;
    }
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  BlockLayout layout_;
  std::vector<bool> checked_;
};

// Checks the rows [first, first + count) of a stored table, and its head: their blocks, and
// each text inside its column's bytes, in order, ending in a NUL. One line in `why` when not.
bool CheckRows(const StoredTable& t, size_t first, size_t count, BlockCheck& blocks, std::string* why) {
  auto fail = [&](const char* reason) {
    *why = reason;
    return false;
  };
  if (!blocks.Cover(t.head, t.headSize)) return fail("checksum mismatch");
  const MappedTable& table = t.table;
  for (size_t i = 0; i < table.fields().size(); ++i) {
    const int field = static_cast<int>(i);
    if (table.fields()[i].type == archives::FieldType::Int32) {
      if (!blocks.Cover(table.IntColumn(field).data() + first, 4 * count)) return fail("checksum mismatch");
      continue;
    }
    const MappedTextColumn texts = table.StringColumn(field);
    const uint32_t blobSize = t.blobSizes[i];
    if (!blocks.Cover(texts.offsets + first, 4 * (count + 1))) return fail("checksum mismatch");
    if (first == 0 && texts.offsets[0] != 0) return fail("text offsets out of bounds");
    if (first + count == table.RowCount() && texts.offsets[first + count] != blobSize)
      return fail("text offsets out of bounds");
    for (size_t r = first; r < first + count; ++r)
      if (texts.offsets[r] >= texts.offsets[r + 1] || texts.offsets[r + 1] > blobSize)
        return fail("text offsets out of order");
    if (count == 0) continue;
    const uint32_t from = texts.offsets[first];
    if (!blocks.Cover(texts.blob + from, texts.offsets[first + count] - from)) return fail("checksum mismatch");
    for (size_t r = first; r < first + count; ++r)
      if (texts.blob[texts.offsets[r + 1] - 1] != '\0') return fail("text offsets out of order");
  }
  return true;
}

std::string ErrnoText() { return std::strerror(errno); }

// The rows of one chapter when they form one run and no row outside it belongs to the chapter;
// otherwise the whole table (the store answers the same either way). Reads the book and
// chapter columns, which the caller has checked.
RowRange OnlyChapter(const MappedTable& table, ChapterKey key) {
  const RowRange all{0, table.RowCount()};
  const auto books = table.IntColumn(table.FieldIndex("book"));
  const auto chapters = table.IntColumn(table.FieldIndex("chapter"));
  if (books.size() != table.RowCount() || chapters.size() != table.RowCount()) return all;
  auto in = [&](size_t r) { return books[r] == key.book && chapters[r] == key.chapter; };
  const size_t n = table.RowCount();
  size_t first = 0;
  while (first < n && !in(first)) ++first;
  size_t end = first;
  while (end < n && in(end)) ++end;
  for (size_t r = end; r < n; ++r)
    if (in(r)) return all;
  return {first, end - first};
}

}  // namespace

std::shared_ptr<const MappedFile> MappedFile::Open(const std::filesystem::path& file, std::string* error) {
  // A FIFO or device where the store belongs is refused before anything waits on it.
  uint64_t fileSize = 0;
  const int fd = archives::OpenRegularFile(file, error, &fileSize);
  if (fd < 0) return nullptr;
  const size_t size = static_cast<size_t>(fileSize);
  void* at = size ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
  if (at == MAP_FAILED) {
    if (error) *error = ErrnoText();
    ::close(fd);
    return nullptr;
  }
  ::close(fd);
  return std::shared_ptr<const MappedFile>(new MappedFile(static_cast<const uint8_t*>(at), size));
}

MappedFile::~MappedFile() {
  if (data_) ::munmap(const_cast<uint8_t*>(data_), size_);
}

std::string DecodedStoreName(std::string_view language) {
  std::string name(language);
  for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return name + std::string(kDecodedStoreExtension);
}

bool WriteDecodedStore(const std::filesystem::path& file, const std::array<const archives::RecordTable*, 3>& tables,
                       const ArchiveStamps& stamps, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot write " + file.string() + ": " + why;
    return false;
  };
  std::vector<uint8_t> out(kHeaderSize, 0);
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  std::memcpy(out.data() + 8, &kDecodedStoreVersion, 4);
  for (const archives::ArchiveStamp& s : stamps) {
    Put<uint32_t>(out, s.version);
    Put<uint32_t>(out, 0);
    Put<uint64_t>(out, s.checksum);
    Put<uint64_t>(out, s.bodySize);
  }
  for (const archives::RecordTable* t : tables) {
    if (!t) return fail("a data set is missing");
    PutText(out, t->className());
    Put<uint32_t>(out, static_cast<uint32_t>(t->fields().size()));
    for (const archives::Field& f : t->fields()) {
      Put<uint32_t>(out, static_cast<uint32_t>(f.type));
      PutText(out, f.name);
    }
    const size_t rows = t->RowCount();
    Put<uint32_t>(out, static_cast<uint32_t>(rows));
    for (size_t i = 0; i < t->fields().size(); ++i) {
      const int field = static_cast<int>(i);
      if (t->fields()[i].type == archives::FieldType::Int32) {
        for (int32_t v : t->IntColumn(field)) Put<int32_t>(out, v);
        continue;
      }
      // The table keeps its texts in this very layout: offsets, then the block.
      const archives::TextColumnView texts = t->StringColumn(field);
      const uint32_t blob = texts.offsets[rows];
      Put<uint32_t>(out, blob);
      const auto* offsets = reinterpret_cast<const uint8_t*>(texts.offsets);
      out.insert(out.end(), offsets, offsets + 4 * (rows + 1));
      out.insert(out.end(), texts.blob, texts.blob + blob);
      Pad(out);
    }
  }
  const uint64_t foldedFrom = out.size();
  {
    // The verse texts folded once here, so no run of a tool folds them again.
    const archives::TextColumnView texts = tables[1]->StringColumn(tables[1]->FieldIndex("text"));
    std::string folded;
    std::vector<uint32_t> starts{0};
    starts.reserve(texts.size() + 1);
    for (size_t r = 0; r < texts.size(); ++r) {
      AppendSearchFolded(folded, texts[r]);
      folded += '\0';
      if (folded.size() > UINT32_MAX) return fail("the folded texts are too large");
      starts.push_back(static_cast<uint32_t>(folded.size()));
    }
    Put<uint32_t>(out, static_cast<uint32_t>(folded.size()));
    const auto* offsets = reinterpret_cast<const uint8_t*>(starts.data());
    out.insert(out.end(), offsets, offsets + 4 * starts.size());
    out.insert(out.end(), folded.begin(), folded.end());
    Pad(out);
  }
  std::memcpy(out.data() + 24, &foldedFrom, 8);
  SealDecodedStore(out);

  // A temporary of its own (never a name someone planted a link under), renamed once whole.
  std::string why;
  if (!archives::WriteFileAtomically(file, out, &why)) return fail(why);
  return true;
}

void SealDecodedStore(std::vector<uint8_t>& bytes) {
  if (bytes.size() < kTablesFrom) return;
  while (bytes.size() % 4) bytes.push_back(0);
  uint64_t foldedFrom = 0;
  std::memcpy(&foldedFrom, bytes.data() + 24, 8);
  const BlockLayout layout{std::clamp<size_t>(foldedFrom, kTablesFrom, bytes.size()), bytes.size()};
  std::vector<uint8_t> sums;
  for (size_t b = 0; b < layout.count(); ++b) {
    const auto [begin, size] = layout.Span(b);
    Put<uint64_t>(sums, Checksum(std::span(bytes).subspan(begin, size)));
  }
  const uint64_t sumsFrom = bytes.size();
  bytes.insert(bytes.end(), sums.begin(), sums.end());
  const uint64_t size = bytes.size();
  const uint64_t sumsSum = Checksum(sums);
  std::memcpy(bytes.data() + 16, &size, 8);
  std::memcpy(bytes.data() + 32, &sumsSum, 8);
  std::memcpy(bytes.data() + 40, &sumsFrom, 8);
}

std::optional<DecodedSets> OpenDecodedStore(const std::filesystem::path& file, const DataSetNames& names,
                                            const ArchiveStamps& stamps, bool withFolded, std::string* why,
                                            const std::optional<ChapterKey>& onlyChapter, const FoldedRowPick& pick) {
  std::string reason;
  auto fail = [&](std::string r) -> std::optional<DecodedSets> {
    if (why) *why = std::move(r);
    return std::nullopt;
  };
  auto mapped = MappedFile::Open(file, &reason);
  if (!mapped) return fail(reason);
  const std::span<const uint8_t> bytes = mapped->bytes();
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return fail("foreign: not a decoded store");
  if (bytes.size() < kTablesFrom) return fail("truncated: shorter than its header");
  uint32_t version = 0;
  uint64_t size = 0, foldedFrom = 0, sumsSum = 0, sumsFrom = 0;
  std::memcpy(&version, bytes.data() + 8, 4);
  std::memcpy(&size, bytes.data() + 16, 8);
  std::memcpy(&foldedFrom, bytes.data() + 24, 8);
  std::memcpy(&sumsSum, bytes.data() + 32, 8);
  std::memcpy(&sumsFrom, bytes.data() + 40, 8);
  if (version != kDecodedStoreVersion) return fail("foreign: format version " + std::to_string(version));
  if (bytes.size() < size)
    return fail("truncated: " + std::to_string(bytes.size()) + " of " + std::to_string(size) + " bytes");
  if (bytes.size() > size) return fail("damaged: bytes after its end");
  if (sumsFrom < kTablesFrom || sumsFrom > size || sumsFrom % 4) return fail("damaged: bad section offset");
  if (foldedFrom < kTablesFrom || foldedFrom > sumsFrom || foldedFrom % 4) return fail("damaged: bad section offset");
  const BlockLayout layout{foldedFrom, sumsFrom};
  if (size - sumsFrom != 8 * layout.count()) return fail("damaged: bad section offset");
  if (Checksum(bytes.subspan(sumsFrom)) != sumsSum) return fail("damaged: checksum mismatch");
  BlockCheck check(bytes, layout);
  if (!check.Cover(bytes.data() + kHeaderSize, kTablesFrom - kHeaderSize)) return fail("damaged: checksum mismatch");

  Cursor in(bytes.first(foldedFrom), kTablesFrom);
  std::optional<StoredTable> tables[3];
  for (size_t i = 0; i < 3; ++i) {
    tables[i] = ReadTable(in, mapped, &reason);
    if (!tables[i]) return fail("damaged: " + reason);
    if (tables[i]->table.className() != names[i])
      return fail("foreign: it holds " + std::string(tables[i]->table.className()));
  }
  if (in.Take(1)) return fail("damaged: bytes after the last table");
  // The folded verse texts: a text column of the verse table's rows.
  uint32_t foldedSize = 0;
  const size_t verseRows = tables[1]->table.RowCount();
  const uint8_t* foldedStarts = nullptr;
  const uint8_t* folded = nullptr;
  if (withFolded) {
    Cursor rest(bytes.first(sumsFrom), foldedFrom);
    foldedStarts = rest.U32(&foldedSize) ? rest.Take(size_t{4} * (verseRows + 1)) : nullptr;
    folded = foldedStarts ? rest.Take(foldedSize) : nullptr;
    if (!folded) return fail("damaged: the folded texts run past the end");
    if (rest.Take(1)) return fail("damaged: bytes after the folded texts");
    if (!check.Cover(bytes.data() + foldedFrom, sumsFrom - foldedFrom))
      return fail("damaged: checksum mismatch in the folded texts");
    // As for the tables' texts: each inside the block, in order, and ending in a NUL.
    MappedTextColumn texts{reinterpret_cast<const uint32_t*>(foldedStarts), reinterpret_cast<const char*>(folded),
                           verseRows};
    if (texts.offsets[0] != 0 || texts.offsets[verseRows] != foldedSize)
      return fail("damaged: folded text offsets out of bounds");
    for (size_t r = 0; r < verseRows; ++r)
      if (texts.offsets[r] >= texts.offsets[r + 1] || texts.offsets[r + 1] > foldedSize ||
          texts.blob[texts.offsets[r + 1] - 1] != '\0')
        return fail("damaged: folded text offsets out of order");
  }
  for (size_t i = 0; i < 3; ++i) {
    archives::ArchiveStamp s;
    const uint8_t* at = bytes.data() + kHeaderSize + i * kStampSize;
    std::memcpy(&s.version, at, 4);
    std::memcpy(&s.checksum, at + 8, 8);
    std::memcpy(&s.bodySize, at + 16, 8);
    if (!(s == stamps[i])) return fail("stale: the archive of " + std::string(names[i]) + " changed");
  }
  DecodedSets out;
  if (withFolded) {
    out.foldedVerses = {reinterpret_cast<const char*>(folded), foldedSize};
    const auto* starts = reinterpret_cast<const uint32_t*>(foldedStarts);
    out.foldedStarts.assign(starts, starts + verseRows + 1);
  }
  // The verse rows set up: all of them, one chapter's, or those a search picks from the folded
  // texts (handed out for the rows set up).
  RowRange rows{0, verseRows};
  MappedTable& verses = tables[1]->table;
  if (withFolded && pick) {
    if (const auto picked = pick(out.foldedVerses, out.foldedStarts)) {
      if (picked->first > verseRows || picked->count > verseRows - picked->first)
        return fail("damaged: a search picked rows past the end");
      rows = *picked;
      // The picked rows' own folded texts, so nothing is folded again.
      const size_t from = out.foldedStarts[rows.first];
      out.foldedVerses = out.foldedVerses.substr(from, out.foldedStarts[rows.first + rows.count] - from);
      std::vector<size_t> starts(out.foldedStarts.begin() + static_cast<std::ptrdiff_t>(rows.first),
                                 out.foldedStarts.begin() + static_cast<std::ptrdiff_t>(rows.first + rows.count + 1));
      for (size_t& at : starts) at -= from;
      out.foldedStarts = std::move(starts);
    }
  } else if (onlyChapter && !withFolded) {
    for (const char* field : {"book", "chapter"}) {
      const auto column = verses.IntColumn(verses.FieldIndex(field));
      if (!check.Cover(column.data(), 4 * column.size())) return fail("damaged: checksum mismatch");
    }
    rows = OnlyChapter(verses, *onlyChapter);
  }
  for (size_t i = 0; i < 3; ++i) {
    const RowRange take = i == 1 ? rows : RowRange{0, tables[i]->table.RowCount()};
    if (!CheckRows(*tables[i], take.first, take.count, check, &reason)) return fail("damaged: " + reason);
  }
  if (rows.first != 0 || rows.count != verseRows) verses = verses.Rows(rows.first, rows.count);
  std::shared_ptr<Data>* sets[3] = {&out.menus, &out.verses, &out.bookNames};
  for (size_t i = 0; i < 3; ++i) {
    *sets[i] = DecodeAnyDataSet(std::make_shared<const MappedTable>(std::move(tables[i]->table)), &reason);
    if (!*sets[i]) return fail("damaged: " + reason);
  }
  out.mapping = mapped;
  return out;
}

}  // namespace lectio
