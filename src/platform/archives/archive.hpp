#pragma once
// Asset archives: a container of named assets, each compressed with zstd, with a format
// version and a checksum over the content. Opening verifies everything before anything is
// handed on, so a truncated or corrupt file never yields a half-loaded archive.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lectio::archives {

inline constexpr std::string_view kArchiveExtension = ".lar";
inline constexpr uint32_t kFormatVersion = 1;

class Archive {
 public:
  // Parses and verifies an archive held in memory. On failure returns null and sets `error`
  // to one line that says what is wrong (the caller adds the file name).
  static std::unique_ptr<Archive> FromBytes(std::vector<uint8_t> bytes, std::string* error);
  // Reads and verifies a file; the error line names the file.
  static std::unique_ptr<Archive> FromFile(const std::filesystem::path& file, std::string* error);

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  bool Contains(std::string_view assetName) const;
  std::vector<std::string> AssetNames() const;
  // The decompressed bytes of one asset; nullopt when absent.
  std::optional<std::vector<uint8_t>> Load(std::string_view assetName) const;

 private:
  std::string name_;
  std::map<std::string, std::vector<uint8_t>, std::less<>> assets_;  // decompressed
};

// Builds archives (the content importer and tests use this).
class ArchiveWriter {
 public:
  void Add(std::string assetName, std::vector<uint8_t> bytes);
  void Add(std::string assetName, std::string_view text);
  std::vector<uint8_t> Bytes(int compressionLevel = 19) const;
  // Written to a temporary file and renamed, so readers never see a partial archive.
  bool WriteFile(const std::filesystem::path& file, std::string* error, int compressionLevel = 19) const;

 private:
  std::map<std::string, std::vector<uint8_t>> assets_;
};

}  // namespace lectio::archives
