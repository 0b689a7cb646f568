// Archive file layout (all integers little-endian):
//
//   offset  size  field
//   0       8     magic "LECTIOAR"
//   8       4     format version (kFormatVersion)
//   12      4     asset count N
//   16      8     body size B: the number of bytes that follow the header
//   24      8     FNV-1a 64 over header bytes [0, 24) followed by the whole body
//   32      B     body:
//                   index, N entries in ascending name order:
//                     u32 name length, name bytes (UTF-8),
//                     u64 decompressed size, u64 compressed size
//                   then the N assets' data in index order, each exactly one zstd frame
//                   that records its content size and carries zstd's own XXH64 content
//                   checksum, so corruption is caught both over the file and per asset.
//
// The body size makes truncation show up as such rather than as a checksum mismatch; the
// compressed sizes must account for every body byte, so trailing bytes are refused as well.
#include "platform/archives/archive.hpp"

#include "platform/archives/safe_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zstd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <thread>

namespace lectio::archives {
namespace {

// Listed as single characters so that no terminator is added: sizeof is exactly 8, which the
// compare and the copy rely on.
constexpr char kMagic[8] = {'L', 'E', 'C', 'T', 'I', 'O', 'A', 'R'};
constexpr size_t kHeaderSize = 32;
constexpr size_t kChecksumOffset = 24;
// The smallest possible index entry, one with an empty name: 4 bytes of name length and two 8-byte
// sizes, 20 in all.
constexpr size_t kMinIndexEntry = 4 + 8 + 8;

// The second argument lets a hash continue over separate pieces: passing the result for the first
// piece while hashing the second gives the same value as hashing both joined together.
uint64_t Fnv1a64(std::span<const uint8_t> bytes, uint64_t hash = 0xcbf29ce484222325ull) {
  for (uint8_t b : bytes) {
    hash ^= b;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// Leaves out bytes 24 to 31, where the checksum itself is stored, so the result is the same before
// and after that field is filled in. The caller must pass at least a full header, because the span
// calls do not check their bounds.
uint64_t ContentChecksum(std::span<const uint8_t> file) {
  return Fnv1a64(file.subspan(kHeaderSize), Fnv1a64(file.first(kChecksumOffset)));
}

// Builds the value byte by byte, so neither the machine's byte order nor the alignment of p
// matters: bytes 01 02 00 00 read as 1 + 2 * 256 = 513. The caller must have checked that
// sizeof(T) bytes are there.
template <typename T>
T ReadLe(const uint8_t* p) {
  T v = 0;
  for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(p[i]) << (8 * i);
  return v;
}

template <typename T>
void PutLe(std::vector<uint8_t>& out, T v) {
  for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

template <typename T>
void WriteLeAt(uint8_t* p, T v) {
  for (size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

struct DctxDeleter {
  void operator()(ZSTD_DCtx* c) const { ZSTD_freeDCtx(c); }
};
struct CctxDeleter {
  void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
};

}  // namespace

// Reads exactly the number of bytes the file had when it was opened, or returns nothing with a
// reason; a partly filled buffer is not handed out. The descriptor is closed on every path after a
// successful open.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& file, std::string* error,
                                                  uint64_t maxBytes) {
  auto fail = [&](std::string reason) -> std::optional<std::vector<uint8_t>> {
    if (error) *error = std::move(reason);
    return std::nullopt;
  };
  std::string why;
  uint64_t size = 0;
  const int fd = OpenRegularFile(file, &why, &size);
  // The opener gives its reason as text, so a missing file is recognised by comparing that text
  // with the system's own message for ENOENT.
  if (fd < 0) return fail(why == std::strerror(ENOENT) ? "no such file" : why);
  // Before anything is allocated: a sparse file of 100 GB costs nothing on disk.
  if (size > maxBytes) {
    ::close(fd);
    return fail(std::to_string(size) + " bytes, larger than an archive can be (" + std::to_string(maxBytes) + ")");
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // One read may deliver less than asked, so the loop continues from where the last one stopped. A
  // signal interruption is retried, while 0 bytes before the expected size means the file became
  // shorter and counts as a failure.
  for (size_t got = 0; got < bytes.size();) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return fail("read failed");
    }
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  return bytes;
}

// Checks run from cheap to costly: header fields, checksum, index, total size, and only then
// decompression. The first failure ends the work and returns null, so a half-filled archive is not
// seen by the caller. Names and data are copied out, so the input bytes need not outlive the call.
std::unique_ptr<Archive> Archive::FromBytes(std::span<const uint8_t> bytes, std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<Archive> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (bytes.size() < kHeaderSize) {
    return fail("truncated: " + std::to_string(bytes.size()) + " bytes is shorter than the archive header");
  }
  if (std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0) return fail("not an asset archive (bad magic)");
  const uint32_t version = ReadLe<uint32_t>(bytes.data() + 8);
  // Tested before the sizes and the checksum, so a file of another version is reported as that and
  // not as a corrupt one.
  if (version != kFormatVersion) {
    return fail("unsupported format version " + std::to_string(version) + " (expected " +
                std::to_string(kFormatVersion) + ")");
  }
  const uint32_t count = ReadLe<uint32_t>(bytes.data() + 12);
  const uint64_t bodySize = ReadLe<uint64_t>(bytes.data() + 16);
  const uint64_t actualBody = bytes.size() - kHeaderSize;
  // A file of 100 bytes has a 68-byte body. A header that gives 80 is reported as truncated, with
  // 112 bytes expected and 100 present; one that gives 60 fails the next test as having extra
  // bytes.
  if (actualBody < bodySize) {
    return fail("truncated: " + std::to_string(kHeaderSize + bodySize) + " bytes expected, " +
                std::to_string(bytes.size()) + " present");
  }
  if (actualBody > bodySize) return fail("unexpected bytes after the end of the archive");
  if (ReadLe<uint64_t>(bytes.data() + kChecksumOffset) != ContentChecksum(bytes)) {
    return fail("checksum mismatch (the file is corrupt)");
  }

  // From here the bytes are what the writer produced, but the index is still bounds-checked
  // so a file crafted with a matching checksum cannot make us read past the end.
  const std::span<const uint8_t> body = bytes.subspan(kHeaderSize);
  // Bounds the count by what the body could hold before memory is reserved for it: a body of 100
  // bytes has room for at most 5 entries of 20 bytes.
  if (count > body.size() / kMinIndexEntry) return fail("corrupt index: asset count too large");
  struct Entry {
    std::string name;
    uint64_t size;
    uint64_t compressed;
  };
  std::vector<Entry> entries;
  entries.reserve(count);
  size_t pos = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // pos stays at or below the body size throughout, so this unsigned subtraction cannot wrap.
    if (body.size() - pos < kMinIndexEntry) return fail("corrupt index: truncated entry");
    const uint32_t nameLen = ReadLe<uint32_t>(body.data() + pos);
    pos += 4;
    // The order of the two tests matters: once the name is known to fit, subtracting its length in
    // the second test cannot wrap. The 16 bytes are the two sizes that follow the name.
    if (nameLen > body.size() - pos || body.size() - pos - nameLen < 16) {
      return fail("corrupt index: name runs past the end");
    }
    Entry e;
    e.name.assign(reinterpret_cast<const char*>(body.data() + pos), nameLen);
    pos += nameLen;
    e.size = ReadLe<uint64_t>(body.data() + pos);
    e.compressed = ReadLe<uint64_t>(body.data() + pos + 8);
    pos += 16;
    // Strictly ascending order also rules out duplicates, so the emplace further down cannot
    // silently drop an asset whose name is already taken.
    if (!entries.empty() && !(entries.back().name < e.name)) {
      return fail("corrupt index: asset names not unique and ordered");
    }
    entries.push_back(std::move(e));
  }
  // One budget for the whole archive, before any asset is decompressed. Each size is checked
  // first, so the sum cannot wrap.
  uint64_t declared = 0;
  for (const Entry& e : entries) {
    if (e.size > kMaxArchiveBytes - declared) {
      return fail("asset " + e.name + " (" + std::to_string(e.size) + " bytes) makes the archive larger than the " +
                  std::to_string(kMaxArchiveBytes) + " bytes an archive may hold");
    }
    declared += e.size;
  }

  std::unique_ptr<Archive> archive(new Archive());
  std::unique_ptr<ZSTD_DCtx, DctxDeleter> dctx(ZSTD_createDCtx());
  if (!dctx) return fail("out of memory for the decompressor");
  for (const Entry& e : entries) {
    // pos now stands just past the index, where the first asset's data begins, and moves on by one
    // compressed size per entry.
    if (e.compressed > body.size() - pos) return fail("asset " + e.name + " runs past the end of the archive");
    const std::span<const uint8_t> frame = body.subspan(pos, e.compressed);
    pos += e.compressed;
    // The first test ties the buffer allocated below to the size the frame itself records. The
    // second measures the first frame in the span, so extra bytes or another frame inside the
    // recorded compressed size are refused. Both run before any output memory is taken.
    if (ZSTD_getFrameContentSize(frame.data(), frame.size()) != e.size ||
        ZSTD_findFrameCompressedSize(frame.data(), frame.size()) != frame.size()) {
      return fail("asset " + e.name + " is not a valid zstd frame of its recorded size");
    }
    std::vector<uint8_t> data(e.size);
    const size_t got = ZSTD_decompressDCtx(dctx.get(), data.data(), data.size(), frame.data(), frame.size());
    // A mismatch of the frame's own content checksum also arrives here, as a zstd error.
    if (ZSTD_isError(got)) return fail("asset " + e.name + " does not decompress: " + ZSTD_getErrorName(got));
    if (got != e.size) return fail("asset " + e.name + " decompresses to the wrong size");
    archive->assets_.emplace(e.name, std::move(data));
  }
  // The compressed sizes have to add up to the exact end of the body; a gap after the last frame
  // is an error.
  if (pos != body.size()) return fail("unexpected bytes after the last asset");
  return archive;
}

// Adds the file's path to whichever reason the reading or the parsing gave. The archive is named
// after the last path component only, and the error text is left untouched on success.
std::unique_ptr<Archive> Archive::FromFile(const std::filesystem::path& file, std::string* error) {
  std::string why;
  auto bytes = ReadWholeFile(file, &why);
  auto archive = bytes ? FromBytes(*bytes, &why) : nullptr;
  if (!archive) {
    if (error) *error = "Cannot open asset archive " + file.string() + ": " + why;
    return nullptr;
  }
  archive->set_name(file.filename().string());
  return archive;
}

bool Archive::Contains(std::string_view assetName) const { return assets_.find(assetName) != assets_.end(); }

std::vector<std::string> Archive::AssetNames() const {
  std::vector<std::string> names;
  names.reserve(assets_.size());
  for (const auto& [name, _] : assets_) names.push_back(name);
  return names;
}

// Returns a pointer into the archive's own storage, so it must not be used after the archive is
// gone. Null means no such asset; an asset with no bytes gives a pointer to an empty vector.
const std::vector<uint8_t>* Archive::Find(std::string_view assetName) const {
  auto it = assets_.find(assetName);
  return it == assets_.end() ? nullptr : &it->second;
}

// Hands out a copy, which the caller may change or keep longer than the archive.
std::optional<std::vector<uint8_t>> Archive::Load(std::string_view assetName) const {
  const auto* bytes = Find(assetName);
  if (!bytes) return std::nullopt;
  return *bytes;
}

// Decodes a table on its first request and shares that one object with later callers, who may hold
// it after the archive is destroyed.
std::shared_ptr<const RecordTable> Archive::LoadTable(std::string_view assetName, std::string* error) const {
  const auto* bytes = Find(assetName);
  if (!bytes) {
    if (error) *error = "no asset " + std::string(assetName);
    return nullptr;
  }
  // Held during the decoding too, so two threads asking for the same table at once decode it only
  // once. A request for a different table waits meanwhile.
  std::lock_guard lock(tablesMutex_);
  if (auto it = tables_.find(assetName); it != tables_.end()) return it->second;
  auto table = DecodeTable(assetName, error);
  // Failures are not remembered: the next request decodes again and reports its error again.
  if (!table) return nullptr;
  auto shared = std::make_shared<const RecordTable>(std::move(*table));
  tables_.emplace(std::string(assetName), shared);
  return shared;
}

// Builds a new table on each call and neither reads nor fills the shared tables, so it needs no
// lock and LoadTable can call it while holding one.
std::optional<RecordTable> Archive::DecodeTable(std::string_view assetName, std::string* error) const {
  const auto* bytes = Find(assetName);
  if (!bytes) {
    if (error) *error = "no asset " + std::string(assetName);
    return std::nullopt;
  }
  std::string why;
  auto table = RecordTable::Decode(*bytes, &why);
  if (!table && error) *error = "asset " + std::string(assetName) + " is not a valid record table: " + why;
  return table;
}

// Adding a name a second time replaces the earlier bytes.
void ArchiveWriter::Add(std::string assetName, std::vector<uint8_t> bytes) {
  assets_.insert_or_assign(std::move(assetName), std::move(bytes));
}

// Stores just the characters of the text, with no terminator added.
void ArchiveWriter::Add(std::string assetName, std::string_view text) {
  Add(std::move(assetName), std::vector<uint8_t>(text.begin(), text.end()));
}

void ArchiveWriter::Add(std::string assetName, const RecordTable& table) { Add(std::move(assetName), table.Encode()); }

// Builds the whole file in memory. The index goes straight into the output while the compressed
// frames wait in a list, because the data may start only after the last index entry. Body size and
// checksum stay zero until everything else is in place.
std::vector<uint8_t> ArchiveWriter::Bytes(int compressionLevel) const {
  std::vector<uint8_t> out(kHeaderSize, 0);
  std::memcpy(out.data(), kMagic, sizeof(kMagic));
  WriteLeAt<uint32_t>(out.data() + 8, kFormatVersion);
  WriteLeAt<uint32_t>(out.data() + 12, static_cast<uint32_t>(assets_.size()));

  std::unique_ptr<ZSTD_CCtx, CctxDeleter> cctx(ZSTD_createCCtx());
  ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_compressionLevel, compressionLevel);
  ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_checksumFlag, 1);
  // Needed by the reader, which refuses a frame that does not record its content size.
  ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_contentSizeFlag, 1);
  // Large assets compress on several threads where the library supports it (ignored otherwise);
  // the output is still one frame.
  ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_nbWorkers, static_cast<int>(std::thread::hardware_concurrency()));
  std::vector<std::vector<uint8_t>> frames;
  frames.reserve(assets_.size());
  // The order of this loop becomes the index order, which FromBytes requires to be strictly
  // ascending by name.
  for (const auto& [name, data] : assets_) {
    std::vector<uint8_t> frame(ZSTD_compressBound(data.size()));
    const size_t n = ZSTD_compress2(cctx.get(), frame.data(), frame.size(), data.data(), data.size());
    // Compressing into a buffer of compressBound size only fails when memory runs out.
    if (ZSTD_isError(n)) throw std::bad_alloc();
    // Cuts the buffer from its worst-case size to the bytes actually used; the index records this
    // length, and the reader accepts no slack after a frame.
    frame.resize(n);
    PutLe<uint32_t>(out, static_cast<uint32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    PutLe<uint64_t>(out, data.size());
    PutLe<uint64_t>(out, frame.size());
    frames.push_back(std::move(frame));
  }
  // Follows the index order, since the format stores no offsets and the reader finds each frame by
  // adding up the sizes before it.
  for (const auto& frame : frames) out.insert(out.end(), frame.begin(), frame.end());
  // Has to come before the checksum, which covers this field as well.
  WriteLeAt<uint64_t>(out.data() + 16, out.size() - kHeaderSize);
  WriteLeAt<uint64_t>(out.data() + kChecksumOffset, ContentChecksum(out));
  return out;
}

// Each step runs only when the one before it succeeded, so incomplete data is not committed, and
// the error text comes from the step that failed.
bool WriteFileAtomically(const std::filesystem::path& file, std::span<const uint8_t> bytes, std::string* error,
                         unsigned mode) {
  TempFile temp;
  return temp.Create(file, error) && temp.Write(bytes, error) && temp.Commit(error, mode);
}

bool ArchiveWriter::WriteFile(const std::filesystem::path& file, std::string* error, int compressionLevel) const {
  std::string why;
  if (WriteFileAtomically(file, Bytes(compressionLevel), &why)) return true;
  if (error) *error = "Cannot write asset archive " + file.string() + ": " + why;
  return false;
}

// Reads only the header, which makes it cheap for large files. The checksum is returned as stored
// and is not compared with the body, and the version is not checked either; finding out whether
// the contents are intact takes FromBytes.
std::optional<ArchiveStamp> ReadArchiveStamp(const std::filesystem::path& file, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<ArchiveStamp> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  std::string why;
  uint64_t size = 0;
  const int fd = OpenRegularFile(file, &why, &size);
  if (fd < 0) return fail(why);
  uint8_t header[kHeaderSize];
  // A file shorter than 32 bytes gives a short count here, which the next test reports as
  // truncated.
  const ssize_t got = ::pread(fd, header, sizeof header, 0);
  ::close(fd);
  if (got != static_cast<ssize_t>(sizeof header)) return fail("truncated: shorter than the archive header");
  if (std::memcmp(header, kMagic, sizeof(kMagic)) != 0) return fail("not an asset archive (bad magic)");
  ArchiveStamp stamp;
  stamp.version = ReadLe<uint32_t>(header + 8);
  stamp.bodySize = ReadLe<uint64_t>(header + 16);
  stamp.checksum = ReadLe<uint64_t>(header + kChecksumOffset);
  // Notices a file that was cut or extended without reading its body: a file of 132 bytes must
  // give a body size of 100.
  if (size - kHeaderSize != stamp.bodySize) return fail("the file's size is not the one its header gives");
  return stamp;
}

}  // namespace lectio::archives
