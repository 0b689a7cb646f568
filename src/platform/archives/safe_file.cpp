/*
 * Opens regular files for reading and replaces files whole through a temporary one. A TempFile
 * goes through Create, writes to its descriptor and Commit; without a successful Commit it ends in
 * Discard. The descriptor and the path are its whole state, and either may already be cleared, so
 * Discard can run at any point and more than once.
 */
#include "platform/archives/safe_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lectio::archives {
namespace {

std::string ErrnoText() { return std::strerror(errno); }

bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

}  // namespace

int OpenRegularFile(const std::filesystem::path& file, std::string* error, uint64_t* size) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    Fail(error, ErrnoText());
    return -1;
  }
  struct stat st {};
  // Checked on the open descriptor, not the path, so the file judged is the file later read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Fail(error, "not a regular file");
    ::close(fd);
    return -1;
  }
  // Reads of a regular file never wait anyway; the flag goes so later reads act as usual.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (size) *size = static_cast<uint64_t>(st.st_size);
  return fd;
}

bool WriteAll(int fd, std::span<const uint8_t> bytes, std::string* error) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    // Zero ends the loop too, which would otherwise spin without progress.
    if (n <= 0) return Fail(error, n < 0 ? ErrnoText() : "nothing written");
    written += static_cast<size_t>(n);
  }
  return true;
}

TempFile::~TempFile() { Discard(); }

bool TempFile::Create(const std::filesystem::path& target, std::string* error) {
  Discard();
  std::error_code ec;
  if (target.has_parent_path()) {
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) return Fail(error, ec.message());
  }
  std::string name = target.string() + ".tmpXXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return Fail(error, ErrnoText());
  fd_ = fd;
  // Taken only now: mkostemp has put the real name in place of the X's.
  path_ = name;
  target_ = target;
  return true;
}

bool TempFile::Commit(std::string* error, unsigned mode) {
  if (fd_ < 0) return Fail(error, "no temporary file");
  std::string why;
  bool ok = ::fchmod(fd_, static_cast<mode_t>(mode)) == 0;
  if (!ok) why = ErrnoText();
  // On disk before the rename, so a power cut leaves the old file or the whole new one.
  if (ok && ::fsync(fd_) != 0) {
    why = ErrnoText();
    ok = false;
  }
  // Closed after a failure too, but the first reason is the one reported.
  if (::close(fd_) != 0 && ok) {
    why = ErrnoText();
    ok = false;
  }
  // Cleared before Discard can run, which would close the same number again.
  fd_ = -1;
  if (ok) {
    std::error_code ec;
    std::filesystem::rename(path_, target_, ec);
    if (ec) {
      why = ec.message();
      ok = false;
    }
  }
  if (!ok) {
    Discard();
    return Fail(error, why);
  }
  // With no path left, the destructor does not remove anything.
  path_.clear();
  return true;
}

void TempFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!path_.empty()) {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    path_.clear();
  }
}

}  // namespace lectio::archives
