#pragma once
// A virtual X display of its own for a test (Xvfb on the first free display number), for what
// only a real window shows: the clipboard another program reads, timing on a real clock.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "support/child_process.hpp"

namespace lectio::testing {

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
    // Xvfb writes the display number once it accepts clients.
    pollfd p{fds[0], POLLIN, 0};
    char buf[16] = {};
    if (poll(&p, 1, 30000) > 0 && read(fds[0], buf, sizeof buf - 1) > 0) name_ = ":" + std::to_string(std::atoi(buf));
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
