#pragma once
// Asset archives: a container of named assets, each compressed with zstd, with a format
// version and a checksum over the content. Opening verifies everything before anything is
// handed on, so a truncated or corrupt file never yields a half-loaded archive.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archives/record_table.hpp"

namespace lectio::archives {

inline constexpr std::string_view kArchiveExtension = ".lar";
inline constexpr uint32_t kFormatVersion = 1;
// Most bytes all the assets of one archive may declare, decompressed: one data set at its
// budget (64 MB of text in 250,000 rows) with its table's framing, many times any real text.
// Checked over the whole index before anything is decompressed, so a small archive of huge
// zero-filled assets is refused instead of unpacked.
inline constexpr uint64_t kMaxArchiveBytes = 80ull << 20;
// Most bytes an archive file can have: its assets at the budget, stored (zstd adds a little to
// data it cannot compress), and an index.
inline constexpr uint64_t kMaxArchiveFileBytes = kMaxArchiveBytes + (kMaxArchiveBytes >> 7) + (4ull << 20);

// Reads a whole file of at most `maxBytes`. On failure returns nullopt and sets `error` to the
// reason alone ("no such file", "larger than ..."); the caller adds the file name.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& file, std::string* error,
                                                  uint64_t maxBytes = kMaxArchiveFileBytes);

// Writes `bytes` to `file` through a temporary file in the same folder and a rename, so no
// reader ever sees half a file; creates the folder first. The temporary is made by mkstemp
// (a new file of its own, never a link someone planted), synced before the rename, and the
// rename replaces whatever name stood at `file` without following it. The file gets `mode`.
// False with the reason alone in `error`.
bool WriteFileAtomically(const std::filesystem::path& file, std::span<const uint8_t> bytes, std::string* error,
                         unsigned mode = 0644);

// What identifies an archive's content without reading its body: the format version and the
// checksum from its header, and its body size. Whoever keeps something derived from an archive
// compares stamps to know it is still the same archive.
struct ArchiveStamp {
  uint32_t version = 0;
  uint64_t checksum = 0;
  uint64_t bodySize = 0;
  bool operator==(const ArchiveStamp&) const = default;
};
// Reads the stamp from the header; nullopt (with the reason in `error`) when the file is not an
// archive or its size is not the one the header gives (truncated or with bytes added).
std::optional<ArchiveStamp> ReadArchiveStamp(const std::filesystem::path& file, std::string* error);

class Archive {
 public:
  // Parses and verifies an archive held in memory. On failure returns null and sets `error`
  // to one line that says what is wrong (the caller adds the file name).
  static std::unique_ptr<Archive> FromBytes(std::span<const uint8_t> bytes, std::string* error);
  // Reads and verifies a file; the error line names the file.
  static std::unique_ptr<Archive> FromFile(const std::filesystem::path& file, std::string* error);

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  bool Contains(std::string_view assetName) const;
  std::vector<std::string> AssetNames() const;
  // The decompressed bytes of one asset without a copy; null when absent. Valid while the
  // archive lives.
  const std::vector<uint8_t>* Find(std::string_view assetName) const;
  // A copy of the decompressed bytes of one asset; nullopt when absent.
  std::optional<std::vector<uint8_t>> Load(std::string_view assetName) const;
  // The asset decoded as a record table. Decoded once and shared afterwards, so the copy a
  // background request decoded is the one later callers get. Safe to call from any thread.
  // Null when absent or malformed, with a one-line reason in `error`.
  std::shared_ptr<const RecordTable> LoadTable(std::string_view assetName, std::string* error = nullptr) const;
  // The asset decoded as a record table of the caller's own (nothing shared or kept); nullopt
  // as for LoadTable.
  std::optional<RecordTable> DecodeTable(std::string_view assetName, std::string* error = nullptr) const;

 private:
  Archive() = default;

  std::string name_;
  std::map<std::string, std::vector<uint8_t>, std::less<>> assets_;  // decompressed
  mutable std::mutex tablesMutex_;
  mutable std::map<std::string, std::shared_ptr<const RecordTable>, std::less<>> tables_;
};

// Builds archives (the content importer and tests use this).
class ArchiveWriter {
 public:
  // A later Add of the same name replaces the earlier asset.
  void Add(std::string assetName, std::vector<uint8_t> bytes);
  void Add(std::string assetName, std::string_view text);
  void Add(std::string assetName, const RecordTable& table);
  std::vector<uint8_t> Bytes(int compressionLevel = 19) const;
  // Written to a temporary file beside the target and renamed, so readers never see a partial
  // archive. Creates the parent folder when missing. The error line names the file.
  bool WriteFile(const std::filesystem::path& file, std::string* error, int compressionLevel = 19) const;

 private:
  std::map<std::string, std::vector<uint8_t>> assets_;
};

}  // namespace lectio::archives
