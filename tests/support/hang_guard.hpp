#pragma once
// Ends the test process when a call that must return at once waits instead (on a FIFO, a pipe
// nobody writes): the test fails with the reason on stderr rather than hanging the run.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

namespace lectio::testing {

class HangGuard {
 public:
  explicit HangGuard(unsigned seconds) {
    struct sigaction sa {};
    sa.sa_handler = [](int) {
      static const char kLine[] = "a call waited on something that never comes (HangGuard)\n";
      [[maybe_unused]] const ssize_t n = ::write(2, kLine, sizeof kLine - 1);
      std::_Exit(124);
    };
    ::sigaction(SIGALRM, &sa, &old_);
    ::alarm(seconds);
  }
  ~HangGuard() {
    ::alarm(0);
    ::sigaction(SIGALRM, &old_, nullptr);
  }
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;

 private:
  struct sigaction old_ {};
};

}  // namespace lectio::testing
