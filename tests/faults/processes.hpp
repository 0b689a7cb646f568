#pragma once
// Starts the built programs as child processes for the fault tests: with their own environment,
// output kept in files, and killed or waited for by their process id.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace lectio::faults {

namespace fs = std::filesystem;

inline const fs::path kBuild = LECTIO_TEST_BINARY_DIR;
inline const fs::path kReader = kBuild / "lectio";
inline const fs::path kCli = kBuild / "tools" / "lectio-cli" / "lectio-cli";
inline const fs::path kFetch = kBuild / "tools" / "lectio-bundle-fetch" / "lectio-bundle-fetch";
inline const fs::path kArchives = fs::path(LECTIO_DEFAULT_ASSET_DIR) / "AssetBundles" / "Linux";

inline std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class Child {
 public:
  // Runs `program` with `args`, the test's environment plus `env` ("NAME=value"), stdout and
  // stderr into `out` and `err`. A file-size limit in bytes applies to the child alone.
  Child(const fs::path& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
        const fs::path& out, const fs::path& err, long fileSizeLimit = -1) {
    std::vector<std::string> all;
    for (char** e = environ; *e; ++e) all.emplace_back(*e);
    all.insert(all.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : all) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings{program.string()};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outPath = out.string(), errPath = err.string(), path = program.string();
    pid_ = fork();
    if (pid_ == 0) {
      const int o = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(o, STDOUT_FILENO);
      dup2(e, STDERR_FILENO);
      if (fileSizeLimit >= 0) {
        rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      execve(path.c_str(), argv.data(), envp.data());
      _exit(127);
    }
  }
  ~Child() {
    if (pid_ > 0 && !reaped_) Kill();
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // SIGKILL and reap; true when the signal is what ended it.
  bool Kill() {
    kill(pid_, SIGKILL);
    return WIFSIGNALED(Wait()) && WTERMSIG(status_) == SIGKILL;
  }
  // Waits at most `seconds`, then kills; the wait status.
  int Wait(double seconds = 120) {
    if (reaped_) return status_;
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

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool reaped_ = false;
};

// Exit code of a run to its end, or -1 when a signal ended it.
inline int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace lectio::faults
