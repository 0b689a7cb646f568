// Decoded store layout (integers little-endian; every part starts 4-aligned):
//
//   offset  size  field
//   0       8     magic "LECTIODS"
//   8       4     format version (kDecodedStoreVersion)
//   12      4     0
//   16      8     file size
//   24      8     where the folded texts begin (F)
//   32      8     checksum over bytes [48, F)
//   40      8     checksum over bytes [F, file size)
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
// The two checksums let a run that only looks verses up check (and read) the tables alone.
//
// Mapped, the Int32 columns and offsets are read in place and each text is a view of the file.
#include "store/decoded_store.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>

#include "platform/archives/safe_file.hpp"
#include "store/search_fold.hpp"
#include "store/mapped_table.hpp"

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

std::optional<MappedTable> ReadTable(Cursor& in, const std::shared_ptr<const MappedFile>& file, std::string* why) {
  auto fail = [&](const char* reason) -> std::optional<MappedTable> {
    *why = reason;
    return std::nullopt;
  };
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
  std::vector<MappedTable::Column> columns(fieldCount);
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].type == archives::FieldType::Int32) {
      const uint8_t* at = in.Take(size_t{4} * rows);
      if (!at) return fail("a column runs past the end");
      columns[i].ints = reinterpret_cast<const int32_t*>(at);
      continue;
    }
    uint32_t blobSize = 0;
    const uint8_t* offsets = in.U32(&blobSize) ? in.Take(size_t{4} * (rows + size_t{1})) : nullptr;
    const uint8_t* blob = offsets ? in.Take(blobSize) : nullptr;
    if (!blob) return fail("a column runs past the end");
    MappedTextColumn texts{reinterpret_cast<const uint32_t*>(offsets), reinterpret_cast<const char*>(blob), rows};
    // Each text lies inside the column's bytes, in order, and ends in a NUL.
    if (texts.offsets[0] != 0 || texts.offsets[rows] != blobSize) return fail("text offsets out of bounds");
    for (size_t r = 0; r < rows; ++r)
      if (texts.offsets[r] >= texts.offsets[r + 1] || texts.offsets[r + 1] > blobSize ||
          texts.blob[texts.offsets[r + 1] - 1] != '\0')
        return fail("text offsets out of order");
    columns[i].texts = texts;
  }
  return MappedTable(file, std::move(className), std::move(fields), std::move(columns), rows);
}

std::string ErrnoText() { return std::strerror(errno); }

// The rows of one chapter when they form one run and no row outside it belongs to the chapter;
// otherwise the whole table (the store answers the same either way).
MappedTable OnlyChapter(MappedTable table, ChapterKey key) {
  const auto books = table.IntColumn(table.FieldIndex("book"));
  const auto chapters = table.IntColumn(table.FieldIndex("chapter"));
  if (books.size() != table.RowCount() || chapters.size() != table.RowCount()) return table;
  auto in = [&](size_t r) { return books[r] == key.book && chapters[r] == key.chapter; };
  const size_t n = table.RowCount();
  size_t first = 0;
  while (first < n && !in(first)) ++first;
  size_t end = first;
  while (end < n && in(end)) ++end;
  for (size_t r = end; r < n; ++r)
    if (in(r)) return table;
  return table.Rows(first, end - first);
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
  const uint64_t size = out.size();
  std::memcpy(out.data() + 16, &size, 8);
  std::memcpy(out.data() + 24, &foldedFrom, 8);
  const std::span<const uint8_t> all(out);
  const uint64_t tablesSum = Checksum(all.subspan(kHeaderSize, foldedFrom - kHeaderSize));
  const uint64_t foldedSum = Checksum(all.subspan(foldedFrom));
  std::memcpy(out.data() + 32, &tablesSum, 8);
  std::memcpy(out.data() + 40, &foldedSum, 8);

  // A temporary of its own (never a name someone planted a link under), renamed once whole.
  std::string why;
  if (!archives::WriteFileAtomically(file, out, &why)) return fail(why);
  return true;
}

std::optional<DecodedSets> OpenDecodedStore(const std::filesystem::path& file, const DataSetNames& names,
                                            const ArchiveStamps& stamps, bool withFolded, std::string* why,
                                            const std::optional<ChapterKey>& onlyChapter) {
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
  uint64_t size = 0, foldedFrom = 0, tablesSum = 0, foldedSum = 0;
  std::memcpy(&version, bytes.data() + 8, 4);
  std::memcpy(&size, bytes.data() + 16, 8);
  std::memcpy(&foldedFrom, bytes.data() + 24, 8);
  std::memcpy(&tablesSum, bytes.data() + 32, 8);
  std::memcpy(&foldedSum, bytes.data() + 40, 8);
  if (version != kDecodedStoreVersion) return fail("foreign: format version " + std::to_string(version));
  if (bytes.size() < size) return fail("truncated: " + std::to_string(bytes.size()) + " of " + std::to_string(size) + " bytes");
  if (bytes.size() > size) return fail("damaged: bytes after its end");
  if (foldedFrom < kTablesFrom || foldedFrom > size || foldedFrom % 4) return fail("damaged: bad section offset");
  if (Checksum(bytes.subspan(kHeaderSize, foldedFrom - kHeaderSize)) != tablesSum)
    return fail("damaged: checksum mismatch");
  if (withFolded && Checksum(bytes.subspan(foldedFrom)) != foldedSum)
    return fail("damaged: checksum mismatch in the folded texts");

  Cursor in(bytes.first(foldedFrom), kTablesFrom);
  std::optional<MappedTable> tables[3];
  for (size_t i = 0; i < 3; ++i) {
    tables[i] = ReadTable(in, mapped, &reason);
    if (!tables[i]) return fail("damaged: " + reason);
    if (tables[i]->className() != names[i]) return fail("foreign: it holds " + std::string(tables[i]->className()));
  }
  if (in.Take(1)) return fail("damaged: bytes after the last table");
  // The folded verse texts: a text column of the verse table's rows.
  uint32_t foldedSize = 0;
  const size_t verseRows = tables[1]->RowCount();
  const uint8_t* foldedStarts = nullptr;
  const uint8_t* folded = nullptr;
  if (withFolded) {
    Cursor rest(bytes, foldedFrom);
    foldedStarts = rest.U32(&foldedSize) ? rest.Take(size_t{4} * (verseRows + 1)) : nullptr;
    folded = foldedStarts ? rest.Take(foldedSize) : nullptr;
    if (!folded) return fail("damaged: the folded texts run past the end");
    if (rest.Take(1)) return fail("damaged: bytes after the folded texts");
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
  // The folded texts are laid out by the whole verse table's rows: never both.
  if (onlyChapter && !withFolded) tables[1] = OnlyChapter(std::move(*tables[1]), *onlyChapter);
  std::shared_ptr<Data> sets[3];
  for (size_t i = 0; i < 3; ++i) {
    sets[i] = DecodeAnyDataSet(std::make_shared<const MappedTable>(std::move(*tables[i])), &reason);
    if (!sets[i]) return fail("damaged: " + reason);
  }
  DecodedSets out{sets[0], sets[1], sets[2], {}, {}, mapped};
  if (withFolded) {
    out.foldedVerses = {reinterpret_cast<const char*>(folded), foldedSize};
    const auto* starts = reinterpret_cast<const uint32_t*>(foldedStarts);
    out.foldedStarts.assign(starts, starts + verseRows + 1);
  }
  return out;
}

}  // namespace lectio
