#pragma once
// One download on its own thread, polled by a routine once per frame. HTTP and HTTPS through
// libcurl with certificate and host-name checks on; "file" only where the caller allows it
// (the development layout). The work a download does around the transfer itself (the archive
// cache) is given as a function that runs on the download's thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/archives/archive.hpp"
#include "platform/engine/async_operation.hpp"

namespace lectio::delivery {

// Limits every transfer keeps, so a server that stalls, trickles or never stops sending ends
// the download with an error instead of holding it (and its memory) forever.
struct DownloadLimits {
  long connectTimeoutSeconds = 20;
  // A transfer slower than lowSpeedBytesPerSecond for lowSpeedSeconds in a row is ended.
  long lowSpeedBytesPerSecond = 64;
  long lowSpeedSeconds = 30;
  // A download still running after this many seconds in all is ended: a body that trickles
  // just above the floor, with no length, would otherwise never end.
  long totalSeconds = 900;
  int64_t maxBodyBytes = 512ll << 20;
};

class Download : public engine::AsyncOperation {
 public:
  using Work = std::function<void(Download&)>;

  // The limits of downloads started from now on (process-wide).
  static DownloadLimits Limits();
  static void SetLimits(const DownloadLimits& limits);

  // A plain download of `url` of at most `maxBytes` (and the limits'); the body is in text()
  // when done.
  static std::shared_ptr<Download> Text(std::string url, int64_t maxBytes = -1);
  // Starts `work` on the download's thread at once.
  Download(std::string url, bool allowFile, Work work);
  // Cancels a transfer still running and waits for the thread.
  ~Download() override;
  Download(const Download&) = delete;
  Download& operator=(const Download&) = delete;

  bool IsDone() override;
  // 0 to 1: bytes received over the announced length; 1 once done.
  float Progress() override;

  // Results, valid once IsDone() gave true.
  const std::string& url() const { return url_; }
  // Empty on success; the transport error or the HTTP status line otherwise.
  const std::string& error() const { return error_; }
  const std::string& text() const { return body_; }
  // The verified archive; null when there is none (see archiveProblem()).
  const std::shared_ptr<archives::Archive>& archive() const { return archive_; }
  // Why the bytes received are not an archive (checksum, truncation, format); empty otherwise.
  const std::string& archiveProblem() const { return problem_; }
  bool fromCache() const { return fromCache_; }

  // --- for the work function, on the download's thread ---
  // Fetches the URL into the body, or with `fd` into that file from where it stands (the body
  // stays empty), ending a body past `maxBytes` (negative: the limits' alone) as too large;
  // false with error() set on failure. Should the file fail to take it, the body comes to
  // memory after all: bodyInFile() says where it is, fileError() why it left the file.
  bool Fetch(int64_t maxBytes = -1, int fd = -1);
  std::string& body() { return body_; }
  bool bodyInFile() const { return bodyInFile_; }
  int64_t bodySize() const { return bodySize_; }
  const std::string& fileError() const { return fileError_; }
  void SetArchive(std::shared_ptr<archives::Archive> archive, bool fromCache) {
    archive_ = std::move(archive);
    fromCache_ = fromCache;
  }
  void SetProblem(std::string problem) { problem_ = std::move(problem); }
  // The archive arrived but could not be kept (the cache could not store it).
  void SetStoreError(std::string error) { storeError_ = std::move(error); }
  const std::string& storeError() const { return storeError_; }
  // A line for the engine's log, written from the main thread when the download is seen done.
  void AddNote(std::string note) { notes_.push_back(std::move(note)); }

 private:
  std::string url_;
  bool allowFile_;
  std::string body_;
  std::string error_;
  std::string problem_;
  std::string storeError_;
  std::string fileError_;
  bool bodyInFile_ = false;
  int64_t bodySize_ = 0;
  DownloadLimits limits_;
  std::shared_ptr<archives::Archive> archive_;
  bool fromCache_ = false;
  std::vector<std::string> notes_;
  bool reported_ = false;

  std::atomic<bool> done_{false};
  std::atomic<bool> cancel_{false};
  std::atomic<int64_t> received_{0};
  std::atomic<int64_t> expected_{0};
  std::thread thread_;
};

}  // namespace lectio::delivery
