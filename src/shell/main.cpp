#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/app.hpp"

int main(int argc, char** argv) {
  // Past a file-size limit a write should fail like a full disk (the store keeps its changes
  // and says so), not end the reader.
  std::signal(SIGXFSZ, SIG_IGN);
  // A hang-up (the terminal the reader was started from closed) ends it as SIGTERM does: the
  // window's handler of that one saves what is not saved yet. kill() is safe in a handler. A
  // hang-up ignored by whoever started the reader (nohup) stays ignored.
  if (struct sigaction old{}; sigaction(SIGHUP, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
    std::signal(SIGHUP, [](int) { kill(getpid(), SIGTERM); });
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = lectio::ParseAppOptions(args, &error);
  if (!options) {
    std::fprintf(stderr, "lectio: %s\n%s", error.c_str(), lectio::AppUsage());
    return 2;
  }
  if (options->help) {
    std::fputs(lectio::AppHelp(), stdout);
    return 0;
  }
  return lectio::RunApp(*options);
}
