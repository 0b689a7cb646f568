/*
 * Gets a path from the user or the system by running a helper program and reading what it prints.
 * RunFileChooser picks the program, builds its arguments and passes them to RunForOutput, which
 * starts the child, drains its pipe and reaps it; DocumentsFolder uses the same runner. Output is
 * stripped of line ends and accepted only as a single absolute path.
 */
#include "platform/host/file_chooser.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host/activity.hpp"

namespace lectio::host {
namespace {

// Only line ends go, so a file name that ends in a space keeps it.
std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// A substring test, because the variable may hold a colon-separated list of desktops; unset counts
// as not KDE.
bool OnKde() {
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  return desktop && std::strstr(desktop, "KDE");
}

std::string Joined(const std::vector<std::string>& patterns) {
  std::string out;
  for (const std::string& p : patterns) out += (out.empty() ? "" : " ") + p;
  return out;
}

}  // namespace

std::string FileChooserProgram() {
  const bool zenity = !FindProgram("zenity").empty(), kdialog = !FindProgram("kdialog").empty();
  // With both installed, kdialog wins only on KDE; elsewhere it runs only when zenity is absent.
  if (kdialog && (OnKde() || !zenity)) return "kdialog";
  return zenity ? "zenity" : "";
}

std::vector<std::string> FileChooserArguments(const std::string& program, const ChooserRequest& r) {
  std::vector<std::string> argv{program};
  if (program == "kdialog") {
    if (!r.title.empty()) argv.insert(argv.end(), {"--title", r.title});
    switch (r.mode) {
      case ChooserMode::Open: argv.push_back("--getopenfilename"); break;
      case ChooserMode::Save: argv.push_back("--getsavefilename"); break;
      case ChooserMode::Folder: argv.push_back("--getexistingdirectory"); break;
    }
    // Pushed even when empty: kdialog takes the start and the filter by position, so the filter
    // must come second.
    argv.push_back(r.start.string());
    // Patterns come first for kdialog, as in "*.jsonl *.xml|Marks"; zenity below wants the name
    // first, as in "Marks | *.jsonl *.xml".
    if (r.mode != ChooserMode::Folder && !r.patterns.empty()) argv.push_back(Joined(r.patterns) + "|" + r.filterName);
    return argv;
  }
  argv.push_back("--file-selection");
  if (!r.title.empty()) argv.push_back("--title=" + r.title);
  if (r.mode == ChooserMode::Save) argv.insert(argv.end(), {"--save", "--confirm-overwrite"});
  if (r.mode == ChooserMode::Folder) argv.push_back("--directory");
  if (!r.start.empty()) {
    // A folder is offered by its path with a slash, a file by its own path.
    std::string start = r.start.string();
    if (r.mode != ChooserMode::Save && start.back() != '/') start += '/';
    argv.push_back("--filename=" + start);
  }
  if (r.mode != ChooserMode::Folder && !r.patterns.empty())
    argv.push_back("--file-filter=" + r.filterName + " | " + Joined(r.patterns));
  return argv;
}

int RunForOutput(const std::vector<std::string>& argv, std::string* output, size_t maxBytes,
                 std::atomic<int>* running) {
  int fds[2];
  // Close-on-exec keeps both ends out of unrelated children; a stray copy of the write end would
  // hold back the end of file that the read loop waits for.
  if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
  const int pid = SpawnProgram(argv, fds[1]);
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return -1;
  }
  if (running) *running = pid;
  std::string out;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Past the limit the loop still reads but discards, so the child never blocks on a full pipe.
    // With 65000 of 65536 bytes held, a 4096-byte read adds only 536.
    if (out.size() < maxBytes) out.append(buf, std::min(static_cast<size_t>(n), maxBytes - out.size()));
  }
  ::close(fds[0]);
  int status = 0;
  // Reaps the child, so no zombie stays behind, and retries when a signal interrupts the wait.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (running) *running = 0;
  if (output) *output = std::move(out);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ChooserAnswer RunFileChooser(const ChooserRequest& request, std::atomic<int>* running) {
  ChooserAnswer answer;
  const std::string program = FileChooserProgram();
  if (program.empty()) {
    answer.error = "no file chooser (zenity or kdialog) is installed";
    return answer;
  }
  std::string out;
  const int status = RunForOutput(FileChooserArguments(program, request), &out, 65536, running);
  const std::string path = Trimmed(out);
  if (status == 0 && !path.empty()) {
    // Only a whole absolute path on one line is taken; anything else is no answer.
    if (path.find('\n') != std::string::npos || path.front() != '/') {
      answer.error = program + " gave no path";
      return answer;
    }
    answer.chosen = true;
    // Exit status 1 counts as a cancel, as does status 0 with no output: chosen stays false and
    // error empty. Other statuses, including -1 for a killed chooser, set error.
    answer.path = path;
  } else if (status != 0 && status != 1) {
    answer.error = program + " failed (exit " + std::to_string(status) + ")";
  }
  return answer;
}

std::filesystem::path DocumentsFolder() {
  if (const char* dir = std::getenv("XDG_DOCUMENTS_DIR"); dir && *dir == '/') return dir;
  std::string out;
  // Blocks until the helper ends; a failure or an unusable answer falls through to the home
  // folder, or to /tmp/Documents without HOME.
  if (RunForOutput({"xdg-user-dir", "DOCUMENTS"}, &out, 4096) == 0) {
    out = Trimmed(out);
    if (!out.empty() && out.front() == '/' && out.find('\n') == std::string::npos) return out;
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : "/tmp") / "Documents";
}

}  // namespace lectio::host
