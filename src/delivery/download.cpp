#include "delivery/download.hpp"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <mutex>
#include <system_error>

#include "platform/archives/safe_file.hpp"
#include "platform/engine/log.hpp"

namespace lectio::delivery {
namespace {

// Global set-up has to be finished before a transfer handle is made; call_once makes downloads
// constructed at the same time wait for it.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::mutex& LimitsMutex() {
  static std::mutex mutex;
  return mutex;
}
DownloadLimits& CurrentLimits() {
  static DownloadLimits limits;
  return limits;
}

struct Transfer {
  std::string* body = nullptr;
  int64_t maxBody = 0;
  // A file the body goes to instead of `body`, after `fileStart` bytes of the caller's own;
  // -1 for memory. Should a write fail, what the file took is read back and the rest is kept in
  // memory, with the reason in `fileError`.
  int fd = -1;
  off_t fileStart = 0;
  std::string fileError;
  int64_t size = 0;
  bool tooLarge = false;
  std::string statusLine;
  std::atomic<bool>* cancel = nullptr;
  std::atomic<int64_t>* received = nullptr;
  std::atomic<int64_t>* expected = nullptr;
};

// Moves what the file holds of the body into memory; false when even that fails.
bool BodyBackToMemory(Transfer& t) {
  t.body->assign(static_cast<size_t>(t.size), '\0');
  for (int64_t got = 0; got < t.size;) {
    const ssize_t n = ::pread(t.fd, t.body->data() + got, static_cast<size_t>(t.size - got), t.fileStart + got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += n;
  }
  t.fd = -1;
  return true;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->size + static_cast<int64_t>(n) > t->maxBody) {
    t->tooLarge = true;
    return 0;  // ends the transfer
  }
  if (t->fd >= 0 &&
      !archives::WriteAll(t->fd, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data), n), &t->fileError) &&
      !BodyBackToMemory(*t)) {
    return 0;
  }
  if (t->fd < 0) t->body->append(data, n);
  t->size += static_cast<int64_t>(n);
  return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  // Keeps the last status line: after a redirect it is the final response's.
  if (line.starts_with("HTTP/")) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    t->statusLine.assign(line);
  }
  return size * count;
}

int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  t->expected->store(dltotal);
  t->received->store(dlnow);
  // A non-zero return makes libcurl abort. A running transfer notices cancel_ nowhere else.
  return t->cancel->load() ? 1 : 0;
}

}  // namespace

std::shared_ptr<Download> Download::Text(std::string url, int64_t maxBytes) {
  return std::make_shared<Download>(std::move(url), false, [maxBytes](Download& d) { d.Fetch(maxBytes); });
}

DownloadLimits Download::Limits() {
  std::lock_guard lock(LimitsMutex());
  return CurrentLimits();
}

void Download::SetLimits(const DownloadLimits& limits) {
  std::lock_guard lock(LimitsMutex());
  CurrentLimits() = limits;
}

Download::Download(std::string url, bool allowFile, Work work)
    : url_(std::move(url)), allowFile_(allowFile), limits_(Limits()) {
  InitCurlOnce();
  try {
    thread_ = std::thread([this, work = std::move(work)] {
      // The work must catch its own exceptions: one that leaves a thread function ends the
      // process.
      work(*this);
      done_.store(true, std::memory_order_release);
    });
  } catch (const std::system_error& e) {
    // Too many threads or too little memory right now: this download fails, the others go on.
    error_ = std::string("can't start a download thread: ") + e.what();
    done_.store(true, std::memory_order_release);
  }
}

Download::~Download() {
  // Must come before the join, which would otherwise wait for the transfer to end by itself.
  cancel_.store(true);
  if (thread_.joinable()) thread_.join();
}

bool Download::IsDone() {
  if (!done_.load(std::memory_order_acquire)) return false;
  // A plain bool, so polling belongs to one thread. It makes the join and the log lines happen
  // once, however often IsDone is called.
  if (!reported_) {
    reported_ = true;
    // The work has ended; joining now gives the thread back instead of when the last
    // reference to this download goes.
    if (thread_.joinable()) thread_.join();
    for (const auto& n : notes_) engine::Log::Warning(n);
  }
  return true;
}

float Download::Progress() {
  if (done_.load(std::memory_order_acquire)) return 1.0f;
  const int64_t expected = expected_.load();
  // libcurl reports 0 for an unknown length, so progress stays at 0 until the end. With a known
  // one, 300 of 1200 bytes give 0.25.
  if (expected <= 0) return 0.0f;
  const float p = static_cast<float>(received_.load()) / static_cast<float>(expected);
  return p < 1.0f ? p : 1.0f;
}

bool Download::Fetch(int64_t maxBytes, int fd) {
  body_.clear();
  bodyInFile_ = false;
  fileError_.clear();
  CURL* curl = curl_easy_init();
  if (!curl) {
    error_ = "can't start a transfer";
    return false;
  }
  const int64_t maxBody = maxBytes >= 0 ? std::min(maxBytes, limits_.maxBodyBytes) : limits_.maxBodyBytes;
  Transfer t;
  t.body = &body_;
  t.maxBody = maxBody;
  t.cancel = &cancel_;
  t.received = &received_;
  t.expected = &expected_;
  t.fd = fd;
  if (fd >= 0) t.fileStart = ::lseek(fd, 0, SEEK_CUR);
  if (t.fileStart < 0) t.fd = -1;
  char detail[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, allowFile_ ? "file" : "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "lectio");
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits_.connectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits_.lowSpeedBytesPerSecond);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits_.lowSpeedSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits_.totalSeconds);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBody));
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_off_t took = 0;  // microseconds
  curl_easy_getinfo(curl, CURLINFO_TOTAL_TIME_T, &took);
  curl_easy_cleanup(curl);
  if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    error_ = "the body is larger than the limit of " + std::to_string(maxBody) + " bytes";
  } else if (rc == CURLE_WRITE_ERROR && !t.fileError.empty()) {
    error_ = "can't keep the body: " + t.fileError;
  } else if (rc == CURLE_OPERATION_TIMEDOUT && took / 1000 >= static_cast<curl_off_t>(limits_.totalSeconds) * 950) {
    // Ended at (about: the library's clock ticks on its own) the deadline, not by a stall.
    error_ = "the download took longer than the limit of " + std::to_string(limits_.totalSeconds) + " seconds";
  } else if (rc != CURLE_OK) {
    error_ = detail[0] ? detail : curl_easy_strerror(rc);
  } else if (status >= 400) {
    error_ = t.statusLine.empty() ? "HTTP " + std::to_string(status) : t.statusLine;
  }
  if (!error_.empty()) body_.clear();
  bodyInFile_ = error_.empty() && t.fd >= 0;
  fileError_ = t.fileError;
  bodySize_ = t.size;
  return error_.empty();
}

}  // namespace lectio::delivery
