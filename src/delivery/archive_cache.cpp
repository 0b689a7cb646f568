/*
 * Keeps downloaded archives on disk, one file per URL and version, and hands them back until they
 * go unused for too long. LoadFromCacheOrDownload returns a Download whose work is to try the
 * entry through ReadEntry, and otherwise to fetch into a temporary, parse the archive, and only
 * then commit it as the entry. An entry is found by a hash in its file name and confirmed by the
 * header in front of its body. The file's modification time serves as its last use, and both
 * ReadEntry and the sweep in ready() judge expiry by it.
 */
#include "delivery/archive_cache.hpp"

#include <sys/mman.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <span>

#include "import/app_paths.hpp"
#include "platform/archives/safe_file.hpp"
#include "platform/engine/log.hpp"

namespace fs = std::filesystem;

namespace lectio::delivery {
namespace {

constexpr std::string_view kEntryMagic = "LECTIOCACHE 1\n";
constexpr std::string_view kEntryExtension = ".lar";

uint64_t Fnv1a(std::string_view s, uint64_t h) {
  // Taking the bytes as unsigned keeps a non-ASCII character from being sign-extended over the
  // high bits of the hash. The product wraps modulo 2^64, as intended.
  for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

std::string Hex(uint64_t v) {
  static const char* digits = "0123456789abcdef";
  std::string out(16, '0');
  // Digits are filled from the right over zeros, so 255 gives fourteen zeros and "ff". The fixed
  // width matters: two of these make the 32 digits IsCacheFile looks for.
  for (int i = 15; i >= 0; --i, v >>= 4) out[static_cast<size_t>(i)] = digits[v & 15];
  return out;
}

// Version 3 gives the magic line, a line "3" and a line with the URL. ReadEntry compares this text
// and skips its length to reach the body, so any change to it turns existing entries into misses.
std::string Header(const std::string& url, int32_t version) {
  return std::string(kEntryMagic) + std::to_string(version) + "\n" + url + "\n";
}

// An entry file or one of its temporaries: 32 hex digits, then ".lar".
bool IsCacheFile(const fs::path& p) {
  const std::string name = p.filename().string();
  if (name.size() < 32 + kEntryExtension.size()) return false;
  for (size_t i = 0; i < 32; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  return std::string_view(name).substr(32).starts_with(kEntryExtension);
}

bool Expired(const fs::path& p, long seconds) {
  std::error_code ec;
  const auto when = fs::last_write_time(p, ec);
  // A file whose time can't be read counts as unexpired, so it isn't deleted on a guess.
  if (ec) return false;
  return fs::file_time_type::clock::now() - when > std::chrono::seconds(seconds);
}

// The archive of a valid, unexpired entry for exactly this URL and version; its use is recorded
// in the file's time. Null on any mismatch; a damaged or expired entry is removed.
std::shared_ptr<archives::Archive> ReadEntry(const fs::path& file, const std::string& url, int32_t version,
                                             long expirationSeconds) {
  std::error_code ec;
  // Only the cache's own files: a link planted under an entry's name is not followed.
  if (!fs::is_regular_file(fs::symlink_status(file, ec))) return nullptr;
  if (Expired(file, expirationSeconds)) {
    fs::remove(file, ec);
    return nullptr;
  }
  const std::string header = Header(url, version);
  // Checked before reading, so an oversized file never comes into memory.
  if (const auto size = fs::file_size(file, ec); ec || size > header.size() + archives::kMaxArchiveFileBytes) {
    fs::remove(file, ec);
    return nullptr;
  }
  auto bytes = app_paths::ReadFileText(file, nullptr);
  if (!bytes || !bytes->starts_with(header)) return nullptr;  // another key with the same hash
  std::span<const uint8_t> body(reinterpret_cast<const uint8_t*>(bytes->data()) + header.size(),
                                bytes->size() - header.size());
  std::unique_ptr<archives::Archive> archive = archives::Archive::FromBytes(body, nullptr);
  if (!archive) {
    fs::remove(file, ec);
    return nullptr;
  }
  // Each use restarts the expiration delay.
  fs::last_write_time(file, fs::file_time_type::clock::now(), ec);
  return archive;
}

}  // namespace

ArchiveCache& ArchiveCache::Default() {
  static ArchiveCache cache(DefaultFolder());
  return cache;
}

fs::path ArchiveCache::DefaultFolder() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / "lectio" / "bundles";
  }
  const char* home = std::getenv("HOME");
  return (home && *home ? fs::path(home) : fs::temp_directory_path()) / ".cache" / "lectio" / "bundles";
}

ArchiveCache::ArchiveCache(fs::path folder) : folder_(std::move(folder)) {}

void ArchiveCache::SetFolder(fs::path folder) {
  folder_ = std::move(folder);
  ready_ = false;
}

void ArchiveCache::SetExpirationDelay(long seconds) {
  expirationSeconds_ = seconds;
  ready_ = false;
}

// Creates the folder and sweeps out expired files once, until a setter clears ready_. A folder
// that can't be made is logged and still counts as ready, since downloads then work without being
// stored.
bool ArchiveCache::ready() {
  if (ready_) return true;
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) engine::Log::Error("Can't create the archive cache " + folder_.string() + ": " + ec.message());
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code rm;
    if (IsCacheFile(it->path()) && Expired(it->path(), expirationSeconds_)) fs::remove(it->path(), rm);
  }
  ready_ = true;
  return true;
}

bool ArchiveCache::ClearCache() {
  std::error_code ec;
  bool ok = true;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code rm;
    // The removal stands before "&& ok" so that one failure doesn't stop the later files from
    // being removed.
    if (IsCacheFile(it->path())) ok = fs::remove(it->path(), rm) && ok;
  }
  return ok;
}

fs::path ArchiveCache::EntryPath(const std::string& url, int32_t version) const {
  // The line break keeps keys apart: without it, version 1 with "2x" and version 12 with "x" would
  // both be "12x".
  const std::string key = std::to_string(version) + "\n" + url;
  return folder_ / (Hex(Fnv1a(key, 0xcbf29ce484222325ull)) + Hex(Fnv1a(key, 0x84222325cbf29ce4ull)) +
                    std::string(kEntryExtension));
}

// This reads and parses the whole entry, so like a load it renews the entry's time, or removes the
// file if it is expired or damaged.
bool ArchiveCache::IsVersionCached(const std::string& url, int32_t version) const {
  return ReadEntry(EntryPath(url, version), url, version, expirationSeconds_) != nullptr;
}

std::shared_ptr<Download> ArchiveCache::LoadFromCacheOrDownload(const std::string& url, int32_t version,
                                                                bool allowFile) {
  const fs::path entry = EntryPath(url, version);
  const long expiration = expirationSeconds_;
  // Everything is captured by value, so a later SetFolder or SetExpirationDelay doesn't affect a
  // Download already made.
  return std::make_shared<Download>(url, allowFile, [entry, url, version, expiration](Download& d) {
    if (auto cached = ReadEntry(entry, url, version, expiration)) {
      d.SetArchive(std::move(cached), true);
      return;
    }
    // The body goes straight into a temporary beside the entry, not into memory, and ends at
    // the size no archive file may pass. Where no temporary can be made it comes to memory and
    // the archive, once verified, is used without being stored.
    const std::string header = Header(url, version);
    archives::TempFile temp;
    std::string storeError;
    // The header is written first, so the body lands behind it and the temporary already has an
    // entry's layout.
    const bool toFile = temp.Create(entry, &storeError) &&
                        temp.Write({reinterpret_cast<const uint8_t*>(header.data()), header.size()}, &storeError);
    if (!d.Fetch(static_cast<int64_t>(archives::kMaxArchiveFileBytes), toFile ? temp.fd() : -1)) return;
    if (!d.fileError().empty()) storeError = d.fileError();
    std::string problem;
    std::shared_ptr<archives::Archive> archive;
    if (d.bodyInFile()) {
      // The mapping starts at offset 0 and the header is skipped by pointer, because mmap takes
      // only page-aligned offsets.
      const size_t size = header.size() + static_cast<size_t>(d.bodySize());
      void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, temp.fd(), 0);
      if (at == MAP_FAILED) {
        d.SetProblem(std::string("can't read the download back: ") + std::strerror(errno));
        return;
      }
      archive = archives::Archive::FromBytes(
          std::span<const uint8_t>(static_cast<const uint8_t*>(at) + header.size(), size - header.size()), &problem);
      ::munmap(at, size);
    } else {
      const std::string& body = d.body();
      archive = archives::Archive::FromBytes(
          std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(body.data()), body.size()), &problem);
    }
    if (!archive) {
      d.SetProblem(problem);
      return;
    }
    // Commit comes after the parse, so a body that is no archive never becomes an entry. A failure
    // to store is only noted, and the archive is still delivered.
    if (!d.bodyInFile() || !temp.Commit(&storeError)) {
      d.AddNote("Can't store " + url + " in the archive cache: " + storeError);
      d.SetStoreError(storeError);
    }
    std::string& body = d.body();
    body.clear();
    body.shrink_to_fit();
    d.SetArchive(std::move(archive), false);
  });
}

}  // namespace lectio::delivery
