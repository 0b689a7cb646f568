#pragma once
// The one way tests start programs: no shell, an argument vector, the test's environment with
// some entries replaced or added, output into files, and the child waited for or killed by its
// process id. Everything the child needs is built before the fork, which then only redirects and
// execs (the test process has threads).
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace lectio::testing {

struct ChildOptions {
  std::vector<std::string> env;  // NAME=value, replacing the test's own NAME
  std::filesystem::path out = "/dev/null", err = "/dev/null";
  std::filesystem::path cwd;   // empty: the test's
  long fileSizeLimit = -1;     // bytes, for the child alone
  bool dieWithParent = false;  // a server that must not outlive a crashed test
  int passFd = -1, asFd = -1;  // hands the test's descriptor passFd to the child as asFd
};

// The output of a program run to its end.
struct ChildResult {
  int exitCode = -1;  // -1: it did not start, or a signal ended it
  std::string out, err;
};

inline std::string ReadFileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// `program` with no slash is looked up on PATH.
inline std::string FindOnPath(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    const size_t colon = dirs.find(':');
    const std::string candidate = std::string(dirs.substr(0, colon)) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return program;
}

class ChildProcess {
 public:
  ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
               const ChildOptions& options = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string_view entry(*e);
      bool replaced = false;
      for (const std::string& mine : options.env)
        replaced = replaced || entry.substr(0, entry.find('=') + 1) == mine.substr(0, mine.find('=') + 1);
      if (!replaced) env.emplace_back(entry);
    }
    env.insert(env.end(), options.env.begin(), options.env.end());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string path = FindOnPath(program.string());
    std::vector<std::string> argStrings{program.string()};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = options.out.string(), err = options.err.string(), cwd = options.cwd.string();
    const ChildOptions& o = options;
    pid_ = fork();
    if (pid_ == 0) {
      if (o.dieWithParent) prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
      const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(outFd, STDOUT_FILENO);
      dup2(errFd, STDERR_FILENO);
      // dup2 onto the same number is a no-op that keeps close-on-exec, so that flag is cleared.
      if (o.passFd >= 0 && o.passFd == o.asFd) fcntl(o.passFd, F_SETFD, 0);
      else if (o.passFd >= 0) dup2(o.passFd, o.asFd);
      if (o.fileSizeLimit >= 0) {
        const rlimit limit{static_cast<rlim_t>(o.fileSizeLimit), static_cast<rlim_t>(o.fileSizeLimit)};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      execve(path.c_str(), argv.data(), envp.data());
      _exit(127);
    }
  }
  ~ChildProcess() {
    if (pid_ > 0 && !reaped_) Kill();
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }

  // SIGKILL and reap; true when the signal is what ended it.
  bool Kill() {
    if (!reaped_) kill(pid_, SIGKILL);
    return WIFSIGNALED(Wait()) && WTERMSIG(status_) == SIGKILL;
  }
  // Asks it to end (SIGTERM), then kills it after `seconds`; the wait status.
  int Stop(double seconds = 2) {
    if (!reaped_) kill(pid_, SIGTERM);
    return Wait(seconds);
  }
  // Waits at most `seconds`, then kills; the wait status.
  int Wait(double seconds = 120) {
    if (reaped_ || pid_ <= 0) return status_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (waitpid(pid_, &status_, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reaped_ = true;
    return status_;
  }
  bool running() {
    if (reaped_) return false;
    if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
    return !reaped_;
  }

  // Runs `program` to its end (at most `seconds`), its output kept in `dir`.
  static ChildResult Run(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& dir, ChildOptions options = {}, double seconds = 300) {
    options.out = dir / ".child.out";
    options.err = dir / ".child.err";
    ChildResult result;
    {
      ChildProcess child(program, args, options);
      result.exitCode = ExitCode(child.Wait(seconds));
    }
    result.out = ReadFileText(options.out);
    result.err = ReadFileText(options.err);
    return result;
  }

  // Exit code of a run to its end, or -1 when a signal ended it.
  static int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool reaped_ = false;
};

}  // namespace lectio::testing
