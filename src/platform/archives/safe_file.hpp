#pragma once
// Files read from and written to places others can reach. Reading opens without waiting (a FIFO
// or a device put where a file belongs would block open() and read() for ever) and takes only
// regular files. Writing goes through a temporary file of its own in the target's folder
// (mkostemp: never a name someone planted a link under), renamed over the target once whole.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace lectio::archives {

// A descriptor for reading `file` when it is a regular file; -1 with the reason alone in
// `error` otherwise ("not a regular file", "No such file or directory"). Its size goes to `size`.
int OpenRegularFile(const std::filesystem::path& file, std::string* error, uint64_t* size = nullptr);

// Writes all of `bytes` to `fd`, again after EINTR; false with the reason in `error`.
bool WriteAll(int fd, std::span<const uint8_t> bytes, std::string* error);

// A new temporary file beside `target`, removed unless committed.
class TempFile {
 public:
  TempFile() = default;
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Creates the target's folder and the temporary; false with the reason alone in `error`.
  bool Create(const std::filesystem::path& target, std::string* error);
  int fd() const { return fd_; }
  const std::filesystem::path& path() const { return path_; }
  bool Write(std::span<const uint8_t> bytes, std::string* error) { return WriteAll(fd_, bytes, error); }
  // Gives it `mode`, syncs it and renames it over the target (replacing whatever name stood
  // there without following it); false with the reason in `error`, the temporary removed.
  bool Commit(std::string* error, unsigned mode = 0644);
  // Removes the temporary (done by the destructor too).
  void Discard();

 private:
  int fd_ = -1;
  std::filesystem::path path_, target_;
};

}  // namespace lectio::archives
