#pragma once
// A virtual X display of its own for a test (Xvfb on the first free display number), for what
// only a real window shows: the clipboard another program reads, timing on a real clock.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "support/child_process.hpp"

namespace lectio::testing {

// Xvfb writes the display number once it accepts clients, then a newline in a write of its own;
// it exits when that second write finds the pipe closed. So the whole line is read before the
// caller closes `fd`: ":N", or empty when no line came within `timeoutMs`.
inline std::string ReadDisplayName(int fd, int timeoutMs = 30000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string line;
  while (line.find('\n') == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return "";
    char buf[16];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return "";  // the server ended before it finished the line
    line.append(buf, static_cast<size_t>(n));
  }
  if (line[0] < '0' || line[0] > '9') return "";
  return ":" + std::to_string(std::atoi(line.c_str()));
}

class XDisplay {
 public:
  explicit XDisplay(const std::string& screen = "1280x1400x24") {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    ChildOptions options;
    options.dieWithParent = true;
    options.passFd = fds[1];
    options.asFd = 3;
    server_ = std::make_unique<ChildProcess>(
        "Xvfb", std::vector<std::string>{"-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"}, options);
    close(fds[1]);
    name_ = ReadDisplayName(fds[0]);
    close(fds[0]);
  }
  ~XDisplay() {
    if (server_) server_->Stop();
  }
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  bool ok() const { return !name_.empty(); }
  // ":N", for DISPLAY.
  const std::string& name() const { return name_; }

 private:
  std::unique_ptr<ChildProcess> server_;
  std::string name_;
};

}  // namespace lectio::testing
