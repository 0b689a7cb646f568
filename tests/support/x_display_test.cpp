#include "support/x_display.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/child_process.hpp"
#include "support/scratch_folder.hpp"

namespace lectio::testing {
namespace {

// Writes `part` once the reader has taken everything written before, so each part arrives in
// a read of its own, as a server's separate writes do on a busy machine.
// Stops once the reader has returned.
void WriteWhenTaken(int readFd, int writeFd, const std::string& part, const std::atomic<bool>& returned) {
  int queued = 1;
  while (!returned && ioctl(readFd, FIONREAD, &queued) == 0 && queued > 0) std::this_thread::yield();
  if (returned) return;
  ASSERT_EQ(write(writeFd, part.data(), part.size()), static_cast<ssize_t>(part.size()));
}

// The server's line comes in pieces (Xvfb writes the number and the newline apart, and exits
// when the newline finds the pipe closed): the name waits for the whole line.
TEST(XDisplay, TheDisplayNameIsReadToTheEndOfItsLine) {
  struct Case {
    std::vector<std::string> parts;
    std::string name;
  };
  for (const Case& c : {Case{{"7", "\n"}, ":7"}, Case{{"1", "2", "\n"}, ":12"}, Case{{"3\n"}, ":3"}}) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], c.parts[0].data(), c.parts[0].size()), static_cast<ssize_t>(c.parts[0].size()));
    std::atomic<bool> returned = false;
    std::thread rest([&] {
      for (size_t i = 1; i < c.parts.size(); ++i) WriteWhenTaken(fds[0], fds[1], c.parts[i], returned);
    });
    EXPECT_EQ(ReadDisplayName(fds[0]), c.name) << c.parts.size() << " parts";
    returned = true;
    rest.join();
    close(fds[0]);
    close(fds[1]);
  }
}

// A server that ends before finishing its line gave no display.
TEST(XDisplay, ALineCutOffByTheServersEndIsNoDisplay) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "4", 1), 1);
  close(fds[1]);
  EXPECT_EQ(ReadDisplayName(fds[0]), "");
  close(fds[0]);
}

// A descriptor handed over under its own number reaches the child although it is
// close-on-exec in the test.
TEST(ChildProcess, ADescriptorPassedUnderItsOwnNumberReachesTheChild) {
  ScratchFolder dir;
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  ChildOptions options;
  options.passFd = fds[1];
  options.asFd = fds[1];
  const ChildResult r =
      ChildProcess::Run("bash", {"-c", "echo handed >&" + std::to_string(fds[1])}, dir.path(), options, 30);
  close(fds[1]);
  char buf[16] = {};
  const ssize_t n = read(fds[0], buf, sizeof buf - 1);
  close(fds[0]);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "handed\n");
}

}  // namespace
}  // namespace lectio::testing
